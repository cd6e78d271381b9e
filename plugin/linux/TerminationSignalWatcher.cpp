/*
 * Turns a watched signal into a call of onTermination from JUCE's event loop. The handler only
 * writes a byte to a pipe, since little else may be called in a signal handler; the loop finds the
 * read end readable and runs the callback.
 */
#include "TerminationSignalWatcher.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The handler's only way to the watcher.
volatile std::sig_atomic_t signalPipe = -1;

extern "C" void writeToSignalPipe (int)
{
    // write may change errno just before the interrupted code reads it.
    const auto interruptedErrno = errno;
    const char byte = 0;
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const auto written = ::write (signalPipe, &byte, 1);
    errno = interruptedErrno;
}
}

TerminationSignalWatcher::TerminationSignalWatcher (std::function<void()> onTerminationToUse)
    : onTermination (std::move (onTerminationToUse))
{
    int ends[2];
    // Non-blocking, so that the handler can never wait on the pipe.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe = writeEnd;

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd)
    {
        char bytes[64];
        // Emptied first, so three signals waiting together make one call.
        while (::read (fd, bytes, sizeof (bytes)) > 0) {}
        onTermination();
    });

    // Installed last, when the pipe and its reader are ready.
    struct sigaction action {};
    action.sa_handler = writeToSignalPipe;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < watchedSignals.size(); ++i)
        sigaction (watchedSignals[i], &action, &earlierHandlers[i]);
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    // Without a pipe no handler was installed.
    if (readEnd < 0)
        return;

    // Handlers go back before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (size_t i = 0; i < watchedSignals.size(); ++i)
        sigaction (watchedSignals[i], &earlierHandlers[i], nullptr);

    signalPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}
