#pragma once

#include "MemoryPeak.h"
#include "StereoLanes.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

// The resonance of a second-order Butterworth section, 1 / sqrt (2).
inline constexpr float butterworthQ = 0.70710677f;

// One step of JUCE's trapezoidal state-variable filter, its arithmetic in its
// order, on a float or on a vector of floats (one channel in each lane).
template <typename Sample>
struct TptStep
{
    Sample highpass, bandpass, lowpass;

    TptStep (Sample x, float g, float h, float R2, Sample& s1, Sample& s2) noexcept
        : highpass (h * (x - s1 * (g + R2) - s2)),
          bandpass (highpass * g + s1),
          lowpass (bandpass * g + s2)
    {
        s1 = highpass * g + bandpass;
        s2 = bandpass * g + lowpass;
    }
};

// juce::dsp::StateVariableTPTFilter<float>, step for step and with the same
// interface, but defined here so that processSample is inlined into the
// per-sample loops: JUCE's is compiled in its module and costs a call and a
// switch on the type for every sample of every channel.
class TptFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    TptFilter() { update(); }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        s1.resize (spec.numChannels);
        s2.resize (spec.numChannels);
        reset();
        update();
    }

    void reset() noexcept
    {
        std::fill (s1.begin(), s1.end(), 0.0f);
        std::fill (s2.begin(), s2.end(), 0.0f);
    }

    float memoryPeak() const noexcept { return std::max (peakMagnitude (s1), peakMagnitude (s2)); }

    void setType (Type newType) noexcept { type = newType; }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoffHz = hz;
        update();
    }

    void setResonance (float q) noexcept
    {
        resonance = q;
        update();
    }

    float processSample (int channel, float x) noexcept
    {
        const TptStep<float> y (x, g, h, R2, s1[(size_t) channel], s2[(size_t) channel]);
        return pick (y);
    }

    // Channels 0 and 1 at once, one in each lane: each lane computes exactly
    // what processSample computes for its channel.
    void processStereo (float& left, float& right) noexcept
    {
        StereoLanes ls1 = lanesOf (s1.data()), ls2 = lanesOf (s2.data());
        const StereoLanes y = pick (TptStep<StereoLanes> (StereoLanes { left, right, 0.0f, 0.0f }, g, h, R2, ls1, ls2));
        storeLanes (s1.data(), ls1);
        storeLanes (s2.data(), ls2);
        left = y[0];
        right = y[1];
    }

private:
    template <typename Sample>
    Sample pick (const TptStep<Sample>& y) const noexcept
    {
        return type == Type::bandpass ? y.bandpass : type == Type::highpass ? y.highpass : y.lowpass;
    }

    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
    }

    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    float cutoffHz = 1000.0f, resonance = 0.70710677f;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1, s2;
};
