#include "SarnReverb.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::array<float, 4> pathACoefficients { 0.03583279f, 0.27204013f, 0.5720572f, 0.8271248f };
constexpr std::array<float, 4> pathBCoefficients { 0.13409014f, 0.42432487f, 0.70629215f, 0.9415031f };
constexpr float emphasis = 0.7554991f;
constexpr float outputTrim = 0.9999285f;

// The output's first-order low-pass as designed for a 48 kHz host.
constexpr float lowPassA = -0.31268185f, lowPassB = 0.3502225f, lowPassC = 0.33709568f;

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

StereoLanes SarnReverb::HalfBand::decimate (StereoLanes first, StereoLanes second) noexcept
{
    const StereoLanes delayed = previousSecond;
    previousSecond = second;
    return 0.5f * (allpassPath (first, pathACoefficients, decimator.pathA) + allpassPath (delayed, pathBCoefficients, decimator.pathB));
}

void SarnReverb::HalfBand::interpolate (StereoLanes x, StereoLanes& first, StereoLanes& second) noexcept
{
    first = allpassPath (x, pathACoefficients, interpolator.pathA);
    second = allpassPath (x, pathBCoefficients, interpolator.pathB);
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
}

float SarnReverb::inputMemoryPeak() const noexcept
{
    float peak = std::max ({ hall.inputMemoryPeak(), peakMagnitude (decimator.previousSecond), peakMagnitude (decimator.previousEmphasised),
                             peakMagnitudeOfEach (decimator.paths.pathA), peakMagnitudeOfEach (decimator.paths.pathB) });
    for (const auto& stage : halfBands)
        peak = std::max ({ peak, peakMagnitude (stage.previousSecond), peakMagnitudeOfEach (stage.decimator.pathA),
                           peakMagnitudeOfEach (stage.decimator.pathB) });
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
    return 0.5f * (allpassPath (u, pathACoefficients, decimator.paths.pathA) + allpassPath (v, pathBCoefficients, decimator.paths.pathB));
}

void SarnReverb::interpolate (StereoLanes tankOutput, StereoLanes& first, StereoLanes& second) noexcept
{
    first = allpassPath (tankOutput, pathACoefficients, interpolator.pathA);
    second = allpassPath (tankOutput, pathBCoefficients, interpolator.pathB);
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
// a pair, one tank step, doubled back up.
void SarnReverb::stepGroup() noexcept
{
    if (groupSize == 1)
    {
        returned[0] = dcBlocker.process (hall.step (pendingIn[0])) * outputTrim;
        return;
    }

    work = pendingIn;
    const int outer = plan.halvings - 1;
    for (int stage = 0; stage < outer; ++stage)
    {
        auto& halfBand = halfBands[(size_t) stage];
        const int halved = groupSize >> (stage + 1);
        for (int j = 0; j < halved; ++j)
            work[(size_t) j] = halfBand.decimate (work[(size_t) (2 * j)], work[(size_t) (2 * j + 1)]);
    }

    work[0] = stepPair (work[0], work[1], work[1]);

    for (int stage = outer - 1; stage >= 0; --stage)
    {
        auto& halfBand = halfBands[(size_t) stage];
        for (int j = (groupSize >> (stage + 1)) - 1; j >= 0; --j)
            halfBand.interpolate (work[(size_t) j], work[(size_t) (2 * j)], work[(size_t) (2 * j + 1)]);
    }
    returned = work;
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
