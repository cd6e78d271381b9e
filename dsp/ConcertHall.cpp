/*
 * Runs a stereo reverb tank in one long circular memory: its index drops by one per step, which
 * moves each stored sample one offset further, so a delay is the distance between two offsets. A
 * step delays the input, feeds left and right into the two halves of a loop whose ends feed each
 * other, diffuses the signal in place and sums the output taps. The memories are empty until
 * prepare has run, so it must come before the first step. stretchDelays, updateDecay and
 * updateDamping change offsets and coefficients without clearing anything, so held sound carries
 * on under the new values.
 */
#include "ConcertHall.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{
namespace
{
constexpr float designedCrossoverCoefficient = 0.07557207f, designedCrossoverFeedback = 0.9244279f;
constexpr float minusLnThousand = -6.907755f;

float tailSecondsOf (int spaceMode)
{
    // A mode outside the table takes its nearest end: -1 gives 2 s and 9 gives 16 s.
    return kTailSeconds[(size_t) std::clamp (spaceMode, 0, (int) kTailSeconds.size() - 1)];
}
} // namespace

ConcertHall::ConcertHall()
{
    reset();
}

void ConcertHall::prepare()
{
    tank.assign ((size_t) tankSize, 0.0f);
    inputDelayL.assign ((size_t) inputDelaySize, 0.0f);
    inputDelayR.assign ((size_t) inputDelaySize, 0.0f);
    reset();
}

void ConcertHall::reset()
{
    std::fill (tank.begin(), tank.end(), 0.0f);
    std::fill (inputDelayL.begin(), inputDelayL.end(), 0.0f);
    std::fill (inputDelayR.begin(), inputDelayR.end(), 0.0f);
    tankIndex = inputIndexL = inputIndexR = 0;
    swapBufferA.fill (0.0f);
    swapBufferB.fill (0.0f);
    swapIndexA = swapIndexB = 0;
    crossoverState1 = crossoverState2 = shelfState1 = shelfState2 = 0.0f;
}

float ConcertHall::inputMemoryPeak() const noexcept
{
    return std::max (peakMagnitude (inputDelayL), peakMagnitude (inputDelayR));
}

// Stretched delays hold the same seconds at another step rate, so the decay
// gains stay those of the designed delays at the designed rate.
void ConcertHall::stretchDelays (double factor)
{
    factor = std::clamp (factor, 0.0, maximumStretch);
    // The floor of 1 keeps a stretched offset off 0, the cell where the loop's first half is
    // written; the designed 0 itself stays 0. At the largest factor 13464 becomes 16157, still
    // inside the 16384 cells of the tank.
    const auto stretch = [factor] (int designed) { return std::max (1, (int) std::lround (designed * factor)); };
    const auto stretchEach = [&stretch] (auto& offsets, const auto& designed) {
        std::transform (designed.begin(), designed.end(), offsets.begin(), [&stretch] (int offset) { return offset == 0 ? 0 : stretch (offset); });
    };
    stretched = factor != 1.0;
    topology = kMode0;
    stretchEach (topology.inputDiffuserHeads, kMode0.inputDiffuserHeads);
    stretchEach (topology.inputDiffuserTails, kMode0.inputDiffuserTails);
    stretchEach (topology.allpassHeads, kMode0.allpassHeads);
    stretchEach (topology.allpassTails, kMode0.allpassTails);
    stretchEach (topology.outputTaps, kMode0.outputTaps);
    stretchEach (topology.loopOffsets, kMode0.loopOffsets);
    inputDelaySteps = stretch (designedInputDelaySteps);

    crossoverCoefficient = designedCrossoverCoefficient;
    crossoverFeedback = designedCrossoverFeedback;
    if (stretched)
    {
        // The same corner in Hz: the pole's time constant stretched with the delays.
        crossoverFeedback = (float) std::pow ((double) designedCrossoverFeedback, 1.0 / factor);
        // Scaled by the ratio of the two "1 - feedback" terms, so the low band keeps unity gain at
        // DC. A factor of 1.2 gives a feedback of about 0.9366 and a coefficient of about 0.0634.
        crossoverCoefficient = (float) ((double) designedCrossoverCoefficient * (1.0 - crossoverFeedback) / (1.0 - designedCrossoverFeedback));
    }
}

double ConcertHall::lowBandDecaySeconds (int spaceMode) noexcept
{
    return (double) tailSecondsOf (spaceMode) * lowDecayFactor;
}

void ConcertHall::updateDecay (int spaceMode, float stepsPerSecond)
{
    const float requested = tailSecondsOf (spaceMode);

    // The control law of the decay knob, normalised and back: returns the
    // requested time to a relative 3e-5, as the tuned gains expect.
    float normalised = std::clamp (std::pow ((requested - 0.2f) / 69.8f, 0.29765007f), 0.0f, 1.0f);
    if (normalised > 0.0f)
        normalised = (float) std::exp (std::log ((double) normalised) / 0.2976526618003845);
    const float seconds = normalised * 69.8f + 0.2f;

    // Falling by 60 dB is a factor of 1/1000, so the exponentials below are the gain due for one
    // trip round the loop. A trip passes loopHalfEntry twice, hence the square roots. With 4 s at
    // 24000 steps per second, exp (-0.968) is about 0.380 and gainHigh about 0.616.
    const float h = loopLength * minusLnThousand;
    gainHigh = std::sqrt ((float) std::exp ((double) (h / (seconds * stepsPerSecond))));
    gainLow = std::sqrt ((float) std::exp ((double) (h / (seconds * lowDecayFactor * stepsPerSecond))));
}

// More damping both deepens the shelf and lowers its corner: 0 % gives 0 dB at about 16.6 kHz, 100
// % gives -21.6 dB at about 2.5 kHz.
void ConcertHall::updateDamping (float dampPercent, float shelfRate)
{
    const float m = std::clamp (dampPercent * 0.01f, 0.0f, 1.0f);
    const float x = std::clamp (1.0f - 0.9f * m, 0.0f, 1.0f);
    dampGain = std::pow (10.0f, (24.0f * x - 24.0f) / 20.0f);

    float y = std::clamp (0.9f - 0.6f * m, 0.0f, 1.0f);
    if (y > 0.0f)
        y = (float) std::exp (std::log ((double) y) / 0.5701314210891724);
    dampCutoffHz = y * 19900.0f + 100.0f;

    const auto w = (float) (1.0 / ((double) dampCutoffHz * 6.28318));
    const float bigW = w * shelfRate;
    const float g = dampGain * bigW;
    // These give a gain of 1 at DC, (B0 + B1) / (1 - A1), and of dampGain at half the step rate,
    // (B0 - B1) / (1 + A1).
    shelfB0 = (1.0f + g) / (1.0f + bigW);
    shelfB1 = (1.0f - g) / (1.0f + bigW);
    shelfA1 = -(1.0f - bigW) / (1.0f + bigW);
}

// The returning loop signal split at about 300 Hz (tank rate), each band given
// its decay gain, the input added, then the damping shelf.
float ConcertHall::loopHalfEntry (float returned, float input, float& crossoverState, float& shelfState) noexcept
{
    const float low = crossoverCoefficient * returned + crossoverState;
    const float high = returned - low;
    crossoverState = crossoverFeedback * low;
    // The input joins after the decay gains, so a fresh sample is damped but not yet decayed.
    const float v = gainHigh * high + gainLow * low + input;
    const float y = shelfB0 * v + shelfState;
    shelfState = shelfB1 * v + shelfA1 * y;
    return y;
}

StereoLanes ConcertHall::stepThrough (const Topology& network, int delaySteps, StereoLanes input) noexcept
{
    const float left = input[0], right = input[1];
    inputDelayL[(size_t) inputIndexL] = left;
    inputDelayR[(size_t) inputIndexR] = right;

    const auto& loop = network.loopOffsets;
    // The end of the second half enters the first with the delayed left input; below, the end of
    // the first enters the second with the right.
    tankAt (loop[1]) = loopHalfEntry (tankAt (loop[0]), inputDelayL[(size_t) ((inputIndexL + delaySteps) & inputDelayMask)],
                                      crossoverState1, shelfState1);
    tankAt (loop[3]) = loopHalfEntry (tankAt (loop[2]), inputDelayR[(size_t) ((inputIndexR + delaySteps) & inputDelayMask)],
                                      crossoverState2, shelfState2);

    for (size_t j = 0; j < (size_t) network.numInputDiffusers; ++j)
    {
        float& head = tankAt (network.inputDiffuserHeads[j]);
        float& tail = tankAt (network.inputDiffuserTails[j]);
        const float k = network.inputDiffuserCoefficients[j];
        const float x = head;
        const float y = k * x + tail;
        tail = y;
        head = x - k * y;
    }

    // The all-passes nest by their offsets: 3360 to 6096 encloses 3480 to 5164, which encloses
    // 3600 to 4632, so an outer delay contains the whole inner all-pass.
    for (size_t j = 0; j < (size_t) network.numAllpasses; ++j)
    {
        float& head = tankAt (network.allpassHeads[j]);
        float& tail = tankAt (network.allpassTails[j]);
        const float k = network.allpassCoefficients[j];
        const float w = head - k * tail;
        tail = k * w + tail;
        head = w;
    }

    const auto& taps = network.outputTaps;
    const float tapL = 0.734375f * tankAt (taps[0]) + 0.546875f * tankAt (taps[1]) - 0.34375f * tankAt (taps[2]) + 0.3125f * tankAt (taps[3]);
    const float tapR = 0.734375f * tankAt (taps[4]) + 0.546875f * tankAt (taps[5]) - 0.34375f * tankAt (taps[6]) + 0.3125f * tankAt (taps[7]);

    tankIndex = (tankIndex - 1) & tankMask;
    inputIndexL = (inputIndexL - 1) & inputDelayMask;

    // The swap delays at the tails of the two innermost all-passes hold what
    // passes there for one more step.
    float& swapA = tankAt (network.allpassTails[4]);
    // With tankIndex already moved on, this is the cell the all-pass reads as its tail in the next
    // step. swapIndexA counts down, so the slot one above it was written a step ago.
    swapBufferA[(size_t) swapIndexA] = swapA;
    swapA = swapBufferA[(size_t) ((swapIndexA + 1) & swapMask)];
    float& swapB = tankAt (network.allpassTails[9]);
    swapBufferB[(size_t) swapIndexB] = swapB;
    swapB = swapBufferB[(size_t) ((swapIndexB + 1) & swapMask)];
    swapIndexA = (swapIndexA - 1) & swapMask;
    swapIndexB = (swapIndexB - 1) & swapMask;
    inputIndexR = (inputIndexR - 1) & inputDelayMask;

    return StereoLanes { tapL, tapR, 0.0f, 0.0f };
}

StereoLanes ConcertHall::step (StereoLanes input) noexcept
{
    return stretched ? stepThrough (topology, inputDelaySteps, input) : stepThrough (kMode0, designedInputDelaySteps, input);
}

} // namespace quillmere
