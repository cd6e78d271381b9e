#pragma once

#include <cmath>
#include <vector>

// The amplitude of one frequency in a signal (a single DFT bin, Goertzel's
// recurrence): exact for a whole number of cycles in the window.
inline double amplitudeAt (const std::vector<double>& signal, double hz, double sampleRate)
{
    const double w = 2.0 * 3.141592653589793 * hz / sampleRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (const double x : signal)
    {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt (std::max (0.0, power)) / (double) signal.size();
}

inline std::vector<double> sine (double hz, double amplitude, double sampleRate, int samples)
{
    std::vector<double> out ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        out[(size_t) i] = amplitude * std::sin (2.0 * 3.141592653589793 * hz * i / sampleRate);
    return out;
}
