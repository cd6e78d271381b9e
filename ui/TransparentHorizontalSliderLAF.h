/*
 * Blanks the linear slider painting of LookAndFeel_V4, while dragging and value handling stay with
 * juce::Slider.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The horizontal sliders show only their filmstrip: no track, no thumb.
class TransparentHorizontalSliderLAF : public juce::LookAndFeel_V4
{
public:
    // juce::Slider paints linear styles through this call, so without the override the stock track
    // and thumb would return.
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                           juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override {}
    // Empty too, so a direct call adds no thumb.
    void drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                juce::Slider::SliderStyle, juce::Slider&) override {}
};
