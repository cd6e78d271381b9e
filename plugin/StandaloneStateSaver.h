#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
class PropertiesFile;
class StandalonePluginHolder;
}

// Keeps the Standalone's sound in its settings file while the user changes
// it, where JUCE's Standalone saves it only when its window is closed. A
// message-thread timer compares the plug-in's state with the one saved and
// writes it once it has stopped changing for a tick, so that a turn of a
// control or a run of MIDI controllers is written once, at its end. The
// audio thread is never involved.
class StandaloneStateSaver final : private juce::Timer
{
public:
    StandaloneStateSaver (juce::StandalonePluginHolder& holder, juce::PropertiesFile& settings);
    ~StandaloneStateSaver() override;

    // Saves the state as it is, changing or not: before the app quits.
    void saveNow();

private:
    void timerCallback() override;
    juce::MemoryBlock currentState() const;

    juce::StandalonePluginHolder& holder;
    juce::PropertiesFile& settings;
    juce::MemoryBlock saved, seenLastTick;
};
