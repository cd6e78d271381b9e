/*
 * Paints a text button from nothing but its size, toggle state and mouse state, so one instance
 * can serve buttons of different heights. JUCE draws the background first and the text over it,
 * which is why the lettering turns pure white on the stronger fill of a button that is on.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's buttons: outlined in the window's blue, filled with it
// when on, lettered in the window's font.
class PresetBrowserLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 panelColour = 0xf00b1622, accentColour = 0xff3a86c8, textColour = 0xffe6e9ef,
                                  dimTextColour = 0xff8fa6bf;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool isDown) override
    {
        // The inset keeps the one-pixel outline, half of which falls outside its path, within the
        // button's bounds.
        const auto area = button.getLocalBounds().toFloat().reduced (1.0f);
        const auto corner = area.getHeight() * 0.3f;
        const juce::Colour accent (accentColour);
        // Opacity alone shows the state: off goes from 0.12 to 0.3 under the mouse and 0.45
        // pressed, on from 0.7 to 0.9 pressed, with no change for hovering.
        g.setColour (button.getToggleState() ? accent.withAlpha (isDown ? 0.9f : 0.7f)
                                             : accent.withAlpha (isDown ? 0.45f : isHighlighted ? 0.3f : 0.12f));
        g.fillRoundedRectangle (area, corner);
        g.setColour (accent);
        g.drawRoundedRectangle (area, corner, 1.0f);
    }

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool) override
    {
        g.setColour (juce::Colour (button.getToggleState() ? 0xffffffff : textColour));
        g.setFont (font.withHeight ((float) button.getHeight() * 0.55f));
        g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (4, 0), juce::Justification::centred, 1, 0.7f);
    }

    juce::Font font { 16.0f };
};
