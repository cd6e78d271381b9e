#include "StandaloneStateSaver.h"

#include "plugin/JuceStandaloneWindow.h"

namespace
{
// A change is written between one and two ticks after it stops.
constexpr int tickMilliseconds = 500;
}

StandaloneStateSaver::StandaloneStateSaver (juce::StandalonePluginHolder& holderToUse, juce::PropertiesFile& settingsToUse)
    : holder (holderToUse), settings (settingsToUse), saved (currentState()), seenLastTick (saved)
{
    startTimer (tickMilliseconds);
}

StandaloneStateSaver::~StandaloneStateSaver()
{
    stopTimer();
}

void StandaloneStateSaver::saveNow()
{
    // The holder writes the state under JUCE's own key, where it reads it back at start.
    holder.savePluginState();
    settings.saveIfNeeded();
    saved = currentState();
    seenLastTick = saved;
}

void StandaloneStateSaver::timerCallback()
{
    auto state = currentState();
    if (state == saved || state != seenLastTick)
    {
        seenLastTick = std::move (state);
        return;
    }
    saveNow();
}

juce::MemoryBlock StandaloneStateSaver::currentState() const
{
    juce::MemoryBlock state;
    // "Reset to default state" replaces the processor, so it is looked up each time.
    if (holder.processor != nullptr)
        holder.processor->getStateInformation (state);
    return state;
}
