#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Levels of a sound over time on a logarithmic frequency axis, from 20 Hz to
// 8 kHz, where the effect's filters, resonator and hall do their work: a grid
// of columns (time) by rows (frequency, row 0 lowest), in dB against a full-scale sine.
class LogSpectrogram
{
public:
    static constexpr double lowHz = 20.0, highHz = 8000.0;

    LogSpectrogram (const juce::AudioBuffer<float>& sound, double sampleRate, int columns, int rows);

    float levelDb (int column, int row) const { return levels[(size_t) (column * rows + row)]; }
    int getColumns() const { return columns; }
    int getRows() const { return rows; }
    double getSeconds() const { return seconds; }

    // Where a frequency lies on the axis, 0 at lowHz and 1 at highHz.
    static double fractionOfFrequency (double hz);
    double frequencyOfRow (int row) const;
    double secondsAtColumn (int column) const;

private:
    int columns, rows;
    double seconds;
    std::vector<float> levels;
};
