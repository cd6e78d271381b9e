#include "OrvaneP1AProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

// Half-band kernels: one side of each symmetric pair, the centre tap is 0.5.
constexpr std::array<double, 16> kHighBandHalf { -0.000016, 0.000067, -0.000189, 0.000438, -0.000891, 0.001653,
                                                 -0.002862, 0.00469, -0.007364, 0.011189, -0.016631, 0.0245,
                                                 -0.036479, 0.056928, -0.101933, 0.316897 };
constexpr std::array<double, 32> kWing { -0.000005, 0.000012, -0.000025, 0.000045, -0.000075, 0.000118, -0.00018, 0.000264,
                                         -0.000377, 0.000524, -0.000713, 0.000954, -0.001255, 0.001627, -0.002082, 0.002635,
                                         -0.003301, 0.004099, -0.005051, 0.006187, -0.007542, 0.009163, -0.011119, 0.013505,
                                         -0.01647, 0.020254, -0.025272, 0.032309, -0.043056, 0.061915, -0.105047, 0.317956 };

// Valve-like: negative half-waves are compressed slightly, positive ones pass.
// Both results are computed and one is selected, as the sign of programme
// material is too random to branch on.
StereoSample saturate (StereoSample x) noexcept
{
    const StereoSample magnitude = x < 0.0 ? -x : x;
    const StereoSample compressed = x / (1.0 + 0.01 * magnitude);
    return x > 0.0 ? x : compressed;
}

// A symmetric kernel's wing over the N samples back from `newest`, plus the
// centre term. Four partial sums run side by side rather than one long chain
// of additions, which differs from the sum taken in order only by rounding.
template <size_t N, size_t Taps>
StereoSample symmetricSum (StereoSample centre, const StereoSample* newest, const std::array<double, Taps>& wing) noexcept
{
    static_assert (2 * Taps == N && Taps % 4 == 0);
    const auto at = [newest] (size_t age) { return newest[-(std::ptrdiff_t) age]; };
    std::array<StereoSample, 4> partial { centre, StereoSample {}, StereoSample {}, StereoSample {} };
    for (size_t j = 0; j < Taps; j += 4)
        for (size_t p = 0; p < 4; ++p)
            partial[p] += wing[j + p] * (at (j + p) + at (N - 1 - j - p));
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}
} // namespace

void OrvaneP1AProcessor::Section::set (double g, double k, double mix0, double mix1, double mix2) noexcept
{
    a1 = 1.0 / (g * (g + k) + 1.0);
    a2 = g * a1;
    a3 = g * a2;
    m0 = mix0;
    m1 = mix1;
    m2 = mix2;
}

StereoSample OrvaneP1AProcessor::Section::process (StereoSample s) noexcept
{
    const StereoSample d = s - ic2;
    const StereoSample bp = a1 * ic1 + a2 * d;
    const StereoSample lp = ic2 + a2 * ic1 + a3 * d;
    ic1 = 2.0 * bp - ic1;
    ic2 = 2.0 * lp - ic2;
    return m0 * s + m1 * bp + m2 * lp;
}

void OrvaneP1AProcessor::applyProgramSettings()
{
    lfBoost = 0.5;
    lfAtten = 0.0;
    hfBoost = 0.0;
    hfAtten = 0.4;
    outputTrim = 0.5;
    lfFreqIndex = 0;
    hfFreqIndex = 0;
    hfAttenFreqIndex = 1;
    // The saturation was voiced at twice a 44.1 or 48 kHz host's rate; a host
    // at 88.2 kHz or more already reaches that rate.
    oversample = sampleRate < 88200.0;
    coeffsDirty = true;
}

void OrvaneP1AProcessor::rebuildCoeffs()
{
    static constexpr std::array<double, 4> kLFFreqA { 420, 900, 1750, 2750 };
    static constexpr std::array<double, 4> kLFFreqB { 1450, 2600, 6075, 10000 };
    static constexpr std::array<int, 7> kHFFreqHz { 2963, 3995, 5012, 7994, 10032, 12061, 2963 };
    static constexpr std::array<double, 3> kHAFreqHz { 2000, 4000, 7000 };

    const double fs = sampleRate;
    const auto lfIndex = (size_t) std::clamp (lfFreqIndex, 0, (int) kLFFreqA.size() - 1);
    const auto hfIndex = (size_t) std::clamp (hfFreqIndex, 0, (int) kHFFreqHz.size() - 1);
    const auto haIndex = (size_t) std::clamp (hfAttenFreqIndex, 0, (int) kHAFreqHz.size() - 1);

    const double e = std::pow (lfBoost, 1.5);
    const double boostG = std::tan (kLFFreqA[lfIndex] * (2.0 - e) * pi / fs);
    const double boostK = 1.0 / ((2.0 - e) * 0.05);
    const double cutG = std::tan (kLFFreqB[lfIndex] * pi / fs);

    // The bell runs at twice the rate.
    const double bellG = std::tan (kHFFreqHz[hfIndex] * 0.5 * pi / fs);
    double hb = std::pow (10.0, hfBoost * 10.0 * 2.2 * 0.44000000000000006 / 40.0);
    if (! (hb > 0.0))
        hb = 0.000001;
    const double bellK = 1.0 / (0.4 * hb);

    double d = std::pow (10.0, hfAtten * -20.0 / 40.0);
    double sqrtD = std::sqrt (d);
    if (! (sqrtD > 0.0))
        sqrtD = 0.1;
    const double shelfG = std::tan (pi * kHAFreqHz[haIndex] / fs) * sqrtD;
    const double shelfK = 2.380952380952381;
    if (! (d > 0.0))
        d = 0.000001;

    // 15 kHz for the host rate, although the section runs at twice it. Below a
    // 30 kHz host rate that angle passes pi/2 and the tangent turns negative,
    // which makes the section unstable: it is held just short of pi/2 instead.
    const double antiImagingG = std::tan (std::min (47123.8898038469 / fs, 1.56));
    const double dcG = std::tan (6.283185307179586 / fs);

    lowBoost.set (boostG, boostK, 0, 0, 1);
    boostGain = e * 3.9810717055349727;
    lowCut.set (cutG, 8.333333333333334, 0, 0, 1);
    attenGain = lfAtten;
    highBell.set (bellG, bellK, 1, (hb * hb - 1.0) * bellK, 0);
    highShelfCut.set (shelfG, shelfK, d * d, (1.0 - d) * shelfK * d, 1.0 - d * d);
    antiImaging.set (antiImagingG, 1.4144271570014144, 0, 0, 1);
    dcBlocker.set (dcG, 1.6666666666666667, 1, -1.6666666666666667, -1);

    outputGain = std::pow (10.0, (outputTrim * 24.0 - 12.0) / 20.0);
    coeffsDirty = false;
}

void OrvaneP1AProcessor::resetState()
{
    for (auto* section : { &lowBoost, &lowCut, &highBell, &highShelfCut, &antiImaging, &dcBlocker })
        section->ic1 = section->ic2 = StereoSample {};
    highBandEven.clear();
    highBandOdd.clear();
    interpolator.clear();
    decimatorEven.clear();
    decimatorOdd.clear();
}

float OrvaneP1AProcessor::memoryPeak() const noexcept
{
    float peak = std::max ({ highBandEven.memoryPeak(), highBandOdd.memoryPeak(), interpolator.memoryPeak(),
                             decimatorEven.memoryPeak(), decimatorOdd.memoryPeak() });
    for (const auto* section : { &lowBoost, &lowCut, &highBell, &highShelfCut, &antiImaging, &dcBlocker })
        peak = std::max ({ peak, peakMagnitude (section->ic1), peakMagnitude (section->ic2) });
    return peak;
}

// One stage at a time over the chunk. The high bell runs zero-stuffed at twice
// the rate and is band-limited, then decimated by evaluating the half-band
// only at the output phase; the saturation is interpolated to twice the rate
// the same way and decimated back.
void OrvaneP1AProcessor::processChunk (double* left, double* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const StereoSample x { left[i], right[i] };
        const StereoSample low = x + boostGain * lowBoost.process (x) - attenGain * lowCut.process (x);
        highBandOdd[i] = antiImaging.process (highBell.process (low));
        highBandEven[i] = antiImaging.process (highBell.process (StereoSample {}));
    }

    // The band-limited output at frame i reads the bell's samples up to frame i - 1.
    for (int i = 0; i < numSamples; ++i)
        interpolator[i] = 2.0 * symmetricSum<32> (0.5 * highBandOdd.newest (i - 1)[-15], highBandEven.newest (i - 1), kHighBandHalf);
    for (int i = 0; i < numSamples; ++i)
        interpolator[i] = dcBlocker.process (highShelfCut.process (interpolator[i]));
    highBandOdd.advance (numSamples);
    highBandEven.advance (numSamples);

    if (! oversample)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const StereoSample y = saturate (interpolator[i]) * outputGain;
            left[i] = y[0];
            right[i] = y[1];
        }
        return;
    }

    // Up: the stuffed zero's phase reduces to the centre tap, half a sample 31 back.
    for (int i = 0; i < numSamples; ++i)
    {
        decimatorEven[i] = saturate (2.0 * symmetricSum<64> (StereoSample {}, interpolator.newest (i), kWing));
        decimatorOdd[i] = saturate (2.0 * (0.5 * interpolator.newest (i)[-31]));
    }
    interpolator.advance (numSamples);

    // Down: only the phase that is kept is computed.
    for (int i = 0; i < numSamples; ++i)
    {
        const StereoSample y = symmetricSum<64> (0.5 * decimatorOdd.newest (i - 1)[-31], decimatorEven.newest (i), kWing) * outputGain;
        left[i] = y[0];
        right[i] = y[1];
    }
    decimatorEven.advance (numSamples);
    decimatorOdd.advance (numSamples);
}

void OrvaneP1AProcessor::processBlock (double* left, double* right, int numSamples)
{
    if (coeffsDirty)
        rebuildCoeffs();

    for (int start = 0; start < numSamples; start += (int) chunk)
        processChunk (left + start, right + start, std::min ((int) chunk, numSamples - start));
}
