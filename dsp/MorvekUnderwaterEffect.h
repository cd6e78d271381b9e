#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "ConcertHall.h"
#include "DepthFilter.h"
#include "EngineSettings.h"
#include "Glide.h"
#include "LinearDelay.h"
#include "TptFilter.h"
#include "OrvaneP1AProcessor.h"
#include "SarnReverb.h"
#include "SettingGlides.h"
#include "VConsoleEngine.h"
#include "WavesStage.h"

#include <array>
#include <atomic>
#include <vector>

// The whole underwater effect between the processor's input gain and its
// dry/wet crossfade: the depth filter (coloured by a program equaliser) and the
// waves resonator in parallel, their sum sent through a pre-delayed hall reverb
// whose toned return is added back, and a console saturation last.
// The processor writes the settings from any thread; the audio thread
// reads each once per block, and a setting that changed glides to its new
// value over the time the processor gave it (a choice crossfades).
// Once the input is silent and everything the engine would still give has died
// away, it rests: the stages' memories are cleared and it gives the console's
// floor alone, at a fraction of the cost, until input returns. The LFO, the
// swell and the random sequence move on as if it had run.
class MorvekUnderwaterEffect
{
public:
    MorvekUnderwaterEffect();

    // How long each setting takes to reach a new value, by setting; a setting
    // the engine takes smoothly by itself has no glide and ignores its time.
    // None glides unless told; takes effect at the next prepare.
    void setGlideSeconds (const SettingGlides::Seconds& seconds) { glideSeconds = seconds; }

    void prepare (double newSampleRate, int maxBlockSize, int outputChannels);
    // Clears every stage's memory and settles the settings.
    void reset();

    // The settings start where they are, with no glide; the memories stay.
    void settleSettings();

    // Any thread, without a lock: how long the output takes to fall below
    // -90 dBFS after an input at full scale, raised by the given gain, stops.
    // Infinite where the waves sustain themselves.
    double tailSeconds (double rate, float gainAboveUnityDb) const noexcept;

    // Audio thread: processes the processor's wet copy in place. Allocates nothing.
    void process (juce::AudioBuffer<float>& buffer);

    // Resting is allowed unless told otherwise; forbidden, a resting engine wakes at the next block.
    void allowResting (bool allowed) noexcept { restingAllowed = allowed; }
    bool isResting() const noexcept { return resting; }
    // Between blocks, on the thread that runs them: the largest magnitude held
    // in the memories whose sound can still reach the output, the reverb's as
    // far as its return is mixed in; what the engine can still give without input.
    float getAudibleMemoryPeak() const noexcept;

    // The random LFO shape draws from a generator seeded anew for every instance;
    // an offline render fixes the seed so that it can be repeated exactly.
    void seedRandom (juce::int64 seed) { random.setSeed (seed); }

    // The LFO's value in -1 to 1 at a phase in [0, 1); the random shape returns the held value.
    static float lfoValue (int shape, float phase, float heldRandom) noexcept;

    // The swept cutoff, kept between 20 Hz and the Nyquist guard.
    static float modulatedCutoffHz (float lfo, float octaves, float baseCutoffHz, float nyquistLimit) noexcept;

    // The reverb return's low-pass: -100 gives 20 Hz, 0 gives 400 Hz, +100 gives 8 kHz.
    static float toneCutoffHz (float toneSetting, float nyquistLimit) noexcept;

    static int activeDepthStages (int slopeIndex) noexcept;

    const DepthFilter& getDepthFilter() const noexcept { return depthFilter; }
    const quillmere::ConcertHall& getHall() const noexcept { return reverb.getHall(); }
    float getLfoPhase() const noexcept { return lfoPhase; }
    float getWavesResonatorOutput (size_t channel) const noexcept { return waves.getResonatorOutput (channel); }
    float getRandomHold() const noexcept { return randomHold; }

    // What a new engine holds until the processor writes its settings.
    static constexpr float initialSettings[] { 0, 1.0f, 50.0f, 0, 50.0f, 600.0f, 30.0f, 1, 0, 0.5f, 50.0f, 2, 0, 50.0f, 0, 35.0f };
    EngineSettings settings { initialSettings };

private:

    void retargetGlides();
    bool mayRest() const noexcept;
    static bool isBelow (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float level) noexcept;
    float memoryPeak() const noexcept;
    float directMemoryPeak() const noexcept;
    float reverbMemoryPeak() const noexcept;
    void clearMemories();
    void processSilence (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept;

    // One sample of the LFO, drawing a new random value at the end of each cycle.
    // On plain references, so that a loop can keep them in registers.
    static void advanceLfo (float& phase, float& heldRandom, juce::Random& generator, float increment) noexcept
    {
        const float previousPhase = phase;
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;

        // A new sample-and-hold value every LFO cycle, whatever the shape, so the
        // sequence does not depend on when the random shape was chosen.
        if (phase < previousPhase)
            heldRandom = generator.nextFloat() * 2.0f - 1.0f;
    }

    WavesStage::Settings currentWavesSettings() const noexcept;
    float wantedPreDelaySamples() const noexcept;
    void retargetDepthFilter();
    void runDepthFilter (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit);
    void delaySend (int numSamples, int channels);
    void runReverb (int numSamples, int channels);
    void applyDamping (float dampPercent);
    void addToneAndWet (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit);
    void equalise (int numSamples, int channels);
    void growEqScratch (int numSamples);
    void saturate (juce::AudioBuffer<float>& buffer, int numSamples, int channels);

    double sampleRate = 44100.0;
    int numChannels = 2;

    SettingGlides::Seconds glideSeconds {};
    // Before every glide, which joins it as it is made.
    SettingGlides glides;
    SettingGlides::Member<OctaveGlide> cutoff { glides, EngineSetting::cutoffHz };
    SettingGlides::Member<Glide> lastStageQ { glides, EngineSetting::resonance },
        lfoOctaves { glides, EngineSetting::lfoDepth }, preDelaySamples { glides, EngineSetting::preDelayMs },
        dampPercent { glides, EngineSetting::damp }, toneSetting { glides, EngineSetting::tone },
        wetGain { glides, EngineSetting::wet };

    // A new slope fades the filter in from the old one, a new LFO shape from the old shape.
    SettingGlides::Member<Glide> slopeFade { glides, EngineSetting::slope }, lfoShapeFade { glides, EngineSetting::lfoShape };
    int appliedStages = 0, appliedLfoShape = 0, fadingLfoShape = 0;
    DepthFilter fadingDepthFilter;

    DepthFilter depthFilter;
    WavesStage waves { glides };
    TptFilter toneFilter;
    LinearDelay preDelay;
    SarnReverb reverb;
    int appliedSpaceMode = -1;
    float appliedDamp = -1.0f;
    OrvaneP1AProcessor equaliser;
    std::vector<double> eqScratchL, eqScratchR;
    int eqScratchCapacity = 0;
    VConsoleEngine console;
    std::array<StereoSample, VConsoleEngine::chunk> consoleFrames {};

    juce::AudioBuffer<float> filteredBus, wavesBus, reverbBus;

    float lfoPhase = 0.0f;
    float randomHold = 0.0f;
    juce::Random random;

    bool restingAllowed = true, resting = false;
    int samplesUntilMemoryScan = 0;

    JUCE_DECLARE_NON_COPYABLE (MorvekUnderwaterEffect)
};
