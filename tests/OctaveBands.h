#pragma once

// A room's response measured as acoustics measures it, in octave bands: each
// band through a Butterworth band-pass (fourth-order high-pass at fc/sqrt 2,
// fourth-order low-pass at fc*sqrt 2), its decay time T30 from Schroeder's
// backward-integrated energy curve, its level as energy in decibels.
// Plain C++, so that the hosts' tests, which link no JUCE, measure alike.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace octave_bands
{
using Stereo = std::vector<std::vector<double>>;

// One second-order section of the bilinear transform, its corner prewarped,
// in double precision so that a 63 Hz band at 384 kHz stays accurate.
class Section
{
public:
    static Section lowPass (double cornerHz, double q, double sampleRate) { return design (cornerHz, q, sampleRate, false); }
    static Section highPass (double cornerHz, double q, double sampleRate) { return design (cornerHz, q, sampleRate, true); }

    double process (double x) noexcept
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

private:
    static Section design (double cornerHz, double q, double sampleRate, bool high)
    {
        const double w = 2.0 * 3.141592653589793 * cornerHz / sampleRate;
        const double alpha = std::sin (w) / (2.0 * q), cosW = std::cos (w), a0 = 1.0 + alpha;
        Section s;
        s.b0 = s.b2 = (high ? 1.0 + cosW : 1.0 - cosW) / (2.0 * a0);
        s.b1 = (high ? -(1.0 + cosW) : 1.0 - cosW) / a0;
        s.a1 = -2.0 * cosW / a0;
        s.a2 = (1.0 - alpha) / a0;
        return s;
    }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
};

// The octave band centred on centreHz.
inline std::vector<double> bandPassed (const std::vector<double>& signal, double centreHz, double sampleRate)
{
    constexpr double butterworthQ[] { 0.54119610014619701, 1.3065629648763766 };
    const double lowerHz = centreHz / std::sqrt (2.0), upperHz = centreHz * std::sqrt (2.0);
    std::array<Section, 4> sections { Section::highPass (lowerHz, butterworthQ[0], sampleRate),
                                      Section::highPass (lowerHz, butterworthQ[1], sampleRate),
                                      Section::lowPass (upperHz, butterworthQ[0], sampleRate),
                                      Section::lowPass (upperHz, butterworthQ[1], sampleRate) };
    std::vector<double> out (signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
    {
        double x = signal[i];
        for (auto& section : sections)
            x = section.process (x);
        out[i] = x;
    }
    return out;
}

// The energy of the band, sample by sample, summed over the channels.
inline std::vector<double> bandEnergy (const Stereo& channels, double centreHz, double sampleRate)
{
    std::vector<double> energy (channels.empty() ? 0 : channels.front().size(), 0.0);
    for (const auto& channel : channels)
    {
        const auto band = bandPassed (channel, centreHz, sampleRate);
        for (size_t i = 0; i < energy.size(); ++i)
            energy[i] += band[i] * band[i];
    }
    return energy;
}

// Seconds to fall by 60 dB at the rate of a least-squares line through the
// Schroeder curve between -5 and -35 dB. The response must have been followed
// well below -35 dB, or the curve bends down at its end; NaN if it never gets there.
inline double t30Seconds (const std::vector<double>& energy, double sampleRate)
{
    std::vector<double> remaining (energy.size() + 1, 0.0);
    for (size_t i = energy.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + energy[i];
    if (! (remaining[0] > 0.0))
        return std::numeric_limits<double>::quiet_NaN();

    double n = 0, sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
    bool reachedEnd = false;
    for (size_t i = 0; i < energy.size(); ++i)
    {
        const double level = 10.0 * std::log10 (remaining[i] / remaining[0]);
        if (level > -5.0)
            continue;
        if (level < -35.0)
        {
            reachedEnd = true;
            break;
        }
        const double t = (double) i / sampleRate;
        n += 1;
        sumT += t;
        sumL += level;
        sumTT += t * t;
        sumTL += t * level;
    }
    const double slopeDbPerSecond = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);
    return reachedEnd && n > 2 ? -60.0 / slopeDbPerSecond : std::numeric_limits<double>::quiet_NaN();
}

// A click into both inputs of processBlock (float* left, float* right, int frames,
// in place), after the given silence, which the response leaves out (time for
// settings to settle); followed until the output's last tenth of a second lies
// 70 dB below its loudest, far enough below -35 dB in every band for the
// Schroeder curve to be straight there.
template <typename ProcessBlock>
Stereo clickResponse (double sampleRate, int blockSize, double silenceSeconds, ProcessBlock&& processBlock)
{
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    for (auto silent = (long) (silenceSeconds * sampleRate); silent > 0; silent -= blockSize)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        processBlock (left.data(), right.data(), (int) std::min<long> (blockSize, silent));
    }

    Stereo response (2);
    const auto window = (size_t) (0.1 * sampleRate), limit = (size_t) (90.0 * sampleRate);
    double windowEnergy = 0.0, loudestWindow = 0.0;
    size_t windowStart = 0;
    while (response[0].size() < limit)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        if (response[0].empty())
            left[0] = right[0] = 0.5f;
        processBlock (left.data(), right.data(), blockSize);
        response[0].insert (response[0].end(), left.begin(), left.end());
        response[1].insert (response[1].end(), right.begin(), right.end());
        for (size_t i = response[0].size() - (size_t) blockSize; i < response[0].size(); ++i)
        {
            windowEnergy += response[0][i] * response[0][i] + response[1][i] * response[1][i];
            if (i + 1 - windowStart < window)
                continue;
            loudestWindow = std::max (loudestWindow, windowEnergy);
            if (windowEnergy < 1.0e-7 * loudestWindow)
                return response;
            windowEnergy = 0.0;
            windowStart = i + 1;
        }
    }
    return response;
}

// The energy from sample `from` to sample `to`, in decibels.
inline double levelDb (const std::vector<double>& energy, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < energy.size(); ++i)
        sum += energy[i];
    return 10.0 * std::log10 (sum);
}
} // namespace octave_bands
