#pragma once

#include "TptFilter.h"

#include <array>
#include <cstddef>

// The depth filter's four low-pass stages in series, the last active one
// resonant. Each stage computes exactly what juce::dsp::StateVariableTPTFilter
// computes (float state, the tangent in double), but the stages share one
// cutoff, so its tangent is taken once per sample instead of once per stage.
class DepthFilter
{
public:
    static constexpr int maxStages = 4;
    static constexpr int maxChannels = 8;

    void prepare (double newSampleRate);
    void reset() noexcept;
    float memoryPeak() const noexcept;

    // Once per block: how many stages run, and the Q of the last of them; the others are Butterworth.
    // Stages that stop keep their cutoff; stages that start again start from silence.
    void setStages (int activeStages, float lastStageQ) noexcept;

    // Once per sample: the cutoff of every active stage. Inactive stages keep theirs.
    void setCutoffFrequency (float hz) noexcept;

    // Inline: it runs for every sample of every channel.
    float processSample (int channel, float x) noexcept
    {
        for (int j = 0; j < active; ++j)
            x = stages[static_cast<std::size_t> (j)].process (channel, x);
        return x;
    }

    // Channels 0 and 1 at once, one in each lane: each lane computes exactly
    // what processSample computes for its channel.
    void processStereo (float& left, float& right) noexcept
    {
        StereoLanes x { left, right, 0.0f, 0.0f };
        for (int j = 0; j < active; ++j)
            x = stages[static_cast<std::size_t> (j)].processStereo (x);
        left = x[0];
        right = x[1];
    }

    float getStageCutoffFrequency (int stage) const noexcept { return stages[static_cast<std::size_t> (stage)].cutoffHz; }
    float getStageResonance (int stage) const noexcept { return stages[static_cast<std::size_t> (stage)].resonance; }

private:
    struct Stage
    {
        float cutoffHz = 1000.0f, resonance = 0.70710677f;
        float g = 0.0f, h = 0.0f, R2 = 0.0f;
        std::array<float, maxChannels> s1 {}, s2 {};

        void clear() noexcept
        {
            s1.fill (0.0f);
            s2.fill (0.0f);
        }

        // JUCE's low-pass output, step for step.
        float process (int channel, float x) noexcept
        {
            return TptStep<float> (x, g, h, R2, s1[static_cast<std::size_t> (channel)], s2[static_cast<std::size_t> (channel)]).lowpass;
        }

        StereoLanes processStereo (StereoLanes x) noexcept
        {
            StereoLanes ls1 = lanesOf (s1.data()), ls2 = lanesOf (s2.data());
            const StereoLanes y = TptStep<StereoLanes> (x, g, h, R2, ls1, ls2).lowpass;
            storeLanes (s1.data(), ls1);
            storeLanes (s2.data(), ls2);
            return y;
        }
    };

    static float damping (float R2, float g) noexcept;
    float tangent (float hz) const noexcept;

    double sampleRate = 44100.0;
    int active = maxStages;
    std::array<Stage, maxStages> stages;
};
