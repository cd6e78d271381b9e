/*
 * Strokes a magnifier over whatever lies behind the button and draws no text, so the button has
 * neither a fill nor a visible caption.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's browse button: a magnifier at the end of the name's box,
// which the body image does not draw.
class PresetBrowseButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~PresetBrowseButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isHighlighted, bool isDown) override
    {
        const auto area = button.getLocalBounds().toFloat();
        // Both measures follow the button's height: 40 pixels give a radius of 6 and a stroke of
        // 2.4. The stroke never falls below 1 pixel, so a small window still shows it.
        const float radius = area.getHeight() * 0.15f, thickness = juce::jmax (1.0f, area.getHeight() * 0.06f);
        const auto centre = area.getCentre().translated (-radius * 0.35f, -radius * 0.35f);
        // 0.7071 is the sine of 45 degrees, which starts the handle on the lens's rim.
        const float handle = radius * 0.7071f;
        juce::Path magnifier;
        magnifier.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
        magnifier.startNewSubPath (centre.x + handle, centre.y + handle);
        magnifier.lineTo (centre.x + handle + radius * 0.9f, centre.y + handle + radius * 0.9f);
        g.setColour (juce::Colour (0xffc8f4ff).withAlpha (isDown ? 1.0f : isHighlighted ? 0.95f : 0.75f));
        g.strokePath (magnifier, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
