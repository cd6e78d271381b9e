#include "SarnReverb.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float emphasis = 0.7554991f;
constexpr float outputTrim = 0.9999285f;

// The output's first-order low-pass as designed for a 48 kHz host.
constexpr float lowPassA = -0.31268185f, lowPassB = 0.3502225f, lowPassC = 0.33709568f;

// Each section's coefficient for path A in lanes 0 and 1, for path B in lanes
// 2 and 3: the emphasised pair's half-band, over 106 dB down from 0.3 of its
// input rate, and a plain one over 62 dB down from 0.375.
const std::array<StereoLanes, 4> pairCoefficients { StereoLanes { 0.03583279f, 0.03583279f, 0.13409014f, 0.13409014f },
                                                    StereoLanes { 0.27204013f, 0.27204013f, 0.42432487f, 0.42432487f },
                                                    StereoLanes { 0.5720572f, 0.5720572f, 0.70629215f, 0.70629215f },
                                                    StereoLanes { 0.8271248f, 0.8271248f, 0.9415031f, 0.9415031f } };
const std::array<StereoLanes, 1> plainCoefficients { StereoLanes { 0.13803f, 0.13803f, 0.58469f, 0.58469f } };

// Left and right of a in lanes 0 and 1, of b in lanes 2 and 3 (a shuffle both GCC
// and clang know).
StereoLanes side (StereoLanes a, StereoLanes b) noexcept
{
    return __builtin_shufflevector (a, b, 0, 1, 4, 5);
}

StereoLanes upperLanes (StereoLanes x) noexcept
{
    return __builtin_shufflevector (x, x, 2, 3, 2, 3);
}

// Path A plus path B in lanes 0 and 1; the other two lanes are never read.
StereoLanes pathsSummed (StereoLanes x) noexcept
{
    return x + upperLanes (x);
}

bool keepsTheDesign (double tankRate) noexcept
{
    return tankRate == (double) SarnReverb::tankStepsPerSecond || tankRate == 22050.0;
}
} // namespace

SarnReverb::RatePlan SarnReverb::RatePlan::forHostRate (double hostRate) noexcept
{
    const double fastest = (double) tankStepsPerSecond * quillmere::ConcertHall::maximumStretch;
    int halvings = 0;
    while (halvings < maximumHalvings && hostRate / (double) (1 << halvings) > fastest)
        ++halvings;
    const double tankRate = hostRate / (double) (1 << halvings);
    return { halvings, tankRate, keepsTheDesign (tankRate) ? 1.0 : tankRate / (double) tankStepsPerSecond };
}

// The gains are those of the designed delays stepping 24,000 times a second;
// a tank that keeps its design but steps at another rate stretches its decay.
double SarnReverb::lowBandDecaySeconds (int spaceMode, double hostRate) noexcept
{
    const auto rate = RatePlan::forHostRate (hostRate);
    return quillmere::ConcertHall::lowBandDecaySeconds (spaceMode) * (double) tankStepsPerSecond * rate.stretch / rate.tankRate;
}

StereoLanes SarnReverb::OutputSection::process (StereoLanes x) noexcept
{
    const StereoLanes y = b * x + state;
    state = c * x - a * y;
    return y;
}

// First-order lattice all-pass sections, in order, on both paths.
template <size_t Sections>
StereoLanes SarnReverb::Polyphase<Sections>::run (StereoLanes x, const std::array<StereoLanes, Sections>& coefficients) noexcept
{
    for (size_t k = 0; k < Sections; ++k)
    {
        const StereoLanes c = coefficients[k];
        const StereoLanes y = x - c * states[k];
        x = states[k] + c * y;
        states[k] = y;
    }
    return x;
}

StereoLanes SarnReverb::HalfBand::decimate (StereoLanes first, StereoLanes second) noexcept
{
    const StereoLanes delayed = previousSecond;
    previousSecond = second;
    return 0.5f * pathsSummed (decimator.run (side (first, delayed), plainCoefficients));
}

void SarnReverb::HalfBand::interpolate (StereoLanes x, StereoLanes& first, StereoLanes& second) noexcept
{
    first = interpolator.run (side (x, x), plainCoefficients);
    second = upperLanes (first);
}

SarnReverb::SarnReverb()
{
    applyPlan();
    reset();
}

void SarnReverb::prepare (double hostRate)
{
    plan = RatePlan::forHostRate (hostRate);
    hall.prepare();
    applyPlan();
    reset();
}

// The output's low-pass keeps its corner in Hz at the rate of the tank's pairs.
void SarnReverb::applyPlan()
{
    groupSize = 1 << plan.halvings;
    hall.stretchDelays (plan.stretch);

    lowPass = OutputSection { lowPassA, lowPassB, lowPassC, {} };
    if (plan.stretch != 1.0)
    {
        const double pairRate = 2.0 * plan.tankRate;
        const double designedPole = -(double) lowPassA;
        const double designedAngle = std::atan ((1.0 - designedPole) / (1.0 + designedPole));
        const double k = std::tan (std::min (designedAngle * (double) tunedHostRate / pairRate, 1.5));
        const double pole = (1.0 - k) / (1.0 + k);
        const double zeroRatio = (double) lowPassC / (double) lowPassB;
        const double b = (1.0 - pole) / (1.0 + zeroRatio);
        lowPass = OutputSection { (float) -pole, (float) b, (float) (zeroRatio * b), {} };
    }
    dcBlocker = OutputSection { -0.99869186f, 1.0f, -1.0f, {} };
    deEmphasis = OutputSection { -emphasis, 1.0f, 0.0f, {} };
}

void SarnReverb::reset()
{
    clearMemories();
    groupPosition = 0;
}

void SarnReverb::clearMemories()
{
    hall.reset();
    halfBands = {};
    decimator = {};
    interpolator = {};
    for (auto* section : { &lowPass, &dcBlocker, &deEmphasis })
        section->state = StereoLanes {};
    pendingIn = {};
    returned = {};
    heldPair = {};
}

float SarnReverb::inputMemoryPeak() const noexcept
{
    float peak = std::max ({ hall.inputMemoryPeak(), peakMagnitude (decimator.previousSecond), peakMagnitude (decimator.previousEmphasised),
                             peakMagnitudeOfEach (decimator.paths.states) });
    for (const auto& stage : halfBands)
        peak = std::max ({ peak, peakMagnitude (stage.previousSecond), peakMagnitudeOfEach (stage.decimator.states) });
    for (int i = 0; i < groupPosition; ++i)
        peak = std::max (peak, peakMagnitude (pendingIn[(size_t) i]));
    return peak;
}

void SarnReverb::updateDecay (int spaceMode)
{
    hall.updateDecay (spaceMode, tankStepsPerSecond);
}

// The bilinear shelf at the rate of the tank's pairs.
void SarnReverb::updateDamping (float dampPercent)
{
    hall.updateDamping (dampPercent, plan.stretch == 1.0 ? tunedHostRate : (float) (2.0 * plan.tankRate));
}

StereoLanes SarnReverb::decimate (StereoLanes first, StereoLanes second) noexcept
{
    const StereoLanes u = decimator.previousSecond - emphasis * first;
    decimator.previousSecond = second;
    const StereoLanes v = decimator.previousEmphasised;
    decimator.previousEmphasised = first - emphasis * second;
    return 0.5f * pathsSummed (decimator.paths.run (side (u, v), pairCoefficients));
}

void SarnReverb::interpolate (StereoLanes tankOutput, StereoLanes& first, StereoLanes& second) noexcept
{
    first = interpolator.run (side (tankOutput, tankOutput), pairCoefficients);
    second = upperLanes (first);
    for (auto* sample : { &first, &second })
    {
        for (auto* section : { &lowPass, &dcBlocker, &deEmphasis })
            *sample = section->process (*sample);
        *sample *= outputTrim;
    }
}

StereoLanes SarnReverb::stepPair (StereoLanes first, StereoLanes second, StereoLanes& secondOut) noexcept
{
    StereoLanes firstOut;
    interpolate (hall.step (decimate (first, second)), firstOut, secondOut);
    return firstOut;
}

void SarnReverb::stepPair (float& l0, float& l1, float& r0, float& r1) noexcept
{
    StereoLanes second;
    const StereoLanes first = stepPair (StereoLanes { l0, r0, 0.0f, 0.0f }, StereoLanes { l1, r1, 0.0f, 0.0f }, second);
    l0 = first[0];
    r0 = first[1];
    l1 = second[0];
    r1 = second[1];
}

// A whole group in pendingIn becomes a whole group in returned: halved down to
// a pair, one tank step, doubled back up, in place.
template <int Halvings>
void SarnReverb::stepGroupOf() noexcept
{
    if constexpr (Halvings == 0)
    {
        returned[0] = dcBlocker.process (hall.step (pendingIn[0])) * outputTrim;
    }
    else
    {
        constexpr int group = 1 << Halvings;
        for (int stage = 0; stage < Halvings - 1; ++stage)
        {
            auto& halfBand = halfBands[(size_t) stage];
            for (int j = 0; j < group >> (stage + 1); ++j)
                pendingIn[(size_t) j] = halfBand.decimate (pendingIn[(size_t) (2 * j)], pendingIn[(size_t) (2 * j + 1)]);
        }

        if constexpr (Halvings == 1)
        {
            returned[0] = stepPair (pendingIn[0], pendingIn[1], returned[1]);
        }
        else
        {
            // The previous step's pair is doubled up while this one is computed.
            // Each interpolator takes its samples earliest first, as they were made:
            // fed a later one before an earlier, it images what it doubles.
            returned[0] = heldPair[0];
            returned[1] = heldPair[1];
            for (int stage = Halvings - 2; stage >= 0; --stage)
            {
                auto& halfBand = halfBands[(size_t) stage];
                const int count = group >> (stage + 1);
                std::array<StereoLanes, (size_t) (group / 2)> lower;
                std::copy_n (returned.begin(), (size_t) count, lower.begin());
                for (int j = 0; j < count; ++j)
                    halfBand.interpolate (lower[(size_t) j], returned[(size_t) (2 * j)], returned[(size_t) (2 * j + 1)]);
            }
            heldPair[0] = stepPair (pendingIn[0], pendingIn[1], heldPair[1]);
        }
    }
}

void SarnReverb::stepGroup() noexcept
{
    static_assert (maximumHalvings == 5);
    switch (plan.halvings)
    {
        case 0: stepGroupOf<0>(); break;
        case 1: stepGroupOf<1>(); break;
        case 2: stepGroupOf<2>(); break;
        case 3: stepGroupOf<3>(); break;
        case 4: stepGroupOf<4>(); break;
        default: stepGroupOf<5>(); break;
    }
}

// A group part-filled at the end of a block waits for the next.
void SarnReverb::skipSilence (int numSamples) noexcept
{
    groupPosition = (groupPosition + numSamples) & (groupSize - 1);
}

// Audio thread. The tank eats whole groups, and the return lags by one group
// less one sample: the last sample of a group comes back at once.
void SarnReverb::process (juce::AudioBuffer<float>& bus, int startSample, int numSamples, int channels)
{
    const float* inL = bus.getReadPointer (0, startSample);
    const float* inR = bus.getReadPointer (channels >= 2 ? 1 : 0, startSample);
    float* outL = bus.getWritePointer (0, startSample);
    float* outR = channels >= 2 ? bus.getWritePointer (1, startSample) : nullptr;

    const int last = groupSize - 1;
    for (int i = 0; i < numSamples; ++i)
    {
        pendingIn[(size_t) groupPosition] = StereoLanes { inL[i], inR[i], 0.0f, 0.0f };
        if (groupPosition == last)
            stepGroup();
        groupPosition = (groupPosition + 1) & last;
        const StereoLanes out = returned[(size_t) groupPosition];
        outL[i] = out[0];
        if (outR != nullptr)
            outR[i] = out[1];
    }
}
