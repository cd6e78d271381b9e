#include "ValueFormatters.h"

#include <cmath>

namespace
{
// A count of 0 decimals gives the stream's general form: up to six significant digits.
juce::String generalForm (float value) { return juce::String ((double) value, 0); }
juce::String fixed (float value, int decimals) { return juce::String ((double) value, decimals); }
} // namespace

// Thresholds are compared on the float before rounding, so 99.996 Hz reads "100.00 Hz".
juce::String fmtFreq (float hz, int)
{
    if (hz >= 1000.0f)
        return fixed (hz / 1000.0f, 2) + " kHz";
    if (hz < 100.0f)
        return fixed (hz, 2) + " Hz";
    return generalForm (hz) + " Hz";
}

juce::String fmtPercent (float percent, int)
{
    if (std::abs (percent) <= 0.05f)
        return "0 %";
    return fixed (percent, 1) + " %";
}

juce::String fmtMs (float milliseconds, int)
{
    if (milliseconds >= 1000.0f)
        return fixed (milliseconds / 1000.0f, 2) + " s";
    return generalForm (milliseconds) + " ms";
}

juce::String fmtGainInf (float decibels, int)
{
    if (decibels <= -23.995f)
        return "-inf dB";
    if (std::abs (decibels) <= 0.005f)
        return "0 dB";
    return fixed (decibels, 2) + " dB";
}
