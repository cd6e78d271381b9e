/*
 * Turns stereo input into reverberation in a recirculating tank that runs at half the host's rate.
 * Each step() decimates two samples per channel to one, passes it through an input delay into a
 * two-part loop, diffuses it in all-passes and interpolates the output taps back to two samples.
 * Loop, diffusers and taps share one circular buffer. prepare() sizes the buffers that step()
 * indexes; updateDecay() and updateDamping() set its gains and shelf, which reset() leaves alone
 * while clearing the signal.
 */
#include "ConcertHall.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace quillmere
{
namespace
{
constexpr std::array<float, 4> pathACoefficients { 0.03583279f, 0.27204013f, 0.5720572f, 0.8271248f };
constexpr std::array<float, 4> pathBCoefficients { 0.13409014f, 0.42432487f, 0.70629215f, 0.9415031f };
constexpr float emphasis = 0.7554991f;
constexpr float outputTrim = 0.9999285f;
constexpr float crossoverCoefficient = 0.07557207f, crossoverFeedback = 0.9244279f;
// Decay and damping assume a tank rate of 24000 steps a second (a 48 kHz host).
constexpr float tankStepsPerSecond = 24000.0f;
constexpr float minusLnThousand = -6.907755f;

float tailSecondsOf (int spaceMode)
{
    return kTailSeconds[(size_t) std::clamp (spaceMode, 0, (int) kTailSeconds.size() - 1)];
}

StereoLanes lattice (StereoLanes x, float c, StereoLanes& s) noexcept
{
    const StereoLanes y = x - c * s;
    const StereoLanes out = s + c * y;
    s = y;
    return out;
}

StereoLanes allpassPath (StereoLanes x, const std::array<float, 4>& coefficients, std::array<StereoLanes, 4>& states) noexcept
{
    for (size_t k = 0; k < 4; ++k)
        x = lattice (x, coefficients[k], states[k]);
    return x;
}
} // namespace

StereoLanes ConcertHall::OutputSection::process (StereoLanes x) noexcept
{
    const StereoLanes y = b * x + state;
    state = c * x - a * y;
    return y;
}

ConcertHall::ConcertHall()
{
    reset();
}

void ConcertHall::prepare()
{
    static_assert (inputDelaySteps < inputDelaySize);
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
    decimator = {};
    interpolator = {};
    crossoverState1 = crossoverState2 = shelfState1 = shelfState2 = 0.0f;

    // A first-order low-pass, a DC blocker and the de-emphasis of the decimator's pre-emphasis.
    output = { OutputSection { -0.31268185f, 0.3502225f, 0.33709568f, {} },
               OutputSection { -0.99869186f, 1.0f, -1.0f, {} },
               OutputSection { -emphasis, 1.0f, 0.0f, {} } };
}

// Covers only what has yet to enter the tank, which may itself still ring when this is near zero.
float ConcertHall::inputMemoryPeak() const noexcept
{
    return std::max ({ peakMagnitude (inputDelayL), peakMagnitude (inputDelayR), peakMagnitude (decimator.previousSecond),
                       peakMagnitude (decimator.previousEmphasised), peakMagnitudeOfEach (decimator.paths.pathA),
                       peakMagnitudeOfEach (decimator.paths.pathB) });
}

double ConcertHall::lowBandDecaySeconds (int spaceMode) noexcept
{
    return (double) tailSecondsOf (spaceMode) * lowDecayFactor;
}

void ConcertHall::updateDecay (int spaceMode)
{
    // Needs to be at least 0.2 s: below that pow() gets a negative base and gives NaN, which
    // clamp() lets through. Above 70 s the result stays at 70.
    const float requested = tailSecondsOf (spaceMode);

    // The control law of the decay knob, normalised and back: returns the
    // requested time to a relative 3e-5, as the tuned gains expect.
    float normalised = std::clamp (std::pow ((requested - 0.2f) / 69.8f, 0.29765007f), 0.0f, 1.0f);
    if (normalised > 0.0f)
        normalised = (float) std::exp (std::log ((double) normalised) / 0.2976526618003845);
    const float seconds = normalised * 69.8f + 0.2f;

    // One pass round the loop has a gain of 0.001 to the power of loop time over decay time. The
    // root is taken because both halves of the loop apply it. A loop of 12000 steps with 2 s of
    // decay would give 0.178 a pass, 0.422 a half.
    const float h = loopLength * minusLnThousand;
    gainHigh = std::sqrt ((float) std::exp ((double) (h / (seconds * tankStepsPerSecond))));
    gainLow = std::sqrt ((float) std::exp ((double) (h / (seconds * lowDecayFactor * tankStepsPerSecond))));
}

void ConcertHall::updateDamping (float dampPercent)
{
    const float m = std::clamp (dampPercent * 0.01f, 0.0f, 1.0f);
    const float x = std::clamp (1.0f - 0.9f * m, 0.0f, 1.0f);
    // From 0 dB at no damping to -21.6 dB at full: 50 % gives x = 0.55, so -10.8 dB or 0.288.
    dampGain = std::pow (10.0f, (24.0f * x - 24.0f) / 20.0f);

    float y = std::clamp (0.9f - 0.6f * m, 0.0f, 1.0f);
    if (y > 0.0f)
        y = (float) std::exp (std::log ((double) y) / 0.5701314210891724);
    dampCutoffHz = y * 19900.0f + 100.0f;

    const auto w = (float) (1.0 / ((double) dampCutoffHz * 6.28318));
    const float bigW = w * 48000.0f;
    const float g = dampGain * bigW;
    // Bilinear transform at the tank rate, 48000 being twice its 24000. The gain is 1 at DC and
    // dampGain at the top of the band. shelfA1 has its sign turned already, so loopHalfEntry()
    // adds it.
    shelfB0 = (1.0f + g) / (1.0f + bigW);
    shelfB1 = (1.0f - g) / (1.0f + bigW);
    shelfA1 = -(1.0f - bigW) / (1.0f + bigW);
}

// Half-band filter in two all-pass paths: A takes the emphasised first sample, B the second one of
// the step before, one sample older. Their average keeps the lows, where the paths agree in phase,
// and cancels the highs, where they oppose.
StereoLanes ConcertHall::decimate (StereoLanes first, StereoLanes second) noexcept
{
    // Together with the last output section this forms an all-pass, so a change of emphasis on one
    // side only would tilt the spectrum.
    const StereoLanes u = decimator.previousSecond - emphasis * first;
    decimator.previousSecond = second;
    const StereoLanes v = decimator.previousEmphasised;
    decimator.previousEmphasised = first - emphasis * second;
    return 0.5f * (allpassPath (u, pathACoefficients, decimator.paths.pathA) + allpassPath (v, pathBCoefficients, decimator.paths.pathB));
}

void ConcertHall::interpolate (StereoLanes tankOutput, StereoLanes& first, StereoLanes& second) noexcept
{
    first = allpassPath (tankOutput, pathACoefficients, interpolator.pathA);
    second = allpassPath (tankOutput, pathBCoefficients, interpolator.pathB);
    for (auto* sample : { &first, &second })
    {
        for (auto& section : output)
            *sample = section.process (*sample);
        *sample *= outputTrim;
    }
}

// The returning loop signal split at about 300 Hz (tank rate), each band given
// its decay gain, the input added, then the damping shelf.
float ConcertHall::loopHalfEntry (float returned, float input, float& crossoverState, float& shelfState) noexcept
{
    const float low = crossoverCoefficient * returned + crossoverState;
    const float high = returned - low;
    crossoverState = crossoverFeedback * low;
    // high is what low leaves over, so equal gains would keep the spectrum as it was. The input
    // joins after the decay gains and meets only the shelf.
    const float v = gainHigh * high + gainLow * low + input;
    const float y = shelfB0 * v + shelfState;
    shelfState = shelfB1 * v + shelfA1 * y;
    return y;
}

void ConcertHall::step (float& l0, float& l1, float& r0, float& r1) noexcept
{
    const StereoLanes decimated = decimate (StereoLanes { l0, r0, 0.0f, 0.0f }, StereoLanes { l1, r1, 0.0f, 0.0f });
    const float left = decimated[0], right = decimated[1];
    inputDelayL[(size_t) inputIndexL] = left;
    inputDelayR[(size_t) inputIndexR] = right;

    const auto& loop = topology.loopOffsets;
    // The input index falls by one a step, so a sample stored n steps ago lies n slots above it.
    tankAt (loop[1]) = loopHalfEntry (tankAt (loop[0]), inputDelayL[(size_t) ((inputIndexL + inputDelaySteps) & inputDelayMask)],
                                      crossoverState1, shelfState1);
    tankAt (loop[3]) = loopHalfEntry (tankAt (loop[2]), inputDelayR[(size_t) ((inputIndexR + inputDelaySteps) & inputDelayMask)],
                                      crossoverState2, shelfState2);

    for (size_t j = 0; j < (size_t) topology.numInputDiffusers; ++j)
    {
        float& head = tankAt (topology.inputDiffuserHeads[j]);
        float& tail = tankAt (topology.inputDiffuserTails[j]);
        const float k = topology.inputDiffuserCoefficients[j];
        // The same all-pass response as in the next loop, but the line stores x - k * y: for k =
        // 0.5 and a first impulse of 1 that is 0.75, where the other form stores 1.
        const float x = head;
        const float y = k * x + tail;
        tail = y;
        head = x - k * y;
    }

    for (size_t j = 0; j < (size_t) topology.numAllpasses; ++j)
    {
        float& head = tankAt (topology.allpassHeads[j]);
        float& tail = tankAt (topology.allpassTails[j]);
        const float k = topology.allpassCoefficients[j];
        const float w = head - k * tail;
        tail = k * w + tail;
        head = w;
    }

    const auto& taps = topology.outputTaps;
    const float tapL = 0.734375f * tankAt (taps[0]) + 0.546875f * tankAt (taps[1]) - 0.34375f * tankAt (taps[2]) + 0.3125f * tankAt (taps[3]);
    const float tapR = 0.734375f * tankAt (taps[4]) + 0.546875f * tankAt (taps[5]) - 0.34375f * tankAt (taps[6]) + 0.3125f * tankAt (taps[7]);

    tankIndex = (tankIndex - 1) & tankMask;
    inputIndexL = (inputIndexL - 1) & inputDelayMask;

    // The swap delays at the tails of the two innermost all-passes hold what
    // passes there for one more step.
    float& swapA = tankAt (topology.allpassTails[4]);
    // Written at the index and read one slot above, where the previous step wrote.
    swapBufferA[(size_t) swapIndexA] = swapA;
    swapA = swapBufferA[(size_t) ((swapIndexA + 1) & swapMask)];
    float& swapB = tankAt (topology.allpassTails[9]);
    swapBufferB[(size_t) swapIndexB] = swapB;
    swapB = swapBufferB[(size_t) ((swapIndexB + 1) & swapMask)];
    swapIndexA = (swapIndexA - 1) & swapMask;
    swapIndexB = (swapIndexB - 1) & swapMask;

    StereoLanes first, second;
    interpolate (StereoLanes { tapL, tapR, 0.0f, 0.0f }, first, second);
    // The outputs replace the inputs and hold reverberation alone, so a caller that wants the dry
    // signal has to keep its own copy.
    l0 = first[0];
    r0 = first[1];
    l1 = second[0];
    r1 = second[1];

    inputIndexR = (inputIndexR - 1) & inputDelayMask;
}
} // namespace quillmere
