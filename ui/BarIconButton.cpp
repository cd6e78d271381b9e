/*
 * Paints one of three marks, chosen by the icon fixed at construction, each time the button is
 * redrawn. setLetters stores the two letters and asks for a repaint; paintLetter then draws the
 * playing one alone, or the other one inside the front sheet of paintCopy. The lock keeps no state
 * of its own but reads the button's toggle state while painting. Sizes are fractions of the
 * button's bounds, so the marks scale with it.
 */
#include "BarIconButton.h"

#include "BurgerMenuButtonLookAndFeel.h"
#include "PrintedTexts.h"

namespace
{
constexpr juce::uint32 foam = 0xffc8f4ff;   // as the magnifier beside these buttons
} // namespace

BarIconButton::BarIconButton (Icon iconToDraw) : juce::Button ({}), icon (iconToDraw)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void BarIconButton::setLetters (const juce::String& playing, const juce::String& other)
{
    // Unchanged letters cost no repaint, so this can be called as often as wanted.
    if (playing == playingLetter && other == otherLetter)
        return;
    playingLetter = playing;
    otherLetter = other;
    repaint();
}

void BarIconButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto area = getLocalBounds().toFloat();
    const auto ink = juce::Colour (foam).withAlpha (isDown ? 1.0f : isHighlighted ? 0.95f : 0.75f);
    switch (icon)
    {
        case Icon::soundLetter: paintLetter (g, area, ink, playingLetter, area.getHeight() * 0.62f); break;
        case Icon::copy:        paintCopy (g, area, ink); break;
        // While on, the accent replaces the ink at full opacity, so hovering and pressing change
        // the look of an open lock only.
        case Icon::lock:        paintLock (g, area, getToggleState() ? juce::Colour (BurgerMenuButtonLookAndFeel::accent) : ink); break;
    }
}

void BarIconButton::paintLetter (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, const juce::String& letter,
                                 float height) const
{
    g.setColour (ink);
    g.setFont (dmSans (height));
    g.drawText (letter, area, juce::Justification::centred, false);
}

// Two sheets, the front one marked with the sound it copies to.
void BarIconButton::paintCopy (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink) const
{
    // In a 40 by 40 button the side is min(24.8, 20) = 20 and the offset 5.6: the front sheet sits
    // 2.8 right of and below the centre, the back one 2.8 left and above.
    const float side = juce::jmin (area.getWidth() * 0.62f, area.getHeight() * 0.5f);
    const float thickness = juce::jmax (1.0f, area.getHeight() * 0.05f), offset = side * 0.28f;
    const auto front = juce::Rectangle<float> (side, side).withCentre (area.getCentre().translated (offset * 0.5f, offset * 0.5f));
    const auto back = front.translated (-offset, -offset);
    g.setColour (ink.withMultipliedAlpha (0.6f));
    g.drawRoundedRectangle (back, side * 0.15f, thickness);
    // An opaque fill hides the back sheet's outline where the front one covers it, so this must
    // come between the two outlines.
    g.setColour (juce::Colour (BurgerMenuButtonLookAndFeel::menuBackground));
    g.fillRoundedRectangle (front, side * 0.15f);
    g.setColour (ink);
    g.drawRoundedRectangle (front, side * 0.15f, thickness);
    paintLetter (g, front, ink, otherLetter, side * 0.85f);
}

// Closed and lit while on; open while off.
void BarIconButton::paintLock (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink) const
{
    const bool closed = getToggleState();
    const float width = juce::jmin (area.getWidth() * 0.6f, area.getHeight() * 0.42f), height = width * 0.78f;
    const float thickness = juce::jmax (1.0f, area.getHeight() * 0.06f);
    const auto body = juce::Rectangle<float> (width, height).withCentre (area.getCentre().translated (0.0f, height * 0.35f));
    // Opening lifts the arch by 0.3 of the body's height. The left leg still starts at the body,
    // while the right one stops short of it by the same rise, which leaves the gap.
    const float shackleWidth = width * 0.62f, rise = closed ? 0.0f : height * 0.3f;
    juce::Path shackle;
    const float left = body.getCentreX() - shackleWidth * 0.5f, right = left + shackleWidth, top = body.getY() - height * 0.75f - rise;
    shackle.startNewSubPath (left, body.getY());
    shackle.lineTo (left, top + shackleWidth * 0.5f);
    // JUCE measures arc angles clockwise from the top, so this is the upper half circle from left
    // to right. It begins where the left leg ended, half a shackle width below the top.
    shackle.addArc (left, top, shackleWidth, shackleWidth, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    shackle.lineTo (right, closed ? body.getY() : body.getY() - rise);
    g.setColour (ink);
    g.strokePath (shackle, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (closed)
        g.fillRoundedRectangle (body, height * 0.18f);
    else
        g.drawRoundedRectangle (body, height * 0.18f, thickness);
}
