/*
 * Turns key presses into moves of the slider. keyPressed() chooses a target, with valueAfterStep()
 * working it out for the stepping keys, and moveTo() sets it between a drag start and a drag end,
 * so listeners see a key as a short drag.
 */
#include "KeyboardSlider.h"

#include <cmath>

KeyboardSlider::KeyboardSlider()
{
    setWantsKeyboardFocus (true);
    setHelpText ("Arrow keys: a fine step. Page Up, Page Down: a coarse step. Home, End: the ends. "
                 "Delete: the default. Enter: type a value.");
    // JUCE's accessibility reads a slider's help from its tooltip.
    setTooltip (getHelpText());
}

double KeyboardSlider::valueAfterStep (double proportion)
{
    const double current = getValue(), interval = getInterval(), start = getMinimum();
    const auto snap = [&] (double value) {
        value = juce::jlimit (start, getMaximum(), value);
        // Clamped again because rounding can pass the end: from 0 to 1 with an interval of 0.6,
        // the value 1 rounds to two intervals, 1.2, and comes back to 1.
        return interval > 0.0 ? juce::jlimit (start, getMaximum(), start + interval * std::round ((value - start) / interval)) : value;
    };
    const double snapped = snap (proportionOfLengthToValue (juce::jlimit (0.0, 1.0, valueToProportionOfLength (current) + proportion)));
    // A small step may round back to where it began. From 0 to 10, unskewed, with an interval of
    // 0.5, a fine step up from 5 gives 5.1, which snaps to 5, so the line below goes one interval
    // on, to 5.5.
    if (snapped != current || interval <= 0.0)
        return snapped;
    return snap (current + (proportion > 0.0 ? interval : -interval));
}

bool KeyboardSlider::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
        return onReturnKey != nullptr && onReturnKey();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        moveTo (valueAfterStep (fineStep));
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        moveTo (valueAfterStep (-fineStep));
    else if (code == juce::KeyPress::pageUpKey)
        moveTo (valueAfterStep (coarseStep));
    else if (code == juce::KeyPress::pageDownKey)
        moveTo (valueAfterStep (-coarseStep));
    else if (code == juce::KeyPress::homeKey)
        moveTo (getMinimum());
    else if (code == juce::KeyPress::endKey)
        moveTo (getMaximum());
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (! isDoubleClickReturnEnabled())
            return false;
        moveTo (getDoubleClickReturnValue());
    }
    else
        return false;
    return true;
}

void KeyboardSlider::moveTo (double value)
{
    // End pressed at the maximum, say, opens no gesture, though the key still counts as used.
    if (value == getValue())
        return;
    const ScopedDragNotification gesture (*this);
    setValue (value, juce::sendNotificationSync);
}
