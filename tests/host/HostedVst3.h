#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The built VST3 as JUCE's hosting finds it: the bundle, two folders above
// its binary (Contents/x86_64-linux).
inline juce::String builtVst3Bundle()
{
    return juce::File (MORVEK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

// Runs the message loop, where the hosted plug-in's window and timers run too,
// until `done`, for ten seconds at most.
inline bool waitUntil (const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! done() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return done();
}
