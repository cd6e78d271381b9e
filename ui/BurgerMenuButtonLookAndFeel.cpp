/*
 * Paints the background, rows and headings of the preset bar's menus from arguments alone, keeping
 * no state between calls. The ratio scales the font and the tick's stroke, while insets and
 * separator lines stay at fixed pixel sizes.
 */
#include "BurgerMenuButtonLookAndFeel.h"

void BurgerMenuButtonLookAndFeel::paintMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (menuBackground));
    g.setColour (juce::Colour (menuBorder).withAlpha (0.6f));
    g.drawRect (0, 0, width, height, 1);
}

void BurgerMenuButtonLookAndFeel::paintMenuItem (juce::Graphics& g, juce::Rectangle<int> area, bool isSeparator, bool isHighlighted,
                                                 bool isTicked, const juce::String& text, float ratio)
{
    if (isSeparator)
    {
        const int y = area.getY() + area.getHeight() / 2;
        // The line is inset by 2 pixels at both ends, so a row 4 pixels wide or less gets none.
        if (area.getRight() - 2 > area.getX() + 2)
        {
            g.setColour (juce::Colour (menuBorder).withAlpha (0.35f));
            g.fillRect (area.getX() + 2, y, area.getWidth() - 4, 1);
        }
        return;
    }
    if (isHighlighted)
    {
        g.setColour (juce::Colour (accent).withAlpha (0.3f));
        g.fillRect (area);
    }
    g.setColour (juce::Colour (lightText));
    auto textArea = area.reduced (5, 0);
    if (isTicked)
    {
        // A check mark at the row's end, in a square of half the row's height.
        const auto side = (float) area.getHeight() * 0.5f;
        // Taking the square off textArea also keeps long text from running under the tick. A row
        // 24 high gives up 24 pixels on the right and centres a 12 pixel box there.
        const auto box = textArea.removeFromRight (area.getHeight()).toFloat().withSizeKeepingCentre (side, side);
        juce::Path tick;
        tick.startNewSubPath (box.getX(), box.getY() + side * 0.55f);
        tick.lineTo (box.getX() + side * 0.35f, box.getBottom());
        tick.lineTo (box.getRight(), box.getY());
        g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.0f, 2.0f * ratio)));
    }
    g.setFont (juce::Font (16.0f * ratio));
    g.drawText (text, textArea, juce::Justification::centredLeft, true);
}

void BurgerMenuButtonLookAndFeel::paintMenuSectionHeader (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                                          float ratio)
{
    g.setColour (juce::Colour (headingText));
    g.setFont (juce::Font (16.0f * ratio, juce::Font::bold));
    // Set at the bottom of its row, the heading stays close to the items below it.
    g.drawText (text, area.reduced (5, 0), juce::Justification::bottomLeft, true);
}
