#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class QMMorvekUnderwaterEffectAudioProcessor;

// The preset bar's place in the window. Its controls are transparent: the body
// image draws its marks. For now it only keeps its place and its callbacks.
class TaskbarComponent : public juce::Component
{
public:
    TaskbarComponent (QMMorvekUnderwaterEffectAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& state)
        : processor (processorToUse), apvts (state)
    {
    }

    void setWindowRatio (float newRatio) { ratio = newRatio; }
    float getWindowRatio() const noexcept { return ratio; }

    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;

private:
    QMMorvekUnderwaterEffectAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;
    float ratio = 1.0f;
};
