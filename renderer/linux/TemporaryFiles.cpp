#include "renderer/TemporaryFiles.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
// A signal the parent told us to ignore (nohup, a shell's background job) stays ignored.
sigset_t terminationSignals()
{
    sigset_t signals;
    sigemptyset (&signals);
    for (const int signal : { SIGINT, SIGTERM })
    {
        struct sigaction current {};
        if (sigaction (signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset (&signals, signal);
    }
    return signals;
}

[[noreturn]] void dieOf (int signal)
{
    std::signal (signal, SIG_DFL);
    sigset_t justThis;
    sigemptyset (&justThis);
    sigaddset (&justThis, signal);
    pthread_sigmask (SIG_UNBLOCK, &justThis, nullptr);
    raise (signal);
    _exit (128 + signal);   // not reached: the default action ends the process
}
} // namespace

// The two signals wait, blocked in every thread, for a thread of their own.
void TemporaryFiles::removeOnTermination()
{
    const auto signals = terminationSignals();
    if (sigismember (&signals, SIGINT) == 0 && sigismember (&signals, SIGTERM) == 0)
        return;
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    std::thread ([signals] {
        int signal = 0;
        while (sigwait (&signals, &signal) != 0) {}
        removeAllForGood();
        dieOf (signal);
    }).detach();
}

bool TemporaryFiles::replace (const juce::File& temporary, const juce::File& target)
{
    return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}
