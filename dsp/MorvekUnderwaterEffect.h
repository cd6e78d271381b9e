#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The whole underwater effect between the processor's input gain and its
// dry/wet crossfade: the depth filter and the waves resonator in parallel, then
// the sum. The processor writes the settings from any thread; the audio thread
// reads each once per block (cutoffHz once per sample).
class MorvekUnderwaterEffect
{
public:
    MorvekUnderwaterEffect();

    void prepare (double newSampleRate, int maxBlockSize, int outputChannels);
    void reset();

    // Audio thread: processes the processor's wet copy in place. Allocates nothing.
    void process (juce::AudioBuffer<float>& buffer);

    // The LFO's value in -1 to 1 at a phase in [0, 1); the random shape returns the held value.
    static float lfoValue (int shape, float phase, float heldRandom) noexcept;

    // The swept cutoff, kept between 20 Hz and the Nyquist guard.
    static float modulatedCutoffHz (float lfo, float octaves, float baseCutoffHz, float nyquistLimit) noexcept;

    static int activeDepthStages (int slopeIndex) noexcept;
    static float wavesRegisterHz (int wavesModeIndex) noexcept;

    const juce::dsp::StateVariableTPTFilter<float>& getDepthStage (size_t index) const { return depthFilters[index]; }
    float getLfoPhase() const noexcept { return lfoPhase; }
    float getRandomHold() const noexcept { return randomHold; }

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
    using Filter = juce::dsp::StateVariableTPTFilter<float>;
    using Delay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    void runSampleLoop (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit);
    void spreadWaves (int numSamples);

    double sampleRate = 44100.0;
    int numChannels = 2;

    std::array<Filter, 4> depthFilters;
    Filter wavesResonator;
    std::array<float, 8> wavesFeedbackState {};
    Filter spreadHighpass;
    Delay spreadDelay;

    juce::AudioBuffer<float> filteredBus, wavesBus;

    float lfoPhase = 0.0f, wavesPhase = 0.0f;
    float randomHold = 0.0f;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE (MorvekUnderwaterEffect)
};
