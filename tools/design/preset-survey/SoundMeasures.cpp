/*
 * Turns audio buffers into single figures: loudness, peak, stereo width, spectral shape, decay,
 * modulation and resonance. Two intermediate forms link the functions: averagePowerSpectrum feeds
 * centroidHz, shareAbove and resonantPeakDb, while frameLevelsDb yields the level curves that
 * decaySeconds and modulation read. The functions keep no state between calls. Power becomes
 * decibels through toDb, whose floor of -200 stands for silence.
 */
#include "SoundMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SoundMeasures
{
namespace
{
// The comparison is also false for NaN, which thus reads as -200 dB like silence; bad samples have
// to be found with allFinite.
double toDb (double power) { return power > 1.0e-20 ? 10.0 * std::log10 (power) : -200.0; }

// A biquad in direct form I, double precision.
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move on first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, designed for any rate.
std::array<Biquad, 2> kWeighting (double sampleRate)
{
    const double pi = juce::MathConstants<double>::pi;
    double k = std::tan (pi * 1681.974450955533 / sampleRate), q = 0.7071752369554196;
    const double vh = std::pow (10.0, 3.999843853973347 / 20.0), vb = std::pow (vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    const Biquad shelf { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                         2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    k = std::tan (pi * 38.13547087602444 / sampleRate), q = 0.5003270373238773;
    a0 = 1.0 + k / q + k * k;
    const Biquad highPass { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    return { shelf, highPass };
}

// The spectra hold fftSize / 2 + 1 bins.
double binHz (size_t bin, double sampleRate, const std::vector<double>& power)
{
    return (double) bin * sampleRate / (2.0 * (double) (power.size() - 1));
}
} // namespace

// Adds the mean squares of the channels with equal weight and without gating, so quiet passages
// lower the result. The filters start from rest at start, and an empty span gives -200.691.
double loudnessLufs (const juce::AudioBuffer<float>& sound, int start, int end, double sampleRate)
{
    double sum = 0.0;
    for (int ch = 0; ch < sound.getNumChannels(); ++ch)
    {
        auto filters = kWeighting (sampleRate);
        double channelSum = 0.0;
        for (int i = start; i < end; ++i)
        {
            const double y = filters[1].process (filters[0].process (sound.getSample (ch, i)));
            channelSum += y * y;
        }
        sum += channelSum / std::max (1, end - start);
    }
    return -0.691 + toDb (sum);
}

double peakDbfs (const juce::AudioBuffer<float>& sound)
{
    float peak = 0.0f;
    for (int ch = 0; ch < sound.getNumChannels(); ++ch)
        peak = std::max (peak, sound.getMagnitude (ch, 0, sound.getNumSamples()));
    // Squared because toDb expects power: a peak of 0.5 gives 0.25, which is -6 dB.
    return toDb ((double) peak * peak);
}

bool allFinite (const juce::AudioBuffer<float>& sound)
{
    for (int ch = 0; ch < sound.getNumChannels(); ++ch)
        for (int i = 0; i < sound.getNumSamples(); ++i)
            if (! std::isfinite (sound.getSample (ch, i)))
                return false;
    return true;
}

// Neither sum is halved or averaged, as such factors cancel in the difference. Sound in one
// channel only gives 0 dB; identical channels give a side at the floor of -200 before mid is
// subtracted.
double widthDb (const juce::AudioBuffer<float>& sound)
{
    if (sound.getNumChannels() < 2)
        return -200.0;
    double side = 0.0, mid = 0.0;
    for (int i = 0; i < sound.getNumSamples(); ++i)
    {
        const double l = sound.getSample (0, i), r = sound.getSample (1, i);
        side += (l - r) * (l - r);
        mid += (l + r) * (l + r);
    }
    return toDb (side) - toDb (mid);
}

std::vector<float> midOf (const juce::AudioBuffer<float>& sound)
{
    std::vector<float> mid ((size_t) sound.getNumSamples());
    const int channels = std::min (2, sound.getNumChannels());
    for (int i = 0; i < sound.getNumSamples(); ++i)
    {
        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += sound.getSample (ch, i);
        // The mean of the first two channels; a mono sound comes back unchanged.
        mid[(size_t) i] = sum / (float) channels;
    }
    return mid;
}

std::vector<double> averagePowerSpectrum (const std::vector<float>& signal, int start, int end, int fftOrder)
{
    const int fftSize = 1 << fftOrder;
    juce::dsp::FFT fft (fftOrder);
    // The window is not normalised, so the powers have no absolute scale. Use them for shares, or
    // for ratios between spectra of the same FFT size.
    juce::dsp::WindowingFunction<float> window ((size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    // Twice the FFT size, since the JUCE transform works in place and needs the extra room. It
    // overwrites the buffer, hence the clearing before each frame.
    std::vector<float> frame (2 * (size_t) fftSize);
    std::vector<double> power ((size_t) fftSize / 2 + 1, 0.0);
    int frames = 0;
    // Frames overlap by half and only whole ones count; a span shorter than one frame returns a
    // spectrum of zeros.
    for (int at = start; at + fftSize <= end; at += fftSize / 2, ++frames)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (signal.begin() + at, fftSize, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);
        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += (double) frame[bin] * frame[bin];
    }
    for (auto& p : power)
        p /= std::max (1, frames);
    return power;
}

double centroidHz (const std::vector<double>& power, double sampleRate)
{
    double weighted = 0.0, total = 0.0;
    // Bin 0 is skipped so that a DC offset does not pull the centroid down. Equal power at 100 and
    // 300 Hz gives 200 Hz; silence gives 0.
    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        weighted += binHz (bin, sampleRate, power) * power[bin];
        total += power[bin];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

double shareAbove (const std::vector<double>& power, double sampleRate, double frequencyHz)
{
    double above = 0.0, total = 0.0;
    for (size_t bin = 1; bin < power.size(); ++bin)
    {
        total += power[bin];
        if (binHz (bin, sampleRate, power) >= frequencyHz)
            above += power[bin];
    }
    return total > 0.0 ? above / total : 0.0;
}

std::vector<double> frameLevelsDb (const std::vector<float>& signal, int frameLength)
{
    std::vector<double> levels;
    // An incomplete frame at the end is dropped. frameLength must be positive for the loop to
    // advance.
    for (size_t at = 0; at + (size_t) frameLength <= signal.size(); at += (size_t) frameLength)
        levels.push_back (levelDb (signal, (int) at, (int) at + frameLength));
    return levels;
}

double levelDb (const std::vector<float>& signal, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) signal[(size_t) i] * signal[(size_t) i];
    return toDb (sum / std::max (1, end - start));
}

// Fits a straight line by least squares to the levels from fromSeconds until the first frame 60 dB
// below the starting one, then extends it to a fall of 60 dB. A slope of -6 dB per second gives 10
// s. Fewer than 10 usable frames return 0, meaning too short to fit.
double decaySeconds (const std::vector<double>& levelsDb, double framesPerSecond, double fromSeconds)
{
    const auto first = (size_t) std::ceil (fromSeconds * framesPerSecond);
    if (first >= levelsDb.size())
        return 0.0;
    const double top = levelsDb[first];
    double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
    int count = 0;
    for (size_t f = first; f < levelsDb.size() && levelsDb[f] > top - 60.0; ++f, ++count)
    {
        const double t = (double) (f - first) / framesPerSecond;
        sumT += t, sumL += levelsDb[f], sumTT += t * t, sumTL += t * levelsDb[f];
    }
    if (count < 10)
        return 0.0;
    const double slope = (count * sumTL - sumT * sumL) / (count * sumTT - sumT * sumT);   // dB per second
    // A level that rises, holds or falls too slowly returns notDecaying, which is therefore also
    // the upper limit of the result.
    return slope < -60.0 / notDecaying ? -60.0 / slope : notDecaying;
}

// Takes a copy because it sorts. Between two values it interpolates: for 0, 10 and 20 the fraction
// 0.9 falls at position 1.8 and gives 18.
double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const double at = fraction * (double) (values.size() - 1);
    const auto below = (size_t) std::floor (at);
    const auto above = std::min (below + 1, values.size() - 1);
    return values[below] + (at - (double) below) * (values[above] - values[below]);
}

Modulation modulation (const std::vector<double>& movingDb, const std::vector<double>& stillDb, double framesPerSecond)
{
    const size_t frames = std::min (movingDb.size(), stillDb.size());
    if (frames == 0)
        return {};
    // Frames where the held sound has faded out of hearing carry no modulation worth the name.
    const double loudest = *std::max_element (stillDb.begin(), stillDb.begin() + (long) frames);
    // difference keeps each frame at its place in time for the FFT, with zero where the held sound
    // is too faint; heard holds only the audible frames, for the statistics.
    std::vector<double> difference (frames, 0.0), heard;
    for (size_t f = 0; f < frames; ++f)
        if (stillDb[f] > loudest - 40.0)
        {
            difference[f] = movingDb[f] - stillDb[f];
            heard.push_back (difference[f]);
        }
    if (heard.size() < 10)
        return {};

    Modulation result;
    // The span between the 10th and 90th percentile, so a few stray frames do not set the depth.
    result.depthDb = percentile (heard, 0.9) - percentile (heard, 0.1);

    const double mean = std::accumulate (heard.begin(), heard.end(), 0.0) / (double) heard.size();
    constexpr int order = 14, size = 1 << order;
    std::vector<float> series (2 * (size_t) size, 0.0f);
    // The mean is removed and a Hann window applied so that a constant offset does not leak into
    // the slow bins. The rest of the series stays zero, which gives a finer grid of frequencies.
    for (size_t f = 0; f < std::min (frames, (size_t) size); ++f)
        if (stillDb[f] > loudest - 40.0)
            series[f] = (float) ((difference[f] - mean) * (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) f / (double) frames)));
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (series.data(), true);
    // Starts below zero, so a perfectly flat difference still selects the first bin in range; the
    // rate tells something only together with the depth.
    float strongest = -1.0f;
    for (size_t bin = 1; bin < (size_t) size / 2; ++bin)
    {
        const double hz = (double) bin * framesPerSecond / size;
        if (hz >= 0.03 && hz <= 10.0 && series[bin] > strongest)
            strongest = series[bin], result.rateHz = hz;
    }
    return result;
}

// Works on the ratio of output to input power in bands of a twelfth of an octave from 20 Hz to 12
// kHz. Both spectra must come from the same FFT size and rate, as bin numbers are used for both.
double resonantPeakDb (const std::vector<double>& outputPower, const std::vector<double>& inputPower, double sampleRate)
{
    constexpr int bandsPerOctave = 12;
    std::vector<double> transfer;
    const size_t bins = std::min (outputPower.size(), inputPower.size());
    for (double low = 20.0; low * std::pow (2.0, 1.0 / bandsPerOctave) <= 12000.0; low *= std::pow (2.0, 1.0 / bandsPerOctave))
    {
        // A band narrower than a bin takes the bin nearest its centre.
        const double high = low * std::pow (2.0, 1.0 / bandsPerOctave);
        const double binWidth = binHz (1, sampleRate, outputPower);
        // Rounding both edges up gives each bin to one band only. With 5 Hz bins the band from
        // 21.2 to 22.4 Hz holds none, so it takes bin 4.
        auto first = (size_t) std::ceil (low / binWidth), last = (size_t) std::ceil (high / binWidth);
        if (first >= last)
            first = (size_t) std::lround (std::sqrt (low * high) / binWidth), last = first + 1;
        double out = 0.0, in = 0.0;
        for (size_t bin = first; bin < std::min (last, bins); ++bin)
            out += outputPower[bin], in += inputPower[bin];
        transfer.push_back (in > 0.0 ? toDb (out) - toDb (in) : -200.0);
    }

    // Against the louder of the octaves either side (the nearest sixth of an
    // octave left out), so that the knee of a plain low-pass reads as no peak.
    const double highest = *std::max_element (transfer.begin(), transfer.end());
    const auto medianOf = [&transfer] (long from, long to) {
        from = std::max (from, 0L), to = std::min (to, (long) transfer.size());
        // The window is cut off at the ends of the range. An empty one returns -200, so at the
        // edges only the other side counts.
        return from < to ? percentile (std::vector<double> (transfer.begin() + from, transfer.begin() + to), 0.5) : -200.0;
    };
    constexpr long octave = bandsPerOctave, sixth = bandsPerOctave / 6;
    double peak = 0.0;
    for (long b = 0; b < (long) transfer.size(); ++b)
        if (transfer[(size_t) b] > highest - 40.0)
            peak = std::max (peak, transfer[(size_t) b] - std::max (medianOf (b - octave, b - sixth), medianOf (b + sixth + 1, b + octave + 1)));
    return peak;
}
} // namespace SoundMeasures
