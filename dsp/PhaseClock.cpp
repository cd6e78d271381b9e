#include "PhaseClock.h"

#include <cassert>

void PhaseClock::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    for (auto* phases : { &lfoPhaseAt, &heldRandomAt, &swellPhaseAt })
        phases->assign ((size_t) juce::jmax (0, maxBlockSize), 0.0f);
    reset();
}

void PhaseClock::reset() noexcept
{
    lfo.reset();
    swell.reset();
    randomHold = 0.0f;
    hasRun = false;
}

void PhaseClock::retarget (const EngineSettings& settings, const SongTime& song) noexcept
{
    lfo.retarget (settings.get (EngineSetting::lfoRate), settings.get (EngineSetting::lfoCycleQuarters), song, sampleRate);
    swell.retarget (settings.get (EngineSetting::wavesRate), settings.get (EngineSetting::swellCycleQuarters), song, sampleRate);
}

void PhaseClock::run (int numSamples) noexcept
{
    assert (numSamples <= (int) lfoPhaseAt.size());
    advance<true> (numSamples, hasRun);
}

// A resting engine holds nothing to hear a glide in: jumps land at once, up to
// and including the block that wakes it (a host that starts its transport and
// its sound together, after a pre-roll with the transport standing).
void PhaseClock::skip (int numSamples) noexcept
{
    advance<false> (numSamples, false);
    hasRun = false;
}

// On plain locals, so that the loop keeps them in registers.
template <bool keep>
void PhaseClock::advance (int numSamples, bool glideJumps) noexcept
{
    hasRun = true;
    auto lfoNow = lfo, swellNow = swell;
    lfoNow.begin (glideJumps);
    swellNow.begin (glideJumps);
    float held = randomHold;
    for (int i = 0; i < numSamples; ++i)
    {
        const float lfoPhase = lfoNow.next();
        const float swellPhase = swellNow.next();
        if constexpr (keep)
        {
            lfoPhaseAt[(size_t) i] = lfoPhase;
            heldRandomAt[(size_t) i] = held;
            swellPhaseAt[(size_t) i] = swellPhase;
        }
        // A new sample-and-hold value every LFO cycle, whatever the shape, so the
        // sequence does not depend on when the random shape was chosen. A phase
        // gliding back over a cycle's start draws none.
        if (lfoPhase - lfoNow.current() > 0.5f)
            held = random.nextFloat() * 2.0f - 1.0f;
    }
    lfo = lfoNow;
    swell = swellNow;
    randomHold = held;
}
