#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "EngineStage.h"
#include "Glide.h"
#include "LinearDelay.h"
#include "PhaseClock.h"
#include "TptFilter.h"

#include <array>

// The waves: a band-pass resonator fed back through a soft clip, its level
// swelling with a slow sine, then widened in stereo by a delayed, high-passed
// mid signal added to one side and taken from the other.
class WavesStage : public EngineStage
{
public:
    static constexpr int maxChannels = 8;

    // From this feedback up, the resonator's loop gain reaches one (its band-pass
    // peaks at its Q of 2) and it sustains itself, bounded by the soft clip.
    static constexpr float selfSustainingFeedbackPercent = 52.6f;

    // Seconds for the resonator's ringing to fall by the given decibels.
    static double ringSeconds (int mode, float feedbackPercent, double decibels) noexcept;

    WavesStage (EngineStages& set, const PhaseClock& phases) noexcept : EngineStage (set), clock (phases) {}

    void prepare (double newSampleRate, int maxBlockSize, int channels) override;
    void settle (const EngineSettings& settings) override;
    void retarget (const EngineSettings& settings) override;

    // Audio thread: the waves of the input's first channels into the output's, swelling at the clock's phases.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numSamples, int channels);

    // Clears the resonator and the spread; the swell's phase is the clock's.
    void clearMemories() override;
    float memoryPeak() const noexcept override;
    bool sustainsItself() const noexcept override { return ! (feedbackPercent < selfSustainingFeedbackPercent); }

    static float registerHz (int mode) noexcept;

    // tanh, at a cost that does not depend on x.
    static float softClip (float x) noexcept;

    float getResonatorOutput (size_t channel) const noexcept { return feedbackState[channel]; }

private:
    template <typename Move>
    void follow (const EngineSettings& settings, Move move);
    void spread (juce::AudioBuffer<float>& output, int numSamples);

    double sampleRate = 44100.0;
    TptFilter resonator;
    std::array<float, maxChannels> feedbackState {};
    TptFilter spreadHighpass;
    LinearDelay spreadDelay;
    const PhaseClock& clock;
    float feedbackPercent = 0.0f;
    SettingGlides::Member<OctaveGlide> registerFrequency { glides, EngineSetting::wavesMode };
    SettingGlides::Member<Glide> level { glides, EngineSetting::wavesDepth }, feedback { glides, EngineSetting::wavesFeedback },
        spreadPercent { glides, EngineSetting::wavesSpread };
};
