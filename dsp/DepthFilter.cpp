#include "DepthFilter.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
} // namespace

// The same expressions, in the same precisions, as JUCE's filter's update().
float DepthFilter::tangent (float hz) const noexcept
{
    // hz must stay below half the sample rate, where the tangent diverges; a quarter of the rate
    // gives g = 1.
    return static_cast<float> (std::tan (pi * hz / sampleRate));
}

float DepthFilter::damping (float R2, float g) noexcept
{
    return static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
}

void DepthFilter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (auto& stage : stages)
    {
        stage.g = tangent (stage.cutoffHz);
        stage.R2 = static_cast<float> (1.0 / stage.resonance);
        stage.h = damping (stage.R2, stage.g);
    }
    reset();
}

void DepthFilter::reset() noexcept
{
    for (auto& stage : stages)
        stage.clear();
}

void DepthFilter::setStages (int activeStages, float lastStageQ) noexcept
{
    const int wanted = activeStages < 1 ? 1 : (activeStages > maxStages ? maxStages : activeStages);
    // A stage that comes back starts from silence: what it held is audio from
    // before it stopped, which would sound again out of place.
    for (int j = active; j < wanted; ++j)
        stages[(size_t) j].clear();
    active = wanted;
    for (int j = 0; j < maxStages; ++j)
    {
        auto& stage = stages[(size_t) j];
        stage.resonance = j == active - 1 ? lastStageQ : butterworthQ;
        stage.R2 = static_cast<float> (1.0 / stage.resonance);
        stage.h = damping (stage.R2, stage.g);
    }
}

void DepthFilter::setCutoffFrequency (float hz) noexcept
{
    const float g = tangent (hz);
    const float hLast = damping (stages[(size_t) active - 1].R2, g);
    // Every stage before the last shares the Butterworth damping.
    const float hButterworth = active > 1 ? damping (stages[0].R2, g) : hLast;
    for (int j = 0; j < active; ++j)
    {
        auto& stage = stages[(size_t) j];
        stage.cutoffHz = hz;
        stage.g = g;
        stage.h = j == active - 1 ? hLast : hButterworth;
    }
}

float DepthFilter::memoryPeak() const noexcept
{
    // Inactive stages cannot sound again: they start from silence when they return.
    float peak = 0.0f;
    for (int j = 0; j < active; ++j)
        peak = std::max ({ peak, peakMagnitude (stages[(size_t) j].s1), peakMagnitude (stages[(size_t) j].s2) });
    return peak;
}
