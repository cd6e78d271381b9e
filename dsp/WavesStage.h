#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "Glide.h"
#include "LinearDelay.h"
#include "SettingGlides.h"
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

    // From this feedback up, the resonator's loop gain reaches one (its band-pass
    // peaks at its Q of 2) and it sustains itself, bounded by the soft clip.
    static constexpr float selfSustainingFeedbackPercent = 52.6f;

    // Seconds for the resonator's ringing to fall by the given decibels.
    static double ringSeconds (int mode, float feedbackPercent, double decibels) noexcept;

    // The stage's glides join the set, which prepares them.
    explicit WavesStage (SettingGlides& set) : glides (set) {}

    void prepare (double newSampleRate, int maxBlockSize, int channels);

    void reset();
    // The settings start at these values, with no glide.
    void settle (const Settings& current);

    // Audio thread: settings that changed since the last block start gliding to their new values.
    void retarget (const Settings& settings);

    // Audio thread: the waves of the input's first channels into the output's, retargeted first.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                  int numSamples, int channels, const Settings& settings);

    // Clears the resonator and the spread; the swell keeps its phase.
    void clearMemories();
    float memoryPeak() const noexcept;

    // Audio thread, memories cleared and nothing gliding: the swell moves on as
    // if silence had been processed, which leaves every memory at zero.
    void skipSilence (int numSamples, float rateHz) noexcept;

    static float registerHz (int mode) noexcept;

    // tanh, at a cost that does not depend on x.
    static float softClip (float x) noexcept;

    float getResonatorOutput (size_t channel) const noexcept { return feedbackState[channel]; }

private:
    void advanceSwell (float increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }

    void spread (juce::AudioBuffer<float>& output, int numSamples);

    double sampleRate = 44100.0;
    TptFilter resonator;
    std::array<float, maxChannels> feedbackState {};
    TptFilter spreadHighpass;
    LinearDelay spreadDelay;
    float phase = 0.0f;
    SettingGlides& glides;
    SettingGlides::Member<OctaveGlide> registerFrequency { glides, EngineSetting::wavesMode };
    SettingGlides::Member<Glide> level { glides, EngineSetting::wavesDepth }, feedback { glides, EngineSetting::wavesFeedback },
        spreadPercent { glides, EngineSetting::wavesSpread };
};
