/*
 * Draws only the edited dot of the preset box and places the label that shows the preset's name.
 * Both work in fractions of the box's size, so dot and name keep clear of each other at any window
 * scale.
 */
#include "PresetDropdownLookAndFeel.h"

#include "ControlTable.h"
#include "PrintedTexts.h"

const juce::Identifier PresetDropdownLookAndFeel::editedMark { "editedMark" };

namespace
{
// The name ends before the bar's magnifier and the sound buttons after it; the
// dot stands between those and the body's arrow.
constexpr float markCentre = 0.9f, nameEnd = 0.55f;
} // namespace

juce::Rectangle<float> PresetDropdownLookAndFeel::editedMarkArea (int width, int height)
{
    // A box of 200 by 40 gets a dot 12 across, centred at 180, 20.
    const float side = (float) height * 0.3f;
    return juce::Rectangle<float> (side, side).withCentre ({ (float) width * markCentre, (float) height * 0.5f });
}

void PresetDropdownLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // A box that never had the property set reads as false, so it shows no dot.
    if (! (bool) box.getProperties()[editedMark])
        return;
    g.setColour (juce::Colour (BurgerMenuButtonLookAndFeel::accent));
    g.fillEllipse (editedMarkArea (width, height));
}

void PresetDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The 5 taken off the width makes up for the left offset: in a box 200 wide the label runs
    // from 5 to 110.
    label.setBounds (5, 0, juce::roundToInt ((float) box.getWidth() * nameEnd) - 5, box.getHeight());
    // The limits keep the height within what a JUCE font accepts, even while the ratio is 0.
    label.setFont (dmSans (juce::jlimit (0.1f, 10000.0f, kTextHeight * ratio)));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMinimumHorizontalScale (0.7f);
    label.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
