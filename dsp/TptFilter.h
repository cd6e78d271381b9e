#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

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
        auto& ls1 = s1[(size_t) channel];
        auto& ls2 = s2[(size_t) channel];

        const float yHP = h * (x - ls1 * (g + R2) - ls2);
        const float yBP = yHP * g + ls1;
        ls1 = yHP * g + yBP;
        const float yLP = yBP * g + ls2;
        ls2 = yBP * g + yLP;

        return type == Type::bandpass ? yBP : type == Type::highpass ? yHP : yLP;
    }

private:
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
