#include "LogSpectrogram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int columns = 200, rows = 300;

// A sine from startSeconds to the end of the sound.
juce::AudioBuffer<float> tone (double hz, float amplitude, double seconds, double startSeconds = 0.0)
{
    juce::AudioBuffer<float> sound (2, (int) (seconds * rate));
    sound.clear();
    for (int i = (int) (startSeconds * rate); i < sound.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            sound.setSample (channel, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return sound;
}

int loudestRow (const LogSpectrogram& spectrogram, int column)
{
    int loudest = 0;
    for (int row = 1; row < spectrogram.getRows(); ++row)
        if (spectrogram.levelDb (column, row) > spectrogram.levelDb (column, loudest))
            loudest = row;
    return loudest;
}

int rowOnTheAxis (double hz)
{
    return (int) (LogSpectrogram::fractionOfFrequency (hz) * rows);
}

// A tone shows at the height the axis labels give its frequency, at its level:
// the labels and the picture agree from the lowest octave up.
TEST (LogSpectrogramTest, AToneLiesWhereTheAxisPutsItsFrequency)
{
    const struct { double hz; float amplitude; int rowsOff; } cases[] {
        { 40.0, 1.0f, 2 },   // bins wider than rows here: half a bin off at most
        { 100.0, 0.5f, 1 },
        { 350.0, 0.25f, 1 },
        { 1000.0, 1.0f, 1 },
        { 5000.0, 0.1f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        const LogSpectrogram spectrogram (tone (c.hz, c.amplitude, 2.0), rate, columns, rows);
        const int row = loudestRow (spectrogram, columns / 2);
        EXPECT_NEAR (row, rowOnTheAxis (c.hz), c.rowsOff);
        EXPECT_NEAR (spectrogram.frequencyOfRow (row) / c.hz, 1.0, 0.05);
        // Within the Hann window's scalloping of a tone between two bins.
        EXPECT_NEAR (spectrogram.levelDb (columns / 2, row), juce::Decibels::gainToDecibels (c.amplitude), 1.5);
    }
}

// Each octave takes the same height, so that 50 to 100 Hz reads as 2 to 4 kHz.
TEST (LogSpectrogramTest, OctavesTakeEqualHeights)
{
    const auto rowOf = [] (double hz) {
        const LogSpectrogram spectrogram (tone (hz, 1.0f, 1.0), rate, columns, rows);
        return loudestRow (spectrogram, columns / 2);
    };
    const int lowOctave = rowOf (200.0) - rowOf (100.0), highOctave = rowOf (4000.0) - rowOf (2000.0);
    EXPECT_GT (lowOctave, rows / 12);
    EXPECT_NEAR (lowOctave, highOctave, 1);
}

// A sound that starts at 1 s shows from the column at 1 s, not before (a
// window's half length either side, and the end, where the window runs out of sound, aside).
TEST (LogSpectrogramTest, ColumnsFollowTheTimeAxis)
{
    const LogSpectrogram spectrogram (tone (500.0, 1.0f, 2.0, 1.0), rate, columns, rows);
    const int row = rowOnTheAxis (500.0);
    EXPECT_DOUBLE_EQ (spectrogram.getSeconds(), 2.0);
    for (int column = 0; column < columns; ++column)
    {
        const double t = spectrogram.secondsAtColumn (column);
        if (t < 0.8)
        {
            EXPECT_LT (spectrogram.levelDb (column, row), -120.0f) << t;
        }
        else if (t > 1.2 && t < 1.8)
        {
            EXPECT_GT (spectrogram.levelDb (column, row), -3.0f) << t;
        }
    }
}
} // namespace
