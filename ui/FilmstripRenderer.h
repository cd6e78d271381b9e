#pragma once

#include "ControlTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// How the editor's pictures are laid out and drawn: the body, the glow, and for
// each control a strip of 128 frames in four files of 32 frames side by side
// (plus a shadow strip for those that have one), and for each sync switch and
// the On switch its two frames, off and on, side by side in one file.
// FilmstripLibrary holds the images.
class FilmstripRenderer
{
public:
    static constexpr int framesPerStrip = 128, framesPerFile = 32, filesPerStrip = 4;
    using Quarters = std::array<juce::Image, filesPerStrip>;

    std::array<int, numControls> frameIndex {};

    // Draws frame `frame` of a strip stretched onto the destination; a missing quarter draws nothing.
    static void drawQ (juce::Graphics& g, const juce::Image* quarters, int frame, juce::Rectangle<float> destination);
    // Draws cell `cell` of an image of `cells` frames side by side stretched onto the destination; a null image draws nothing.
    static void drawCell (juce::Graphics& g, const juce::Image& image, int cells, int cell, juce::Rectangle<float> destination);

    // 0 at the start of the slider's travel, 127 at its end, following its skew.
    static int frameIndexFor (juce::Slider& slider);

    // "Resources" beside the executable's folder, else inside it, else the folder itself.
    static juce::File findResourcesFolder (const juce::File& executable);

    static juce::String stripFileName (const juce::String& controlName, int quarter);
    static juce::String shadowFileName (const juce::String& controlName, int quarter);
    static juce::String syncToggleFileName (const juce::String& controlName);
    static juce::String switchFileName (const juce::String& switchName);
};
