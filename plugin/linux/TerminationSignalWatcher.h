#pragma once

#include <array>
#include <csignal>
#include <functional>

// Turns SIGTERM and SIGINT, as a session manager, a logout or the terminal
// sends them, into a call on the message thread. The handler only writes a
// byte to a pipe that the message loop watches: little else is safe in a
// signal handler, which can interrupt any thread anywhere. One watcher at a
// time; its destruction gives the signals back to their earlier handlers.
class TerminationSignalWatcher final
{
public:
    explicit TerminationSignalWatcher (std::function<void()> onTermination);
    ~TerminationSignalWatcher();

    TerminationSignalWatcher (const TerminationSignalWatcher&) = delete;
    TerminationSignalWatcher& operator= (const TerminationSignalWatcher&) = delete;

private:
    static constexpr std::array<int, 2> watchedSignals { SIGTERM, SIGINT };

    std::function<void()> onTermination;
    int readEnd = -1, writeEnd = -1;
    std::array<struct sigaction, watchedSignals.size()> earlierHandlers {};
};
