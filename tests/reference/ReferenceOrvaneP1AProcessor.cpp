/*
 * Runs a stereo equaliser and a saturation stage one sample at a time. processBlock rebuilds the
 * coefficients if coeffsDirty is set, then takes the left array and after it the right one through
 * processSample. There the low boost and cut work in parallel on the input, processSampleHF
 * applies the bell, the shelf cut and the DC blocker, and the saturation and output gain come
 * last. Both channels get the same coefficients but keep their own filter states and FIR
 * histories, which carry over from block to block.
 */
#include "ReferenceOrvaneP1AProcessor.h"

#include <algorithm>
#include <cmath>

namespace reference
{
namespace
{
constexpr double pi = 3.141592653589793;

// Half-band kernels: one side of each symmetric pair, the centre tap is 0.5.
constexpr std::array<double, 16> kHighBandHalf { -0.000016, 0.000067, -0.000189, 0.000438, -0.000891, 0.001653,
                                                 -0.002862, 0.00469, -0.007364, 0.011189, -0.016631, 0.0245,
                                                 -0.036479, 0.056928, -0.101933, 0.316897 };
// Taps of the 127-tap half-band in firTick: entry j weighs the samples at 2j and 126 - 2j, so the
// last entry sits on either side of the centre at 63. The remaining taps of a half-band are zero
// and are not computed.
constexpr std::array<double, 32> kWing { -0.000005, 0.000012, -0.000025, 0.000045, -0.000075, 0.000118, -0.00018, 0.000264,
                                         -0.000377, 0.000524, -0.000713, 0.000954, -0.001255, 0.001627, -0.002082, 0.002635,
                                         -0.003301, 0.004099, -0.005051, 0.006187, -0.007542, 0.009163, -0.011119, 0.013505,
                                         -0.01647, 0.020254, -0.025272, 0.032309, -0.043056, 0.061915, -0.105047, 0.317956 };

// Every older sample moves back by one.
template <size_t N>
void shiftIn (std::array<double, N>& history, double x) noexcept
{
    // Copies from the end backwards because source and destination overlap; a forward copy would
    // spread the first sample over the whole history.
    std::copy_backward (history.begin(), history.end() - 1, history.end());
    history[0] = x;
}

// Valve-like: negative half-waves are compressed slightly, positive ones pass.
double saturate (double x) noexcept
{
    // An input of -1 becomes -1 / 1.01, about -0.990, while +1 stays 1.
    return x > 0.0 ? x : x / (1.0 + 0.01 * std::abs (x));
}
} // namespace

// Here g is the tangent of pi times frequency over rate, and k is the damping, 1/Q. The mix weighs
// input, band-pass and low-pass: 0, 0, 1 is a low-pass and 1, -k, -1 a high-pass. The states are
// left alone, so a rebuild does not interrupt the sound.
void OrvaneP1AProcessor::Section::set (double g, double k, double mix0, double mix1, double mix2) noexcept
{
    a1 = 1.0 / (g * (g + k) + 1.0);
    a2 = g * a1;
    a3 = g * a2;
    m0 = mix0;
    m1 = mix1;
    m2 = mix2;
}

double OrvaneP1AProcessor::Section::process (double s) noexcept
{
    const double d = s - ic2;
    const double bp = a1 * ic1 + a2 * d;
    const double lp = ic2 + a2 * ic1 + a3 * d;
    // Both outputs are worked out from the old states before either state is updated.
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
    oversample = true;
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

    // With lfBoost 0.5, e is 0.354: the boost low-pass sits at 420 * 1.646 = 691 Hz and boostGain
    // is 1.41. With no low cut the gain at DC is then 2.41, about 7.6 dB.
    const double e = std::pow (lfBoost, 1.5);
    const double boostG = std::tan (kLFFreqA[lfIndex] * (2.0 - e) * pi / fs);
    const double boostK = 1.0 / ((2.0 - e) * 0.05);
    const double cutG = std::tan (kLFFreqB[lfIndex] * pi / fs);

    // The bell runs at twice the rate.
    const double bellG = std::tan (kHFFreqHz[hfIndex] * 0.5 * pi / fs);
    double hb = std::pow (10.0, hfBoost * 10.0 * 2.2 * 0.44000000000000006 / 40.0);
    // Written as a negated comparison so that NaN is replaced as well as zero.
    if (! (hb > 0.0))
        hb = 0.000001;
    const double bellK = 1.0 / (0.4 * hb);

    // hfAtten 0.4 gives d = 0.631. The shelf mix below passes lows at 1 and highs at d * d =
    // 0.398, which is -8 dB.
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

    for (auto* channel : { &leftChannel, &rightChannel })
    {
        channel->lowBoost.set (boostG, boostK, 0, 0, 1);
        channel->boostGain = e * 3.9810717055349727;
        channel->lowCut.set (cutG, 8.333333333333334, 0, 0, 1);
        channel->attenGain = lfAtten;
        // The band-pass peaks at 1 / bellK, so the gain at the centre is hb * hb; with hfBoost 0
        // the band weight is zero and the bell passes its input unchanged.
        channel->highBell.set (bellG, bellK, 1, (hb * hb - 1.0) * bellK, 0);
        channel->highShelfCut.set (shelfG, shelfK, d * d, (1.0 - d) * shelfK * d, 1.0 - d * d);
        channel->antiImaging.set (antiImagingG, 1.4144271570014144, 0, 0, 1);
        channel->dcBlocker.set (dcG, 1.6666666666666667, 1, -1.6666666666666667, -1);
    }

    // Trim 0 to 1 maps to -12 to +12 dB.
    outputGain = std::pow (10.0, (outputTrim * 24.0 - 12.0) / 20.0);
    coeffsDirty = false;
}

void OrvaneP1AProcessor::resetState()
{
    for (auto* channel : { &leftChannel, &rightChannel })
        for (auto* section : { &channel->lowBoost, &channel->lowCut, &channel->highBell,
                               &channel->highShelfCut, &channel->antiImaging, &channel->dcBlocker })
            section->ic1 = section->ic2 = 0.0;
    highBandL.fill (0.0);
    highBandR.fill (0.0);
    for (auto* history : { &interpolatorL, &interpolatorR, &decimatorL, &decimatorR })
        history->fill (0.0);
}

double OrvaneP1AProcessor::firTick (SaturationHistory& history, double x) noexcept
{
    shiftIn (history, x);
    double sum = 0.5 * history[63];
    for (size_t j = 0; j < kWing.size(); ++j)
        sum += kWing[j] * (history[2 * j] + history[126 - 2 * j]);
    return sum;
}

// The high bell zero-stuffed to twice the rate, band-limited, then decimated
// by evaluating the half-band only at the output phase.
double OrvaneP1AProcessor::processSampleHF (Channel& channel, double x, HighBandHistory& history) noexcept
{
    const double ya = channel.highBell.process (x);
    // The stuffed zero must pass through the same section straight after the real sample, as its
    // states advance at twice the rate.
    const double yb = channel.highBell.process (0.0);
    const double za = channel.antiImaging.process (ya);
    const double zb = channel.antiImaging.process (yb);

    // Summed before the new pair is shifted in, so the centre tap falls on the za of 16 calls ago:
    // the high band is 16 host samples late.
    double sum = 0.5 * history[31];
    for (size_t k = 0; k < kHighBandHalf.size(); ++k)
        sum += kHighBandHalf[k] * (history[2 * k] + history[62 - 2 * k]);
    // Makes up for the half of the level lost to zero-stuffing.
    const double y = 2.0 * sum;

    shiftIn (history, za);
    shiftIn (history, zb);
    return channel.dcBlocker.process (channel.highShelfCut.process (y));
}

double OrvaneP1AProcessor::processSample (Channel& channel, double x, HighBandHistory& highBand,
                                          SaturationHistory& interpolator, SaturationHistory& decimator) const noexcept
{
    const double low = x + channel.boostGain * channel.lowBoost.process (x) - channel.attenGain * channel.lowCut.process (x);
    const double high = processSampleHF (channel, low, highBand);

    double result = saturate (high);
    if (oversample)
    {
        // Two passes per input sample, the real one and a stuffed zero. Only the first decimator
        // output is kept, so b is just shifted in without a sum. The two filters together delay by
        // 63 host samples; with oversample off there is no such delay and neither history moves.
        const double a = saturate (2.0 * firTick (interpolator, high));
        result = firTick (decimator, a);
        const double b = saturate (2.0 * firTick (interpolator, 0.0));
        shiftIn (decimator, b);
    }
    return result * outputGain;
}

void OrvaneP1AProcessor::processBlock (double* left, double* right, int numSamples)
{
    if (coeffsDirty)
        rebuildCoeffs();

    for (int i = 0; i < numSamples; ++i)
        left[i] = processSample (leftChannel, left[i], highBandL, interpolatorL, decimatorL);
    for (int i = 0; i < numSamples; ++i)
        right[i] = processSample (rightChannel, right[i], highBandR, interpolatorR, decimatorR);
}
} // namespace reference
