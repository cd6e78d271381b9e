#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary controls show only their filmstrip: the slider itself draws nothing.
class TransparentSliderLAF : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                           juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};
