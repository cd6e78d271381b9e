#pragma once

#include "StereoLanes.h"

#include <array>
#include <cstddef>
#include <vector>

namespace quillmere
{
// Offsets (in tank steps) and coefficients of the hall's tank network.
struct Topology
{
    std::array<int, 4> inputDiffuserHeads, inputDiffuserTails;
    std::array<float, 4> inputDiffuserCoefficients;
    std::array<int, 10> allpassHeads, allpassTails;
    std::array<float, 10> allpassCoefficients;
    std::array<int, 8> outputTaps;          // four left, then four right
    std::array<int, 4> loopOffsets;         // half 2 exit, half 1 entry, half 1 exit, half 2 entry
    int numInputDiffusers, numAllpasses;
};

inline constexpr Topology kMode0 {
    { 3, 172, 7227, 7372 },
    { 171, 460, 7371, 7612 },
    { -0.75f, -0.656f, -0.75f, -0.656f },
    { 1200, 1332, 3360, 3480, 3600, 8424, 8544, 10584, 10704, 10824 },
    { 3117, 2688, 6096, 5164, 4632, 10231, 9974, 13452, 12511, 12026 },
    { -0.5f, -0.25f, -0.5f, -0.25f, -0.25f, -0.5f, -0.25f, -0.5f, -0.25f, -0.25f },
    { 642, 3144, 10368, 6480, 7708, 10560, 3336, 13458 },
    { 13464, 0, 7200, 7224 },
    4, 10
};

constexpr int furthestOffset (const Topology& t)
{
    int furthest = 0;
    for (const auto* offsets : { t.inputDiffuserHeads.data(), t.inputDiffuserTails.data(), t.loopOffsets.data() })
        for (int j = 0; j < 4; ++j)
            furthest = offsets[j] > furthest ? offsets[j] : furthest;
    for (int j = 0; j < 10; ++j)
        furthest = t.allpassHeads[(size_t) j] > furthest ? t.allpassHeads[(size_t) j] : furthest;
    for (int j = 0; j < 10; ++j)
        furthest = t.allpassTails[(size_t) j] > furthest ? t.allpassTails[(size_t) j] : furthest;
    for (int j = 0; j < 8; ++j)
        furthest = t.outputTaps[(size_t) j] > furthest ? t.outputTaps[(size_t) j] : furthest;
    return furthest;
}

// Decay time in seconds for each reverb mode, "Short" to "Extra Long".
inline constexpr std::array<float, 6> kTailSeconds { 2.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f };

// A stereo hall tank, at the rate of its steps: each step takes one sample per
// channel and returns the output taps. What the rate of its steps is, and how
// the host's samples reach it, is the rate adapter's (SarnReverb). Positions
// move backwards through power-of-two memories, so every position is a bit mask.
class ConcertHall
{
public:
    ConcertHall();

    // Allocates the memories (message thread, or the audio thread on re-preparation).
    void prepare();
    // Clears every memory and state; keeps the decay and damping.
    void reset();

    // What has yet to reach the tank: the input delay.
    float inputMemoryPeak() const noexcept;

    // The tank's delays as designed (1), or stretched by a factor for a tank
    // that steps faster or slower than designed; the memories hold any factor
    // up to maximumStretch. Also the crossover, whose corner lies in Hz.
    void stretchDelays (double factor);
    static constexpr double maximumStretch = 1.2;
    // Steps within which whatever the tank holds passes the output taps: its
    // steps through the input delay and once round the loop.
    int longestPathSteps() const noexcept { return inputDelaySteps + furthestOffset (topology); }

    // The gains for a mode's decay time, with the tank's designed delays stepping so many times a second.
    void updateDecay (int spaceMode, float stepsPerSecond);
    // The low band's decay time (to -60 dB) of a mode at the steps per second
    // its gains were computed for: the slowest part of the tail.
    static double lowBandDecaySeconds (int spaceMode) noexcept;
    // The damping shelf, designed as a shelf at the given rate.
    void updateDamping (float dampPercent, float shelfRate);

    // Audio thread: one tank step; left and right in, the output taps out.
    StereoLanes step (StereoLanes input) noexcept;

    float getGainHigh() const noexcept { return gainHigh; }
    float getGainLow() const noexcept { return gainLow; }
    float getDampCutoffHz() const noexcept { return dampCutoffHz; }
    float getDampGain() const noexcept { return dampGain; }
    std::array<float, 3> getShelfCoefficients() const noexcept { return { shelfB0, shelfB1, shelfA1 }; }

private:
    // Every position lies within the furthest offset of the tank, and the input
    // delay is 480 steps, each stretched at most so far: the memories hold no
    // more than that, so they stay in the cache (same samples as memories of
    // any larger power of two).
    static constexpr int designedInputDelaySteps = 480;
    static constexpr int tankSize = 1 << 14, tankMask = tankSize - 1;
    static constexpr int inputDelaySize = 1 << 10, inputDelayMask = inputDelaySize - 1;
    static constexpr int swapSize = 1024, swapMask = swapSize - 1;

    float loopHalfEntry (float returned, float input, float& crossoverState, float& shelfState) noexcept;
    // Inlined into each call: through the designed topology every offset is a constant.
    [[gnu::always_inline]] inline StereoLanes stepThrough (const Topology& network, int delaySteps, StereoLanes input) noexcept;
    float& tankAt (int offset) noexcept { return tank[(std::size_t) ((tankIndex + offset) & tankMask)]; }
    static_assert (furthestOffset (kMode0) * maximumStretch < tankSize);
    static_assert (designedInputDelaySteps * maximumStretch < inputDelaySize);

    std::vector<float> tank, inputDelayL, inputDelayR;
    int tankIndex = 0, inputIndexL = 0, inputIndexR = 0;
    std::array<float, swapSize> swapBufferA {}, swapBufferB {};
    int swapIndexA = 0, swapIndexB = 0;
    float crossoverState1 = 0.0f, crossoverState2 = 0.0f;
    float shelfState1 = 0.0f, shelfState2 = 0.0f;
    Topology topology = kMode0;
    int inputDelaySteps = designedInputDelaySteps;
    bool stretched = false;
    float crossoverCoefficient = 0.07557207f, crossoverFeedback = 0.9244279f;
    float gainHigh = 0.61632884f, gainLow = 0.72422749f;
    float loopLength = 13452.0f;
    static constexpr float lowDecayFactor = 1.5f;
    float dampCutoffHz = 6000.0f, dampGain = 0.063095734f;
    float shelfB0 = 0.47524056f, shelfB1 = 0.40456077f, shelfA1 = 0.1201987f;
};
} // namespace quillmere
