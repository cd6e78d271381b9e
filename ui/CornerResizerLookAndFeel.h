#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's resize corner in the artwork's colours: three short strokes of
// foam on the dark water, brighter under the mouse, instead of JUCE's grey.
class CornerResizerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override
    {
        const float size = (float) juce::jmin (w, h);
        const float thickness = juce::jmax (1.5f, size * 0.09f);
        g.setColour (juce::Colour (0xffc8f4ff).withAlpha (isMouseDragging ? 0.95f : isMouseOver ? 0.75f : 0.45f));
        for (const float reach : { 0.3f, 0.55f, 0.8f })
        {
            const float inset = thickness;
            g.drawLine ((float) w - size * reach, (float) h - inset, (float) w - inset, (float) h - size * reach, thickness);
        }
    }
};
