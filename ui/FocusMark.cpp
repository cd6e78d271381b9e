/*
 * Follows the keyboard focus across the desktop and draws a ring around the focused control if it
 * lies inside the window. A focus change only stores the control and asks for repaints; the ring's
 * place is worked out afresh whenever it is needed.
 */
#include "FocusMark.h"

#include "ControlTable.h"

FocusMark::FocusMark (juce::Component& windowToMark) : window (windowToMark)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FocusMark::~FocusMark()
{
    // The desktop must not go on calling a listener that is gone.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

float FocusMark::lineWidth() const
{
    // At a width of 1152 the scaled line would be 1.8 pixels, so the minimum of 2 applies.
    return juce::jmax (2.0f, 3.0f * (float) window.getWidth() / designWidth);
}

juce::Rectangle<float> FocusMark::ringBounds() const
{
    if (marked == nullptr || ! marked->isShowing() || ! window.isParentOf (marked))
        return {};
    return window.getLocalArea (marked.getComponent(), marked->getLocalBounds()).toFloat().expanded (2.0f * lineWidth());
}

// A text editor draws its own outline.
void FocusMark::globalFocusChanged (juce::Component* focused)
{
    const bool inWindow = focused != nullptr && window.isParentOf (focused) && dynamic_cast<juce::TextEditor*> (focused) == nullptr;
    // Called before and after the change, to clear the old ring and show the new one.
    repaintRing();
    marked = inWindow ? focused : nullptr;
    repaintRing();
}

void FocusMark::repaintRing()
{
    // The glow is three line widths thick, so 1.5 of them lie outside the ring; the margin of two
    // covers that.
    if (const auto ring = ringBounds(); ! ring.isEmpty())
        window.repaint (ring.expanded (2.0f * lineWidth()).getSmallestIntegerContainer());
}

void FocusMark::paint (juce::Graphics& g) const
{
    const auto ring = ringBounds();
    if (ring.isEmpty())
        return;
    const auto* slider = dynamic_cast<const juce::Slider*> (marked.getComponent());
    const bool round = slider != nullptr && slider->isRotary();
    const float width = lineWidth();
    const auto stroke = [&] (juce::Colour colour, float thickness) {
        g.setColour (colour);
        if (round)
        {
            const float diameter = juce::jmin (ring.getWidth(), ring.getHeight());
            g.drawEllipse (ring.withSizeKeepingCentre (diameter, diameter), thickness);
        }
        else
        {
            g.drawRoundedRectangle (ring, juce::jmin (ring.getHeight() / 2.0f, 4.0f * width), thickness);
        }
    };
    stroke (juce::Colour (lineColour).withAlpha (0.3f), 3.0f * width);
    stroke (juce::Colour (lineColour), width);
}
