/*
 * Paints the popup menus' white background with its black border, and their rows, through static
 * functions that keep no state, so the text scale comes in as an argument.
 */
#include "BurgerMenuButtonLookAndFeel.h"

void BurgerMenuButtonLookAndFeel::paintMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 1);
}

void BurgerMenuButtonLookAndFeel::paintMenuItem (juce::Graphics& g, juce::Rectangle<int> area, bool isSeparator, bool isHighlighted,
                                                 const juce::String& text, float ratio)
{
    if (isSeparator)
    {
        const int y = area.getY() + area.getHeight() / 2;
        // The line is inset 2 pixels at each end, so a row 4 pixels wide or narrower has no room
        // for it and stays blank.
        if (area.getRight() - 2 > area.getX() + 2)
        {
            g.setColour (juce::Colours::grey);
            g.fillRect (area.getX() + 2, y, area.getWidth() - 4, 1);
        }
        return;
    }
    if (isHighlighted)
    {
        g.setColour (juce::Colours::lightblue.withAlpha ((juce::uint8) 0x4c));
        g.fillRect (area);
    }
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (16.0f * ratio));
    g.drawText (text, area.reduced (5, 0), juce::Justification::centredLeft, true);
}
