#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A slider steered from the keyboard once it has the focus: the arrows move it
// by a fine step, Page Up and Page Down by a coarse one, Home and End to its
// ends, Delete and Backspace to its default (the double-click value). Each key
// is one gesture for the host, as a drag is. Steps are proportions of the
// control's travel, so a skewed range moves as far on screen at either end.
class KeyboardSlider final : public juce::Slider
{
public:
    static constexpr double fineStep = 0.01, coarseStep = 0.1;

    KeyboardSlider();

    bool keyPressed (const juce::KeyPress&) override;

    // Where a step of this proportion of the travel (negative: down) lands: at
    // least one interval, so that a choice moves by one entry.
    double valueAfterStep (double proportion);

    // Return: true when it has dealt with the key, false to leave it to the window.
    std::function<bool()> onReturnKey;

private:
    void moveTo (double value);
};
