/*
 * Counts quiet frames and decides at which one the render stops. take must see the blocks in
 * order, once each, because a quiet run carries over from block to block; getOutcome then judges
 * by what the last call left.
 */
#include "RenderEnding.h"

#include <algorithm>
#include <cmath>

// The initialisers build on one another in the order the members are declared. An exact tail of
// 0.2 s at 48000 Hz needs min(24000, 9600) = 9600 quiet frames.
RenderEnding::RenderEnding (juce::int64 inputLengthToUse, double sampleRate, std::optional<double> exactTailSeconds)
    : inputLength (inputLengthToUse),
      limit (inputLength + std::llround (exactTailSeconds.value_or (maximumTailSeconds) * sampleRate)),
      fadeStart (limit - std::llround (fadeSeconds * sampleRate)),
      quietFramesNeeded (std::min (std::llround (quietSeconds * sampleRate), limit - inputLength)),
      automatic (! exactTailSeconds.has_value())
{
}

int RenderEnding::take (juce::AudioBuffer<float>& block, juce::int64 start, bool effectQuiet)
{
    effectWasQuiet = effectQuiet;
    const int length = (int) juce::jmin ((juce::int64) block.getNumSamples(), limit - start);
    for (int i = 0; i < length; ++i)
    {
        const juce::int64 frame = start + i;
        float loudest = 0.0f;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            float* samples = block.getWritePointer (ch);
            // The level is measured after this fade, so faded frames can count as quiet.
            if (automatic && frame >= fadeStart)
                samples[i] *= (float) (limit - frame) / (float) (limit - fadeStart);
            loudest = juce::jmax (loudest, std::abs (samples[i]));
        }

        // Only the tail counts: the input may hold silences of its own.
        quietFrames = frame >= inputLength && loudest < quietLevel ? quietFrames + 1 : 0;
        // Can stop inside a block; i + 1 includes the frame that completed the run.
        if (automatic && effectQuiet && quietFrames >= quietFramesNeeded)
        {
            finished = true;
            return i + 1;
        }
    }
    finished = start + length >= limit;
    return length;
}

RenderEnding::Outcome RenderEnding::getOutcome() const noexcept
{
    const bool diedAway = effectWasQuiet && quietFrames >= quietFramesNeeded;
    if (automatic)
        return diedAway ? Outcome::diedAway : Outcome::fadedAtLimit;
    return diedAway ? Outcome::exactLength : Outcome::exactLengthWhileSounding;
}
