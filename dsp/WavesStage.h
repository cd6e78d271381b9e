#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "LinearDelay.h"
#include "TptFilter.h"

#include <array>

// The waves: a band-pass resonator fed back through a soft clip, its level
// swelling with a slow sine, then widened in stereo by a delayed, high-passed
// mid signal added to one side and taken from the other.
class WavesStage
{
public:
    static constexpr int maxChannels = 8;

    struct Settings
    {
        int mode = 0;
        float rateHz = 1.0f;
        float depthPercent = 50.0f;
        float feedbackPercent = 0.0f;
        float spreadPercent = 50.0f;
    };

    void prepare (double newSampleRate, int maxBlockSize, int channels);
    void reset();

    // Audio thread: the waves of the input's first channels into the output's.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                  int numSamples, int channels, const Settings& settings);

    static float registerHz (int mode) noexcept;

    // tanh, at a cost that does not depend on x.
    static float softClip (float x) noexcept;

    float getResonatorOutput (size_t channel) const noexcept { return feedbackState[channel]; }

private:

    void spread (juce::AudioBuffer<float>& output, int numSamples, float spreadPercent);

    double sampleRate = 44100.0;
    TptFilter resonator;
    std::array<float, maxChannels> feedbackState {};
    TptFilter spreadHighpass;
    LinearDelay spreadDelay;
    float phase = 0.0f;
};
