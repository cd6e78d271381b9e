/*
 * Runs the double-precision equaliser over a float bus by way of two scratch vectors, which
 * process fills, has equalised in place and copies back. Preparation sizes them for the expected
 * block.
 */
#include "EqualiserStage.h"

#include <algorithm>

void EqualiserStage::prepare (double sampleRate, int maxBlockSize, int)
{
    equaliser.sampleRate = sampleRate;
    equaliser.resetState();
    // The scratch grows but does not shrink: preparing for 512 samples and then for 256 keeps room
    // for 512.
    if (scratchCapacity < maxBlockSize)
        growScratch (maxBlockSize);
    equaliser.rebuildCoeffs();
    equaliser.applyProgramSettings();
}

void EqualiserStage::growScratch (int numSamples)
{
    scratchL.assign ((size_t) numSamples, 0.0);
    scratchR.assign ((size_t) numSamples, 0.0);
    scratchCapacity = numSamples;
}

// A block longer than prepared for grows the scratch, zero-filled, on the audio thread.
void EqualiserStage::process (juce::AudioBuffer<float>& bus, int numSamples, int channels)
{
    if (scratchCapacity < numSamples)
        growScratch (numSamples);

    const float* left = bus.getReadPointer (0);
    const float* right = bus.getReadPointer (channels >= 2 ? 1 : 0);
    std::copy (left, left + numSamples, scratchL.begin());
    std::copy (right, right + numSamples, scratchR.begin());

    equaliser.processBlock (scratchL.data(), scratchR.data(), numSamples);

    // Counts by numSamples and not to the vector's end, since the scratch may be longer than the
    // block and would then write past the bus.
    const auto narrow = [numSamples] (const std::vector<double>& from, float* to) {
        std::transform (from.begin(), from.begin() + numSamples, to, [] (double x) { return (float) x; });
    };
    narrow (scratchL, bus.getWritePointer (0));
    if (channels >= 2)
        narrow (scratchR, bus.getWritePointer (1));
}
