// Draws a WAV file's spectrogram on a logarithmic frequency axis, for the README:
//   morvek-spectrogram input.wav output.png "Title"
#include "LogSpectrogram.h"

#include "ui/PrintedTexts.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// The plot's size in pixels is also the grid main asks LogSpectrogram for, so one column and one
// row fill exactly one pixel. Change them only together: levelDb does not check its indices.
constexpr int plotWidth = 860, plotHeight = 300;
constexpr int leftMargin = 70, topMargin = 40, rightMargin = 100, bottomMargin = 50;
// Must stay negative, since colourOfLevel and the level scale both divide by it.
constexpr float floorDb = -100.0f;
const juce::Colour background { 0xff06131f }, axisColour { 0xff5f7f92 }, labelColour { 0xffdcebee };
constexpr double frequencyTicks[] { 50, 100, 200, 500, 1000, 2000, 5000 };

// Silence black, through blue and red to yellow and white at full scale.
juce::Colour colourOfLevel (float db)
{
    // Built on the first call and kept, because draw asks for a colour for each of 258,000 plot
    // pixels.
    static const juce::ColourGradient scale = [] {
        juce::ColourGradient g (juce::Colour (0xff000000), 0.0f, 0.0f, juce::Colour (0xffffffff), 1.0f, 0.0f, false);
        g.addColour (0.25, juce::Colour (0xff1c0f5e));
        g.addColour (0.5, juce::Colour (0xff9c1a7a));
        g.addColour (0.7, juce::Colour (0xffe8452c));
        g.addColour (0.88, juce::Colour (0xfffbc531));
        return g;
    }();
    // Maps floorDb to 0 and full scale to 1: -30 dB lands on 0.7, the red stop. The clamp turns
    // the grid's -200 dB silence, which would give -1, into black.
    return scale.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) (db - floorDb) / -floorDb));
}

juce::String frequencyText (double hz)
{
    // The cast drops the fraction, so 1500 would read "1k"; ticks from 1000 up have to be whole
    // thousands.
    return hz >= 1000.0 ? juce::String ((int) (hz / 1000.0)) + "k" : juce::String ((int) hz);
}

// Expects a grid of at least plotWidth by plotHeight and a sound longer than zero seconds, as the
// time ticks divide by its length.
juce::Image draw (const LogSpectrogram& spectrogram, const juce::String& title)
{
    juce::Image image (juce::Image::RGB, leftMargin + plotWidth + rightMargin, topMargin + plotHeight + bottomMargin, true);
    const juce::Rectangle<int> plot (leftMargin, topMargin, plotWidth, plotHeight);
    {
        // The block ends this direct pixel access before a Graphics opens on the same image.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        // Row 0 is the lowest frequency while y grows downwards, so it goes to the plot's last
        // line, y 339, and row 299 to y 40.
        for (int column = 0; column < plotWidth; ++column)
            for (int row = 0; row < plotHeight; ++row)
                pixels.setPixelColour (plot.getX() + column, plot.getBottom() - 1 - row, colourOfLevel (spectrogram.levelDb (column, row)));
    }
    juce::Graphics g (image);
    g.setColour (background);
    // Only the area around the plot is filled, which leaves the pixels just written untouched.
    juce::RectangleList<int> margins (image.getBounds());
    margins.subtract (plot);
    g.fillRectList (margins);

    g.setColour (labelColour);
    g.setFont (dmSans (18.0f));
    g.drawText (title, plot.withY (8).withHeight (24), juce::Justification::centredLeft);

    g.setFont (dmSans (13.0f));
    for (const double hz : frequencyTicks)
    {
        // For 200 Hz the fraction is about 0.384, or 115 pixels above the bottom edge: y 225.
        const int y = plot.getBottom() - juce::roundToInt (LogSpectrogram::fractionOfFrequency (hz) * plotHeight);
        g.setColour (axisColour);
        g.drawHorizontalLine (y, (float) plot.getX() - 5, (float) plot.getX());
        g.setColour (labelColour);
        g.drawText (frequencyText (hz), juce::Rectangle<int> (plot.getX() - 44, y - 8, 36, 16), juce::Justification::centredRight);
    }
    g.drawText ("Hz", juce::Rectangle<int> (plot.getX() - 44, plot.getY() - 24, 36, 16), juce::Justification::centredRight);

    const double seconds = spectrogram.getSeconds();
    // Keeps ticks at least 57 pixels apart up to 30 seconds, wider than their 40-pixel labels.
    const int step = seconds > 30.0 ? 5 : seconds > 15.0 ? 2 : 1;
    for (int second = 0; second <= (int) seconds; second += step)
    {
        const int x = plot.getX() + juce::roundToInt (second / seconds * plotWidth);
        g.setColour (axisColour);
        g.drawVerticalLine (x, (float) plot.getBottom(), (float) plot.getBottom() + 5);
        g.setColour (labelColour);
        g.drawText (juce::String (second), juce::Rectangle<int> (x - 20, plot.getBottom() + 6, 40, 16), juce::Justification::centred);
    }
    g.drawText ("time, s", plot.withY (plot.getBottom() + 26).withHeight (18), juce::Justification::centred);
    g.setColour (axisColour);
    // Drawn one pixel outside the plot, so the frame covers no data.
    g.drawRect (plot.expanded (1), 1);

    // The level scale, in dB against a full-scale sine.
    const juce::Rectangle<int> bar (plot.getRight() + 24, plot.getY(), 16, plotHeight);
    for (int y = 0; y < bar.getHeight(); ++y)
    {
        // The top line is 0 dB and the last, 299, is floorDb. Using the plot's own colour function
        // keeps the scale true to the picture.
        g.setColour (colourOfLevel (floorDb * (float) y / (float) (bar.getHeight() - 1)));
        g.drawHorizontalLine (bar.getY() + y, (float) bar.getX(), (float) bar.getRight());
    }
    g.setColour (labelColour);
    for (int db = 0; db >= (int) floorDb; db -= 20)
    {
        // Both values are negative, so the ratio is positive: -40 dB gives 0.4 of 299, 120 pixels
        // down.
        const int y = bar.getY() + juce::roundToInt ((float) db / floorDb * (float) (bar.getHeight() - 1));
        g.drawText (juce::String (db), juce::Rectangle<int> (bar.getRight() + 6, y - 8, 40, 16), juce::Justification::centredLeft);
    }
    g.drawText ("dB", juce::Rectangle<int> (bar.getX() - 4, bar.getY() - 24, 40, 16), juce::Justification::centredLeft);
    return image;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: morvek-spectrogram input.wav output.png \"Title\"\n");
        return 2;
    }
    const juce::File input = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));
    // An empty sound would leave no time axis to divide by; the upper limit, about 23 minutes at
    // 48 kHz, keeps the length within the int cast below.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26))
    {
        std::fprintf (stderr, "morvek-spectrogram: cannot read %s\n", argv[1]);
        return 1;
    }
    juce::AudioBuffer<float> sound ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&sound, 0, sound.getNumSamples(), 0, true, true);

    const juce::ScopedJuceInitialiser_GUI fonts;   // JUCE's typefaces need the message manager
    const LogSpectrogram spectrogram (sound, reader->sampleRate, plotWidth, plotHeight);
    const auto image = draw (spectrogram, juce::String::fromUTF8 (argv[3]));
    // FileOutputStream writes on from the end of an existing file, so an old picture has to go
    // first or the new one would land behind it.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::fprintf (stderr, "morvek-spectrogram: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
