#pragma once

#include "BurgerMenuButtonLookAndFeel.h"

// The preset dropdown: no box drawn (the body image has it), white text, and the
// bar's menu look for its list.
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
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        label.setBounds (5, 0, box.getWidth() - 10, box.getHeight());
        label.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, 16.0f * ratio), juce::Font::plain));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (juce::Justification::centredLeft);
        label.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    float ratio = 1.0f;
};
