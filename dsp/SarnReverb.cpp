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

// The tank steps at the host's rate halved, but its gains are those of a 48 kHz host.
double SarnReverb::lowBandDecaySeconds (int spaceMode, double hostRate) noexcept
{
    return quillmere::ConcertHall::lowBandDecaySeconds (spaceMode) * ((double) tunedHostRate / hostRate);
}

StereoLanes SarnReverb::OutputSection::process (StereoLanes x) noexcept
{
    const StereoLanes y = b * x + state;
    state = c * x - a * y;
    return y;
}

void SarnReverb::prepare (int maxBlockSize)
{
    hall.prepare();
    const auto size = (size_t) juce::jmax (0, maxBlockSize) + 2;
    for (auto* staging : { &stagingInL, &stagingInR, &stagingOutL, &stagingOutR })
        staging->assign (size, 0.0f);
    reset();
}

void SarnReverb::reset()
{
    clearMemories();
    hasPending = 0;
    outputOffset = 1;
}

void SarnReverb::clearMemories()
{
    hall.reset();
    decimator = {};
    interpolator = {};
    // A first-order low-pass, a DC blocker and the de-emphasis of the decimator's pre-emphasis.
    output = { OutputSection { -0.31268185f, 0.3502225f, 0.33709568f, {} },
               OutputSection { -0.99869186f, 1.0f, -1.0f, {} },
               OutputSection { -emphasis, 1.0f, 0.0f, {} } };
    pendingInL = pendingInR = 0.0f;
    heldOutL = heldOutR = 0.0f;
}

float SarnReverb::inputMemoryPeak() const noexcept
{
    return std::max ({ hall.inputMemoryPeak(), peakMagnitude (decimator.previousSecond), peakMagnitude (decimator.previousEmphasised),
                       peakMagnitudeOfEach (decimator.paths.pathA), peakMagnitudeOfEach (decimator.paths.pathB),
                       std::abs (pendingInL), std::abs (pendingInR) });
}

void SarnReverb::updateDecay (int spaceMode)
{
    hall.updateDecay (spaceMode, tankStepsPerSecond);
}

void SarnReverb::updateDamping (float dampPercent)
{
    hall.updateDamping (dampPercent, tunedHostRate);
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
        for (auto& section : output)
            *sample = section.process (*sample);
        *sample *= outputTrim;
    }
}

void SarnReverb::stepPair (float& l0, float& l1, float& r0, float& r1) noexcept
{
    StereoLanes first, second;
    interpolate (hall.step (decimate (StereoLanes { l0, r0, 0.0f, 0.0f }, StereoLanes { l1, r1, 0.0f, 0.0f })), first, second);
    l0 = first[0];
    r0 = first[1];
    l1 = second[0];
    r1 = second[1];
}

// An odd number of samples leaves the opposite pairing, as process would.
void SarnReverb::skipSilence (int numSamples) noexcept
{
    hasPending = (hasPending + numSamples) % 2;
    outputOffset = 1 - hasPending;
}

// Audio thread. The core eats sample pairs: an odd sample left over waits for
// the next block, and one output sample is always held back, so the return is
// exactly one sample late whatever the block lengths.
void SarnReverb::process (juce::AudioBuffer<float>& bus, int startSample, int numSamples, int channels)
{
    const float* inL = bus.getReadPointer (0, startSample);
    const float* inR = bus.getReadPointer (channels >= 2 ? 1 : 0, startSample);

    int k = 0;
    if (hasPending == 1)
    {
        stagingInL[0] = pendingInL;
        stagingInR[0] = pendingInR;
        k = 1;
    }
    std::copy (inL, inL + numSamples, stagingInL.begin() + k);
    std::copy (inR, inR + numSamples, stagingInR.begin() + k);

    const int total = k + numSamples;
    const int paired = 2 * (total / 2);
    for (int q = 0; q < paired; q += 2)
    {
        const auto a = (size_t) q, b = (size_t) q + 1;
        stagingOutL[a] = stagingInL[a];
        stagingOutL[b] = stagingInL[b];
        stagingOutR[a] = stagingInR[a];
        stagingOutR[b] = stagingInR[b];
        stepPair (stagingOutL[a], stagingOutL[b], stagingOutR[a], stagingOutR[b]);
    }

    const auto writeReturn = [&] (int channel, const std::vector<float>& staged, float held) {
        float* out = bus.getWritePointer (channel, startSample);
        if (outputOffset == 1)
        {
            out[0] = held;
            std::copy (staged.begin(), staged.begin() + (numSamples - 1), out + 1);
        }
        else
        {
            std::copy (staged.begin(), staged.begin() + numSamples, out);
        }
    };
    writeReturn (0, stagingOutL, heldOutL);
    if (channels >= 2)
        writeReturn (1, stagingOutR, heldOutR);

    outputOffset = outputOffset - numSamples + paired;
    if (outputOffset == 1)
    {
        heldOutL = stagingOutL[(size_t) paired - 1];
        heldOutR = stagingOutR[(size_t) paired - 1];
    }

    hasPending = total % 2;
    if (hasPending == 1)
    {
        pendingInL = stagingInL[(size_t) paired];
        pendingInR = stagingInR[(size_t) paired];
    }
}
