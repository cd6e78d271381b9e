#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The save button of the preset bar: a transparent click area over the mark the body image draws.
class PresetSaveButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~PresetSaveButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    float ratio = 1.0f;
};
