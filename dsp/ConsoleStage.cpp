/*
 * Runs a float block of any length through the stereo console in chunks of a fixed size, so the
 * block size given to prepare is not needed; process leaves channels past the second as they are,
 * while processSilence clears them.
 */
#include "ConsoleStage.h"

#include <algorithm>

void ConsoleStage::prepare (double sampleRate, int, int)
{
    console.prepare (sampleRate);
}

void ConsoleStage::process (juce::AudioBuffer<float>& block, int numSamples, int channels)
{
    float* left = block.getWritePointer (0);
    float* right = channels >= 2 ? block.getWritePointer (1) : left;
    for (int start = 0; start < numSamples; start += (int) frames.size())
    {
        const int length = std::min ((int) frames.size(), numSamples - start);
        for (int i = 0; i < length; ++i)
            frames[(size_t) i] = StereoSample { (double) left[start + i], (double) right[start + i] };
        console.process (frames.data(), length);
        for (int i = 0; i < length; ++i)
        {
            left[start + i] = (float) frames[(size_t) i][0];
            // In mono both pointers are the same, so storing the right result would overwrite the
            // left one.
            if (channels >= 2)
                right[start + i] = (float) frames[(size_t) i][1];
        }
    }
}

void ConsoleStage::processSilence (juce::AudioBuffer<float>& block, int numSamples, int channels) noexcept
{
    float* left = block.getWritePointer (0);
    console.processSilence (left, channels >= 2 ? block.getWritePointer (1) : left, numSamples);
    for (int ch = 2; ch < channels; ++ch)
        block.clear (ch, 0, numSamples);
}
