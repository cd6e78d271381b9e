#pragma once

#include "MemoryPeak.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// juce::dsp::DelayLine<float, Linear> as this engine uses it (setDelay, then one
// push and one pop per sample), giving the same samples, but inline and with
// the ring's wrap-around as a comparison instead of an integer division: JUCE's
// costs a call and two or three divisions per sample and channel.
class LinearDelay
{
public:
    void setMaximumDelayInSamples (int maximumDelay)
    {
        totalSize = std::max (4, maximumDelay + 1);
        for (auto& channel : buffers)
            channel.assign ((size_t) totalSize, 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    // Keeps what it allocated before wherever it is large enough, as JUCE's does:
    // hosts prepare again on every rate or block-size change.
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        buffers.resize (spec.numChannels);
        for (auto& channel : buffers)
            channel.assign ((size_t) totalSize, 0.0f);
        writePos.resize (spec.numChannels);
        readPos.resize (spec.numChannels);
        reset();
    }

    void reset() noexcept
    {
        std::fill (writePos.begin(), writePos.end(), 0);
        std::fill (readPos.begin(), readPos.end(), 0);
        for (auto& channel : buffers)
            std::fill (channel.begin(), channel.end(), 0.0f);
    }

    float memoryPeak() const noexcept { return peakMagnitudeOfEach (buffers); }

    void setDelay (float samples) noexcept
    {
        delay = juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), samples);
        delayInt = static_cast<int> (std::floor (delay));
        delayFrac = delay - (float) delayInt;
    }

    void pushSample (int channel, float sample) noexcept
    {
        auto& position = writePos[(size_t) channel];
        buffers[(size_t) channel][(size_t) position] = sample;
        position = position == 0 ? totalSize - 1 : position - 1;
    }

    float popSample (int channel) noexcept
    {
        auto& position = readPos[(size_t) channel];
        // Both indices stay below twice the ring's size, so one subtraction wraps them.
        int index1 = position + delayInt;
        int index2 = index1 + 1;
        if (index2 >= totalSize)
        {
            index1 -= index1 >= totalSize ? totalSize : 0;
            index2 -= totalSize;
        }
        const auto& samples = buffers[(size_t) channel];
        const float value1 = samples[(size_t) index1];
        const float value2 = samples[(size_t) index2];
        position = position == 0 ? totalSize - 1 : position - 1;
        return value1 + delayFrac * (value2 - value1);
    }

private:
    std::vector<std::vector<float>> buffers;
    std::vector<int> writePos, readPos;
    int totalSize = 4;
    float delay = 0.0f, delayFrac = 0.0f;
    int delayInt = 0;
};
