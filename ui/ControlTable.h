#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The editor's nineteen controls on the 1920 x 1080 design canvas. Control i is
// slider i, value label i, attachment i and filmstrip i everywhere.
struct SliderSpec
{
    juce::String paramID;
    int kind;                          // 1 horizontal slider, 0 rotary control
    const char* name;                  // also names the control's image files
    juce::Rectangle<float> bounds;
    float labelX, labelY, labelWidth;
};

constexpr int numControls = 19;

const std::array<SliderSpec, numControls>& getSliderSpecs();

// Text colour of value label i (dark on the pale side panels, light elsewhere).
juce::Colour getLabelTextColour (int controlIndex);

// Where the glow image is drawn, in design units.
extern const juce::Rectangle<float> kGlowDesignBounds;

constexpr float designWidth = 1920.0f, designHeight = 1080.0f;

// Design units to window pixels: each value scaled on its own, rounded half to even.
juce::Rectangle<int> scaleToWindow (juce::Rectangle<float> design, float rx, float ry);
int roundHalfToEven (float value);
