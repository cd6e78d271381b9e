/*
 * Runs blocks of any length through a hall reverb that takes two stereo samples per step,
 * replacing the block with the return. Input is staged, processed in pairs and written back one
 * sample late; between calls either an unpaired input sample or a finished output sample is
 * carried over. The pending count and the output offset record which, so they must change
 * together. prepare has to come before process, as it sizes the staging.
 */
#include "MorvekUnderwaterEffect.h"

void MorvekUnderwaterEffect::SarnReverb::prepare (int maxBlockSize)
{
    hall.prepare();
    // A carried-over input sample lets one call stage maxBlockSize + 1 samples, and process does
    // not grow these buffers.
    const auto size = (size_t) juce::jmax (0, maxBlockSize) + 2;
    for (auto* staging : { &stagingInL, &stagingInR, &stagingOutL, &stagingOutR })
        staging->assign (size, 0.0f);
    reset();
}

void MorvekUnderwaterEffect::SarnReverb::reset()
{
    clearMemories();
    hasPending = 0;
    outputOffset = 1;
}

void MorvekUnderwaterEffect::SarnReverb::clearMemories()
{
    hall.reset();
    // hasPending stays as it is, so a waiting sample keeps its place in the next pair, now as
    // zero.
    pendingInL = pendingInR = 0.0f;
    heldOutL = heldOutR = 0.0f;
}

float MorvekUnderwaterEffect::SarnReverb::inputMemoryPeak() const noexcept
{
    return std::max ({ hall.inputMemoryPeak(), std::abs (pendingInL), std::abs (pendingInR) });
}

// An odd number of samples leaves the opposite pairing, as process would.
void MorvekUnderwaterEffect::SarnReverb::skipSilence (int numSamples) noexcept
{
    // With one sample waiting, skipping 3 makes 4: none waits and the offset is 1 again.
    hasPending = (hasPending + numSamples) % 2;
    outputOffset = 1 - hasPending;
}

// Audio thread. The core eats sample pairs: an odd sample left over waits for
// the next block, and one output sample is always held back, so the return is
// exactly one sample late whatever the block lengths.
void MorvekUnderwaterEffect::SarnReverb::process (juce::AudioBuffer<float>& bus, int startSample, int numSamples, int channels)
{
    const float* inL = bus.getReadPointer (0, startSample);
    // In mono, channel 0 feeds both sides of the hall.
    const float* inR = bus.getReadPointer (channels >= 2 ? 1 : 0, startSample);

    int k = 0;
    if (hasPending == 1)
    {
        stagingInL[0] = pendingInL;
        stagingInR[0] = pendingInR;
        k = 1;
    }
    std::copy (inL, inL + numSamples, stagingInL.begin() + k);
    std::copy (inR, inR + numSamples, stagingInR.begin() + k);

    const int total = k + numSamples;
    const int paired = 2 * (total / 2);
    for (int q = 0; q < paired; q += 2)
    {
        const auto a = (size_t) q, b = (size_t) q + 1;
        stagingOutL[a] = stagingInL[a];
        stagingOutL[b] = stagingInL[b];
        stagingOutR[a] = stagingInR[a];
        stagingOutR[b] = stagingInR[b];
        hall.step (stagingOutL[a], stagingOutL[b], stagingOutR[a], stagingOutR[b]);
    }

    const auto writeReturn = [&] (int channel, const std::vector<float>& staged, float held) {
        float* out = bus.getWritePointer (channel, startSample);
        if (outputOffset == 1)
        {
            out[0] = held;
            std::copy (staged.begin(), staged.begin() + (numSamples - 1), out + 1);
        }
        else
        {
            std::copy (staged.begin(), staged.begin() + numSamples, out);
        }
    };
    writeReturn (0, stagingOutL, heldOutL);
    if (channels >= 2)
        writeReturn (1, stagingOutR, heldOutR);

    // Starting at offset 1, 3 samples give paired = 2 and offset 0; 3 more join the waiting one,
    // so paired = 4 and the offset returns to 1.
    outputOffset = outputOffset - numSamples + paired;
    if (outputOffset == 1)
    {
        // The last processed sample has not been written out yet, so it opens the next block.
        heldOutL = stagingOutL[(size_t) paired - 1];
        heldOutR = stagingOutR[(size_t) paired - 1];
    }

    hasPending = total % 2;
    if (hasPending == 1)
    {
        // Read from the staging, because the bus already holds the return.
        pendingInL = stagingInL[(size_t) paired];
        pendingInR = stagingInR[(size_t) paired];
    }
}
