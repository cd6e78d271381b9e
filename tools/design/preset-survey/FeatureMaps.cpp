/*
 * Draws two scatter plots of the surveyed presets side by side in one image, with a legend
 * underneath. drawFeatureMaps describes the maps as data, axes plus functions that pick a value
 * from a PresetSound, and drawMap turns each into frame, titles, ticks and dots. Dots and legend
 * take their colours from the same table, keyed by the word groups of SurveyReport. An empty list
 * of presets still gives the axes and the legend.
 */
#include "FeatureMaps.h"

#include "SurveyReport.h"
#include "presets/EmbeddedFiles.h"

#include <cmath>
#include <map>

namespace
{
const juce::Colour background { 0xff06131f }, axis { 0xff5f7f92 }, label { 0xffdcebee };

// Looked up with at(), which throws for an absent key: a group that SurveyReport can return needs
// an entry here.
const std::map<std::string, juce::Colour> groupColours {
    { "dark", juce::Colour (0xff4169e1) },    { "bright", juce::Colour (0xff7fe3ff) }, { "big", juce::Colour (0xffb07cff) },
    { "small", juce::Colour (0xffffa24c) },   { "distant", juce::Colour (0xff9fb4c0) }, { "storm", juce::Colour (0xffff5a5a) },
    { "calm", juce::Colour (0xff62d68a) },    { "ringing", juce::Colour (0xffffd84a) },
};
const juce::Colour ungrouped { 0xff44596a }, defaultSound { 0xffffffff };

juce::Font labelFont (float height)
{
    const auto font = EmbeddedFile::find ("DMSans-Regular.ttf");
    // Created on the first call and kept, so later calls only set the height.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
    return juce::Font (typeface).withHeight (height);
}

// One axis: a value's place along it, linear or logarithmic.
struct Axis
{
    const char* title;
    double low, high;
    bool logarithmic;
    std::vector<double> ticks;

    // On a logarithmic axis low must be above zero, and smaller values are raised to it, so a
    // decay time of 0 lands on the edge instead of at minus infinity. From 40 to 400, the value
    // 200 gives log 5 / log 10 = 0.70. Results may lie outside 0 to 1; drawMap clamps them for
    // dots but not for ticks.
    double fraction (double value) const
    {
        if (logarithmic)
            return std::log (std::max (value, low) / low) / std::log (high / low);
        return (value - low) / (high - low);
    }
};

struct Map
{
    Axis x, y;
    // Plain function pointers, so the lambdas given here must not capture anything.
    double (*xOf) (const PresetSound&);
    double (*yOf) (const PresetSound&);
};

void drawMap (juce::Graphics& g, juce::Rectangle<float> area, const Map& map, const std::vector<SurveyedPreset>& presets)
{
    const auto plot = area.withTrimmedLeft (60).withTrimmedBottom (44).withTrimmedTop (10).withTrimmedRight (10);
    g.setColour (axis);
    g.drawRect (plot, 1.0f);
    g.setFont (labelFont (15.0f));
    g.setColour (label);
    g.drawText (map.x.title, plot.withY (plot.getBottom() + 22).withHeight (20), juce::Justification::centred);
    g.saveState();
    // A quarter turn anticlockwise about the centre of the title's rectangle, so the text reads
    // upwards. The saved state must come back before the ticks are drawn, or they would be turned
    // too.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, area.getX() + 14, plot.getCentreY()));
    g.drawText (map.y.title, juce::Rectangle<float> (area.getX() + 14 - 150, plot.getCentreY() - 10, 300, 20), juce::Justification::centred);
    g.restoreState();

    g.setFont (labelFont (12.0f));
    for (const double tick : map.x.ticks)
    {
        const float px = plot.getX() + (float) map.x.fraction (tick) * plot.getWidth();
        g.setColour (axis.withAlpha (0.4f));
        g.drawVerticalLine ((int) px, plot.getY(), plot.getBottom());
        g.setColour (label);
        g.drawText (juce::String (tick), juce::Rectangle<float> (px - 30, plot.getBottom() + 3, 60, 16), juce::Justification::centred);
    }
    for (const double tick : map.y.ticks)
    {
        // Pixel rows grow downwards, so larger values are subtracted from the bottom edge.
        const float py = plot.getBottom() - (float) map.y.fraction (tick) * plot.getHeight();
        g.setColour (axis.withAlpha (0.4f));
        g.drawHorizontalLine ((int) py, plot.getX(), plot.getRight());
        g.setColour (label);
        g.drawText (juce::String (tick), juce::Rectangle<float> (plot.getX() - 48, py - 8, 44, 16), juce::Justification::centredRight);
    }

    for (const auto& p : presets)
    {
        const auto groups = SurveyReport::promisesOf (p.name);
        // The default sound is tested first, so it stays white whatever its name promises. A name
        // in several groups takes the colour of the first.
        const auto colour = p.number == 0 ? defaultSound : groups.empty() ? ungrouped : groupColours.at (groups.front()->group);
        // Values beyond an axis are held on its edge, so an outlier still shows: a decay longer
        // than 130 s sits on the top line.
        const float px = plot.getX() + (float) juce::jlimit (0.0, 1.0, map.x.fraction (map.xOf (p.sound))) * plot.getWidth();
        const float py = plot.getBottom() - (float) juce::jlimit (0.0, 1.0, map.y.fraction (map.yOf (p.sound))) * plot.getHeight();
        g.setColour (colour.withAlpha (0.85f));
        g.fillEllipse (px - 4, py - 4, 8, 8);
    }
}
} // namespace

juce::Image drawFeatureMaps (const std::vector<SurveyedPreset>& presets)
{
    juce::Image image (juce::Image::RGB, 1400, 600, true);
    juce::Graphics g (image);
    g.fillAll (background);

    const Map brightnessAndDecay { { "spectral centroid, Hz", 40, 400, true, { 50, 100, 200, 400 } },
                                   { "decay time (60 dB), s", 3, 130, true, { 5, 10, 20, 50, 120 } },
                                   [] (const PresetSound& s) { return s.centroidHz; },
                                   [] (const PresetSound& s) { return s.decaySeconds; } };
    const Map motionAndWidth { { "motion: level swing against the held sound, dB", 0, 20, false, { 0, 4, 8, 12, 16, 20 } },
                               { "width: side against mid, dB", -24, 0, false, { -24, -18, -12, -6, 0 } },
                               [] (const PresetSound& s) { return s.modulationDepthDb; },
                               [] (const PresetSound& s) { return s.widthDb; } };
    // The maps end at y = 550, which leaves the strip below free for the legend.
    drawMap (g, { 10, 10, 680, 540 }, brightnessAndDecay, presets);
    drawMap (g, { 710, 10, 680, 540 }, motionAndWidth, presets);

    g.setFont (labelFont (14.0f));
    float x = 70;
    // Holds x by reference: each entry moves it on by its own text width plus 42 pixels, so the
    // entries are placed in the order of the calls.
    const auto legend = [&g, &x] (const juce::String& text, juce::Colour colour) {
        g.setColour (colour);
        g.fillEllipse (x, 571, 10, 10);
        g.setColour (label);
        g.drawText (text, juce::Rectangle<float> (x + 14, 566, 120, 20), juce::Justification::centredLeft);
        x += 24 + labelFont (14.0f).getStringWidthFloat (text) + 18;
    };
    for (const auto& promise : SurveyReport::promises())
        legend (promise.group, groupColours.at (promise.group));
    legend ("other names", ungrouped);
    legend ("the default sound", defaultSound);
    return image;
}
