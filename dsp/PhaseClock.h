#pragma once

#include "ClockPhase.h"
#include "EngineSettings.h"
#include "SongTime.h"

#include <juce_core/juce_core.h>

#include <vector>

// The phases of the depth LFO and of the waves' swell, and the value the random
// LFO shape holds, moved on in one place whether the stages run or rest, so
// that a rest leaves them where running would have. The stages read each
// sample's phases of the block the clock ran last.
class PhaseClock
{
public:
    PhaseClock() { random.setSeedRandomly(); }

    void prepare (double newSampleRate, int maxBlockSize);
    // Both phases and the held value back to 0; the random sequence goes on.
    // The next block's phases land on the song's at once.
    void reset() noexcept;

    // The random LFO shape draws from a generator seeded anew for every instance;
    // an offline render fixes the seed so that it can be repeated exactly.
    void seedRandom (juce::int64 seed) { random.setSeed (seed); }

    // Audio thread, once per block, resting or not: the rates, or the cycles
    // locked to the song and where the song stands.
    void retarget (const EngineSettings& settings, const SongTime& song) noexcept;

    // Audio thread: the next samples, each one's phases kept for the stages.
    void run (int numSamples) noexcept;
    // Audio thread: moves on as run would, keeping nothing. A jump of the song
    // lands at once, here and in the next run: a resting engine has nothing to glide.
    void skip (int numSamples) noexcept;

    // Sample by sample, of the block run last.
    const float* lfoPhases() const noexcept { return lfoPhaseAt.data(); }
    const float* heldRandoms() const noexcept { return heldRandomAt.data(); }
    const float* swellPhases() const noexcept { return swellPhaseAt.data(); }

    // Where the next block starts.
    float getLfoPhase() const noexcept { return lfo.current(); }
    float getSwellPhase() const noexcept { return swell.current(); }
    float getRandomHold() const noexcept { return randomHold; }

private:
    template <bool keep>
    void advance (int numSamples, bool glideJumps) noexcept;

    double sampleRate = 44100.0;
    ClockPhase lfo, swell;
    float randomHold = 0.0f;
    bool hasRun = false;
    juce::Random random;
    std::vector<float> lfoPhaseAt, heldRandomAt, swellPhaseAt;
};
