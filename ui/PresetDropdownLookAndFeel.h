#pragma once

#include "BurgerMenuButtonLookAndFeel.h"

// The preset dropdown: no box drawn (the body image has it), the preset's name
// in white, a dot before the arrow while the sound differs from the
// preset (the box's `editedMark` property), and the bar's menu look for its list.
class PresetDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~PresetDropdownLookAndFeel() override = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override
    {
        BurgerMenuButtonLookAndFeel::paintMenuBackground (g, width, height);
    }
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool, bool isHighlighted,
                            bool isTicked, bool, const juce::String& text, const juce::String&, const juce::Drawable*,
                            const juce::Colour*) override
    {
        BurgerMenuButtonLookAndFeel::paintMenuItem (g, area, isSeparator, isHighlighted, isTicked, text, ratio);
    }
    void drawComboBox (juce::Graphics&, int width, int height, bool, int, int, int, int, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // Where the dot sits, in the box.
    static juce::Rectangle<float> editedMarkArea (int width, int height);
    static const juce::Identifier editedMark;

    float ratio = 1.0f;
};
