#pragma once

#include "DepthFilter.h"
#include "EngineStage.h"
#include "Glide.h"
#include "PhaseClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The depth filter: a resonant low-pass of one, two or four stages, its cutoff
// swept by the LFO sample by sample. A new slope fades the filter in from the
// filter as it was, a new LFO shape fades in from the old shape; cutoff,
// resonance and sweep depth glide.
class DepthStage : public EngineStage
{
public:
    DepthStage (EngineStages& set, const PhaseClock& phases) noexcept : EngineStage (set), clock (phases) {}

    // The LFO's value in -1 to 1 at a phase in [0, 1); the random shape returns the held value.
    static float lfoValue (int shape, float phase, float heldRandom) noexcept;
    // The swept cutoff, kept between 20 Hz and the Nyquist guard.
    static float modulatedCutoffHz (float lfo, float octaves, float baseCutoffHz, float nyquistLimit) noexcept;
    static int activeDepthStages (int slopeIndex) noexcept;

    void prepare (double sampleRate, int maxBlockSize, int channels) override;
    void settle (const EngineSettings& settings) override;
    void retarget (const EngineSettings& settings) override;
    void clearMemories() override { filter.reset(); }
    float memoryPeak() const noexcept override { return filter.memoryPeak(); }

    // Audio thread: the input's first channels filtered into the output's, at the clock's phases.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numSamples, int channels);

    const DepthFilter& getFilter() const noexcept { return filter; }

private:
    const PhaseClock& clock;
    float nyquistLimit = 0.0f;

    SettingGlides::Member<OctaveGlide> cutoff { glides, EngineSetting::cutoffHz };
    SettingGlides::Member<Glide> lastStageQ { glides, EngineSetting::resonance }, lfoOctaves { glides, EngineSetting::lfoDepth };
    SettingGlides::Member<Glide> slopeFade { glides, EngineSetting::slope }, lfoShapeFade { glides, EngineSetting::lfoShape };
    int appliedStages = 0, appliedLfoShape = 0, fadingLfoShape = 0;

    DepthFilter filter, fadingFilter;
};
