#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "ConsoleStage.h"
#include "DepthStage.h"
#include "EngineSettings.h"
#include "EngineStages.h"
#include "EqualiserStage.h"
#include "HallSend.h"
#include "PhaseClock.h"
#include "RestGate.h"
#include "SettingGlides.h"
#include "SongTime.h"
#include "WavesStage.h"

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
// The LFO and the swell run at their rates, or at cycles of the song's quarter
// notes (lfoCycleQuarters, swellCycleQuarters), locked to its position while it plays.
class MorvekUnderwaterEffect
{
public:
    MorvekUnderwaterEffect() = default;

    // How long each setting takes to reach a new value, by setting; a setting
    // the engine takes smoothly by itself has no glide and ignores its time.
    // None glides unless told; takes effect at the next prepare.
    void setGlideSeconds (const SettingGlides::Seconds& seconds) { glideSeconds = seconds; }

    void prepare (double sampleRate, int maxBlockSize, int outputChannels);
    // Clears every stage's memory and settles the settings.
    void reset();

    // The settings start where they are, with no glide; the memories stay.
    void settleSettings();

    // Any thread, without a lock: how long the output takes to fall below
    // -90 dBFS after an input at full scale, raised by the given gain, stops.
    // Infinite where the waves sustain themselves.
    double tailSeconds (double rate, float gainAboveUnityDb) const noexcept;

    // Audio thread: processes the processor's wet copy in place, the song
    // standing where it says at its first sample. Allocates nothing.
    void process (juce::AudioBuffer<float>& buffer, const SongTime& song = {});

    // Resting is allowed unless told otherwise; forbidden, a resting engine wakes at the next block.
    void allowResting (bool allowed) noexcept { restGate.allow (allowed); }
    bool isResting() const noexcept { return restGate.isResting(); }
    // Between blocks, on the thread that runs them: the largest magnitude held
    // in the memories whose sound can still reach the output, the reverb's as
    // far as its return is mixed in; what the engine can still give without input.
    float getAudibleMemoryPeak() const noexcept { return restGate.audibleMemoryPeak(); }

    // The random LFO shape draws from a generator seeded anew for every instance;
    // an offline render fixes the seed so that it can be repeated exactly.
    void seedRandom (juce::int64 seed) { clock.seedRandom (seed); }

    const DepthFilter& getDepthFilter() const noexcept { return depth.getFilter(); }
    const quillmere::ConcertHall& getHall() const noexcept { return hall.getHall(); }
    float getLfoPhase() const noexcept { return clock.getLfoPhase(); }
    float getSwellPhase() const noexcept { return clock.getSwellPhase(); }
    float getWavesResonatorOutput (size_t channel) const noexcept { return waves.getResonatorOutput (channel); }
    float getRandomHold() const noexcept { return clock.getRandomHold(); }

    // What a new engine holds until the processor writes its settings.
    static constexpr float initialSettings[] { 0, 1.0f, 50.0f, 0, 50.0f, 600.0f, 30.0f, 1, 0, 0.5f, 50.0f, 2, 0, 50.0f, 0, 35.0f, 0, 0 };
    EngineSettings settings { initialSettings };

private:
    void rest (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept;

    int numChannels = 2;
    SettingGlides::Seconds glideSeconds {};

    PhaseClock clock;
    // Before every stage, which joins it as it is made.
    EngineStages stages;
    DepthStage depth { stages, clock };
    WavesStage waves { stages, clock };
    EqualiserStage equaliser { stages };
    HallSend hall { stages };
    ConsoleStage console { stages };
    RestGate restGate { stages };

    // The depth filter's output, then equalised; the waves', then the direct signal.
    juce::AudioBuffer<float> filteredBus, wavesBus;

    JUCE_DECLARE_NON_COPYABLE (MorvekUnderwaterEffect)
};
