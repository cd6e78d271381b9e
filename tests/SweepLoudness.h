#pragma once

// The depth filter's sweep as a listener hears it: a steady tone rich in
// harmonics, through a deep, resonant sweep, gets louder and softer once per LFO
// cycle. Plain C++, so that the hosts' tests, which link no JUCE, measure alike.

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace sweep_loudness
{
// Settings by parameter ID, in their own units, that make the sweep all there is to
// hear: a sine LFO over its whole depth, no reverb, no waves.
inline std::vector<std::pair<const char*, float>> sweepOnly()
{
    return { { "depth", 60 }, { "resonance", 85 }, { "lfoShape", 0 }, { "lfoDepth", 100 },
             { "wet", 0 },    { "wavesDepth", 0 }, { "mix", 100 } };
}

// A 110 Hz sawtooth at half scale, without aliasing worth the name at 44.1 kHz and above.
inline std::vector<float> sawtooth (size_t numFrames, double sampleRate)
{
    std::vector<float> samples (numFrames);
    const double step = 110.0 / sampleRate;
    double phase = 0;
    for (auto& s : samples)
    {
        s = static_cast<float> (phase - 0.5);
        phase += step;
        phase -= std::floor (phase);
    }
    return samples;
}

// Samples from one loudness reading to the next: about a millisecond.
inline size_t hopFrames (double sampleRate) { return static_cast<size_t> (sampleRate / 1000.0); }

// The loudness every hop: the RMS under a Hann window four of the tone's periods
// long, so that neither its waveform nor where its period falls shows.
inline std::vector<double> envelope (const std::vector<float>& samples, size_t from, size_t to, double sampleRate)
{
    const auto hop = hopFrames (sampleRate);
    const auto window = static_cast<size_t> (4.0 * sampleRate / 110.0);
    std::vector<double> weights (window);
    double totalWeight = 0;
    for (size_t i = 0; i < window; ++i)
        totalWeight += weights[i] = 0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * (static_cast<double> (i) + 0.5) / static_cast<double> (window));
    std::vector<double> levels;
    for (size_t start = from; start + window <= to; start += hop)
    {
        double energy = 0;
        for (size_t i = 0; i < window; ++i)
            energy += weights[i] * samples[start + i] * samples[start + i];
        levels.push_back (std::sqrt (energy / totalWeight));
    }
    return levels;
}

// The period of the loudness over samples [from, to), in seconds: the first peak
// of its autocorrelation after the first fall below zero, found on the sum over
// the overlap (whose later peaks come out lower), then on the correlation
// coefficient, refined between hops on a parabola. Nothing is assumed of the
// period but that [from, to) holds at least two of it; 0 when there is none.
inline double periodSeconds (const std::vector<float>& samples, size_t from, size_t to, double sampleRate)
{
    auto levels = envelope (samples, from, to, sampleRate);
    double mean = 0;
    for (const auto l : levels)
        mean += l;
    mean /= static_cast<double> (levels.size());
    for (auto& l : levels)
        l -= mean;

    const auto correlation = [&] (size_t lag)
    {
        double sum = 0;
        for (size_t i = 0; i + lag < levels.size(); ++i)
            sum += levels[i] * levels[i + lag];
        return sum;
    };

    const auto maxLag = levels.size() / 2;
    size_t lag = 1;
    while (lag < maxLag && correlation (lag) > 0)
        ++lag;
    size_t best = 0;
    double bestValue = 0;
    for (; lag < maxLag; ++lag)
        if (const auto c = correlation (lag); c > bestValue)
            best = lag, bestValue = c;
    // That peak found again on the correlation coefficient of the two overlapping stretches,
    // which is 1 at the period whatever the stretches hold.
    const auto coefficient = [&] (size_t at)
    {
        double early = 0, late = 0;
        for (size_t i = 0; i + at < levels.size(); ++i)
            early += levels[i] * levels[i], late += levels[i + at] * levels[i + at];
        return correlation (at) / std::sqrt (early * late);
    };
    while (best > 0 && best + 1 < maxLag && coefficient (best + 1) > coefficient (best))
        ++best;
    while (best > 1 && coefficient (best - 1) > coefficient (best))
        --best;
    if (best <= 1 || best + 1 >= maxLag)
        return 0;

    const double before = coefficient (best - 1), at = coefficient (best), after = coefficient (best + 1);
    const double offset = 0.5 * (before - after) / (before - 2 * at + after);
    return (static_cast<double> (best) + offset) * static_cast<double> (hopFrames (sampleRate)) / sampleRate;
}
} // namespace sweep_loudness
