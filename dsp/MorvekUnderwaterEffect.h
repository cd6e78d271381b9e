#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The whole underwater effect between the processor's input gain and its
// dry/wet crossfade. The processor writes the settings from any thread; the
// audio thread reads them once per block (cutoffHz once per sample).
class MorvekUnderwaterEffect
{
public:
    MorvekUnderwaterEffect() = default;

    void prepare (double newSampleRate, int maxBlockSize, int outputChannels);
    void reset();

    // Audio thread: processes the processor's wet copy in place.
    void process (juce::AudioBuffer<float>& buffer);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    std::atomic<int> wavesMode { 0 };
    std::atomic<float> wavesRate { 1.0f };
    std::atomic<float> wavesDepth { 50.0f };
    std::atomic<float> wavesFeedback { 0.0f };
    std::atomic<float> wavesSpread { 50.0f };
    std::atomic<float> cutoffHz { 600.0f };
    std::atomic<float> resonance { 30.0f };
    std::atomic<int> slope { 1 };
    std::atomic<int> lfoShape { 0 };
    std::atomic<float> lfoRate { 0.5f };
    std::atomic<float> lfoDepth { 50.0f };
    std::atomic<int> spaceMode { 2 };
    std::atomic<float> preDelayMs { 0.0f };
    std::atomic<float> damp { 50.0f };
    std::atomic<float> tone { 0.0f };
    std::atomic<float> wet { 35.0f };

private:
    double sampleRate = 44100.0;
    int numChannels = 2;

    JUCE_DECLARE_NON_COPYABLE (MorvekUnderwaterEffect)
};
