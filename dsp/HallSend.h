#pragma once

#include "EngineStage.h"
#include "Glide.h"
#include "LinearDelay.h"
#include "SarnReverb.h"
#include "TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The hall on a send from the direct signal: pre-delayed, through the hall at
// the host's rate with its decay and damping, the return low-passed by "tone",
// scaled by "wet" and added to the direct signal. Pre-delay, damping, tone and
// wet glide; a new space mode takes effect at once.
class HallSend : public EngineStage
{
public:
    explicit HallSend (EngineStages& set) noexcept : EngineStage (set) {}

    // The return's low-pass: -100 gives 20 Hz, 0 gives 400 Hz, +100 gives 8 kHz.
    static float toneCutoffHz (float toneSetting, float nyquistLimit) noexcept;

    void prepare (double newSampleRate, int maxBlockSize, int channels) override;
    // Also the grouping of samples, and the decay and damping are computed anew at the next block.
    void reset() override;
    void settle (const EngineSettings& settings) override;
    void retarget (const EngineSettings& settings) override;

    // Unlike reset, keeps the hall's grouping of samples.
    void clearMemories() override;
    // What waits for the hall and what has left it, before the wet gain.
    float memoryPeak() const noexcept override;
    float audibleMemoryPeak() const noexcept override { return memoryPeak() * wetGain.getTarget(); }

    // The hall's tank is not scanned: it holds a slowly decaying offset that
    // its output never shows. Its return must stay quiet for as long as
    // anything in the tank takes to pass the output taps.
    bool returnIsBelow (float level, int numSamples, int channels) const noexcept override;
    int returnLatencySamples() const noexcept override { return reverb.longestPathSamples(); }
    void skipSilence (int numSamples) noexcept override { reverb.skipSilence (numSamples); }

    // Audio thread: output = the direct signal plus the toned, wet return of the hall fed with it.
    void process (const juce::AudioBuffer<float>& direct, juce::AudioBuffer<float>& output, int numSamples, int channels);

    const quillmere::ConcertHall& getHall() const noexcept { return reverb.getHall(); }

private:
    template <typename Move>
    void follow (const EngineSettings& settings, Move move);
    float wantedPreDelaySamples (const EngineSettings& settings) const noexcept;
    void delaySend (int numSamples, int channels);
    void runReverb (int numSamples, int channels);
    void applyDamping (float percent);
    void addToneAndWet (const juce::AudioBuffer<float>& direct, juce::AudioBuffer<float>& output, int numSamples, int channels);

    double sampleRate = 44100.0;
    float nyquistLimit = 0.0f;
    SettingGlides::Member<Glide> preDelaySamples { glides, EngineSetting::preDelayMs }, dampPercent { glides, EngineSetting::damp },
        toneSetting { glides, EngineSetting::tone }, wetGain { glides, EngineSetting::wet };
    int wantedSpaceMode = 0;

    LinearDelay preDelay;
    SarnReverb reverb;
    int appliedSpaceMode = -1;
    float appliedDamp = -1.0f;
    TptFilter toneFilter;
    juce::AudioBuffer<float> sendBus;
};
