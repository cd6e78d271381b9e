#include "TemporaryFiles.h"

#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
const juce::String extension { ".partial" };

// Every change to the set, and the file operation that goes with it, happens
// under the lock; the signal's thread takes it for good, so once it has removed
// the files none is made, opened or renamed any more.
struct Register
{
    std::mutex lock;
    std::set<std::string> paths;
};

Register& theRegister()
{
    static auto* instance = new Register();   // never destroyed: the signal's thread may outlive main
    return *instance;
}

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

[[noreturn]] void removeAllAndDie (sigset_t signals)
{
    int signal = 0;
    while (sigwait (&signals, &signal) != 0) {}

    auto& files = theRegister();
    files.lock.lock();
    for (const auto& path : files.paths)
        ::unlink (path.c_str());

    std::signal (signal, SIG_DFL);
    sigset_t justThis;
    sigemptyset (&justThis);
    sigaddset (&justThis, signal);
    pthread_sigmask (SIG_UNBLOCK, &justThis, nullptr);
    raise (signal);
    _exit (128 + signal);   // not reached: the default action ends the process
}
} // namespace

void TemporaryFiles::removeOnTermination()
{
    const auto signals = terminationSignals();
    if (sigismember (&signals, SIGINT) == 0 && sigismember (&signals, SIGTERM) == 0)
        return;
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
    std::thread (removeAllAndDie, signals).detach();
}

std::unique_ptr<juce::FileOutputStream> TemporaryFiles::createBeside (const juce::File& target, juce::File& temporary)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    temporary = target.getSiblingFile (target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                       + extension)
                    .getNonexistentSibling();
    files.paths.insert (temporary.getFullPathName().toStdString());
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    if (stream->openedOk())
        return stream;
    files.paths.erase (temporary.getFullPathName().toStdString());
    return nullptr;
}

bool TemporaryFiles::moveOver (const juce::File& temporary, const juce::File& target)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    const bool moved = std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (! moved)
        temporary.deleteFile();
    files.paths.erase (temporary.getFullPathName().toStdString());
    return moved;
}

void TemporaryFiles::remove (const juce::File& temporary)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    temporary.deleteFile();
    files.paths.erase (temporary.getFullPathName().toStdString());
}

bool TemporaryFiles::isNamedLikeOne (const juce::File& file)
{
    if (file.getFileName().endsWithIgnoreCase (extension))
        return true;
    // juce::TemporaryFile's names: up to eight hex digits, from an int written in hex.
    const auto stem = file.getFileNameWithoutExtension();
    const auto digits = stem.fromLastOccurrenceOf ("_temp", false, false);
    return file.hasFileExtension ("wav") && stem.contains ("_temp") && digits.isNotEmpty() && digits.length() <= 8
        && digits.containsOnly ("0123456789abcdef");
}
