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
    lfoPhase = randomHold = swellPhase = 0.0f;
}

// Each rate in double, the increment in float, as the phases add it up.
void PhaseClock::retarget (const EngineSettings& settings) noexcept
{
    lfoIncrement = (float) (settings.get (EngineSetting::lfoRate) / sampleRate);
    swellIncrement = (float) (settings.get (EngineSetting::wavesRate) / sampleRate);
}

void PhaseClock::run (int numSamples) noexcept
{
    assert (numSamples <= (int) lfoPhaseAt.size());
    advance<true> (numSamples);
}

void PhaseClock::skip (int numSamples) noexcept
{
    advance<false> (numSamples);
}

// On plain locals, so that the loop keeps them in registers.
template <bool keep>
void PhaseClock::advance (int numSamples) noexcept
{
    float lfo = lfoPhase, held = randomHold, swell = swellPhase;
    const float lfoStep = lfoIncrement, swellStep = swellIncrement;
    for (int i = 0; i < numSamples; ++i)
    {
        if constexpr (keep)
        {
            lfoPhaseAt[(size_t) i] = lfo;
            heldRandomAt[(size_t) i] = held;
            swellPhaseAt[(size_t) i] = swell;
        }

        const float previousLfo = lfo;
        lfo += lfoStep;
        if (lfo >= 1.0f)
            lfo -= 1.0f;
        // A new sample-and-hold value every LFO cycle, whatever the shape, so the
        // sequence does not depend on when the random shape was chosen.
        if (lfo < previousLfo)
            held = random.nextFloat() * 2.0f - 1.0f;

        swell += swellStep;
        if (swell >= 1.0f)
            swell -= 1.0f;
    }
    lfoPhase = lfo;
    randomHold = held;
    swellPhase = swell;
}
