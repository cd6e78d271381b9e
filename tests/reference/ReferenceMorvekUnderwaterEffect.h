/*
 * Declares the engine's settings, filters, delay lines and working buses. The settings are
 * atomics, so another thread can store them while process() reads them, and new values need no
 * further call. Everything private is carried from block to block without a lock, so prepare(),
 * reset() and process() must not overlap.
 */
#pragma once

#include "ReferenceOrvaneP1AProcessor.h"
#include "ReferenceVConsoleEngine.h"
#include "dsp/MorvekUnderwaterEffect.h"

namespace reference
{
// The engine as first written: a JUCE state-variable filter per depth stage,
// each computing its own coefficients every sample, and the straightforward
// equaliser and console. The optimised engine must give the same output.
class MorvekUnderwaterEffect
{
public:
    // The same seed gives the same sample-and-hold sequence, which repeatable renders rely on.
    explicit MorvekUnderwaterEffect (juce::int64 randomSeed) { random.setSeed (randomSeed); }

    void prepare (double newSampleRate, int maxBlockSize, int outputChannels);
    void reset();

    // Audio thread: processes the processor's wet copy in place. Allocates nothing.
    void process (juce::AudioBuffer<float>& buffer);

    // Depths, feedback, spread, resonance, damp and wet are percentages; the code that reads them
    // scales them.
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
    void delaySend (int numSamples, int channels);
    void applySpaceSettings();
    void addToneAndWet (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit);
    void equalise (int numSamples, int channels);
    void growEqScratch (int numSamples);
    void saturate (juce::AudioBuffer<float>& buffer, int numSamples, int channels);

    double sampleRate = 44100.0;
    int numChannels = 2;

    // The slope decides how many of these run in series, starting from the first.
    std::array<Filter, 4> depthFilters;
    Filter wavesResonator;
    Filter toneFilter;
    Delay preDelay;
    SarnReverb reverb;
    // The resonator's last output per channel. Its size also caps the channels process() handles.
    std::array<float, 8> wavesFeedbackState {};
    Filter spreadHighpass;
    Delay spreadDelay;
    // What the reverb was last given; -1 means nothing since reset().
    int appliedSpaceMode = -1;
    float appliedDamp = -1.0f;
    OrvaneP1AProcessor equaliser;
    std::vector<double> eqScratchL, eqScratchR;
    // The length of both scratch arrays, which growEqScratch keeps equal.
    int eqScratchCapacity = 0;
    VConsoleEngine console;

    juce::AudioBuffer<float> filteredBus, wavesBus, reverbBus;

    float lfoPhase = 0.0f, wavesPhase = 0.0f;
    // Between -1 and 1, redrawn each time lfoPhase wraps.
    float randomHold = 0.0f;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE (MorvekUnderwaterEffect)
};
} // namespace reference
