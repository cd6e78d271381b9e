#include "LogSpectrogram.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
// 2.9 Hz between bins at 48 kHz: the axis gives 20 to 40 Hz as much room as
// 4 to 8 kHz, so the lowest octaves need the finest bins; 0.34 s of smear in
// time is still short beside the sweeps and swells the pictures show.
constexpr int fftOrder = 14, fftSize = 1 << fftOrder;
constexpr float silenceDb = -200.0f;

std::vector<float> mixToMono (const juce::AudioBuffer<float>& sound)
{
    std::vector<float> mono ((size_t) sound.getNumSamples(), 0.0f);
    for (int channel = 0; channel < sound.getNumChannels(); ++channel)
        for (int i = 0; i < sound.getNumSamples(); ++i)
            mono[(size_t) i] += sound.getSample (channel, i) / (float) sound.getNumChannels();
    return mono;
}
} // namespace

double LogSpectrogram::fractionOfFrequency (double hz)
{
    return std::log (hz / lowHz) / std::log (highHz / lowHz);
}

double LogSpectrogram::frequencyOfRow (int row) const
{
    return lowHz * std::pow (highHz / lowHz, ((double) row + 0.5) / (double) rows);
}

double LogSpectrogram::secondsAtColumn (int column) const
{
    return ((double) column + 0.5) * seconds / (double) columns;
}

LogSpectrogram::LogSpectrogram (const juce::AudioBuffer<float>& sound, double sampleRate, int columnCount, int rowCount)
    : columns (columnCount), rows (rowCount), seconds ((double) sound.getNumSamples() / sampleRate),
      levels ((size_t) (columnCount * rowCount), silenceDb)
{
    const auto mono = mixToMono (sound);
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window ((size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    // A Hann window halves a sine's peak and the transform's half spectrum halves it again.
    const float fullScaleMagnitude = (float) fftSize / 4.0f;
    const double binHz = sampleRate / fftSize;
    std::vector<float> frame ((size_t) fftSize * 2);

    for (int column = 0; column < columns; ++column)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        const auto start = (juce::int64) std::llround (secondsAtColumn (column) * sampleRate) - fftSize / 2;
        for (int i = 0; i < fftSize; ++i)
            if (const auto at = start + i; at >= 0 && at < (juce::int64) mono.size())
                frame[(size_t) i] = mono[(size_t) at];
        window.multiplyWithWindowingTable (frame.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        // A row's level is its loudest bin, so that a tone keeps its level on
        // rows wider than a bin; a row narrower than a bin reads between the two nearest.
        const auto magnitudeAt = [&frame, binHz] (double hz) {
            const double bin = std::min (hz / binHz, (double) fftSize / 2 - 1);
            const auto below = (size_t) bin;
            const auto share = (float) (bin - (double) below);
            return frame[below] * (1.0f - share) + frame[below + 1] * share;
        };
        for (int row = 0; row < rows; ++row)
        {
            const double bottomHz = lowHz * std::pow (highHz / lowHz, (double) row / rows);
            const double topHz = lowHz * std::pow (highHz / lowHz, (double) (row + 1) / rows);
            float magnitude = magnitudeAt (frequencyOfRow (row));
            for (auto bin = (size_t) std::ceil (bottomHz / binHz); (double) bin < topHz / binHz && bin <= (size_t) fftSize / 2; ++bin)
                magnitude = std::max (magnitude, frame[bin]);
            levels[(size_t) (column * rows + row)] = juce::Decibels::gainToDecibels (magnitude / fullScaleMagnitude, silenceDb);
        }
    }
}
