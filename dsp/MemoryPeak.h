#pragma once

#include "StereoLanes.h"
#include "StereoSample.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

// The largest magnitude held in a stage's memories. Once every memory of the
// engine is far below hearing and no input arrives, clearing them all changes
// nothing that can be heard, and the engine may stop running its stages.
inline float peakMagnitude (const float* values, size_t count) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (values, (int) count);
    return std::max (-range.getStart(), range.getEnd());
}

inline float peakMagnitude (const std::vector<float>& values) noexcept { return peakMagnitude (values.data(), values.size()); }

template <size_t N>
float peakMagnitude (const std::array<float, N>& values) noexcept
{
    return peakMagnitude (values.data(), N);
}

inline float peakMagnitude (StereoLanes lanes) noexcept { return std::max (std::abs (lanes[0]), std::abs (lanes[1])); }

inline float peakMagnitude (StereoSample sample) noexcept { return (float) std::max (std::abs (sample[0]), std::abs (sample[1])); }

template <typename Memories>
float peakMagnitudeOfEach (const Memories& memories) noexcept
{
    float peak = 0.0f;
    for (const auto& memory : memories)
        peak = std::max (peak, peakMagnitude (memory));
    return peak;
}

// Whether every one of the buffer's first channels stays below the level over its first samples.
inline bool peakIsBelow (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float level) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
        if (! (buffer.getMagnitude (ch, 0, numSamples) < level))
            return false;
    return true;
}
