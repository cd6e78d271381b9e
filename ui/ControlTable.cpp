#include "ControlTable.h"

#include <cmath>

const std::array<SliderSpec, numControls>& getSliderSpecs()
{
    static const std::array<SliderSpec, numControls> specs { {
        { "wavesMode", 1, "Slider_1", { 215, 348, 345, 24 }, 215, 374, 345 },
        { "wavesRate", 1, "Slider_2", { 215, 427, 345, 23 }, 215, 452, 345 },
        { "wavesDepth", 1, "Slider_3", { 215, 505, 345, 24 }, 215, 531, 345 },
        { "wavesFeedback", 1, "Slider_4", { 215, 584, 345, 23 }, 215, 609, 345 },
        { "wavesSpread", 1, "Slider_5", { 215, 662, 345, 24 }, 215, 688, 345 },
        { "depth", 0, "Logo", { 743, 220, 434, 417 }, 743, 640, 434 },
        { "resonance", 0, "Knob_1", { 552, 748, 102, 101 }, 552, 850, 102 },
        { "slope", 0, "Knob_2", { 731, 748, 101, 102 }, 731, 850, 101 },
        { "lfoShape", 0, "Knob_3", { 909, 748, 102, 102 }, 909, 850, 102 },
        { "lfoRate", 0, "Knob_4", { 1088, 748, 101, 102 }, 1088, 850, 101 },
        { "lfoDepth", 0, "Knob_5", { 1266, 748, 102, 101 }, 1266, 850, 102 },
        { "spaceMode", 1, "Slider_6", { 1360, 348, 345, 24 }, 1360, 374, 345 },
        { "preDelay", 1, "Slider_7", { 1360, 427, 345, 23 }, 1360, 452, 345 },
        { "damp", 1, "Slider_8", { 1360, 505, 345, 24 }, 1360, 531, 345 },
        { "tone", 1, "Slider_9", { 1360, 584, 345, 23 }, 1360, 609, 345 },
        { "wet", 1, "Slider_10", { 1360, 662, 345, 24 }, 1360, 688, 345 },
        { "input", 1, "Slider_In", { 361, 924, 250, 44 }, 361, 970, 250 },
        { "mix", 1, "Slider_Mix", { 726, 924, 468, 44 }, 726, 970, 468 },
        { "output", 1, "Slider_Out", { 1309, 924, 251, 44 }, 1309, 970, 251 },
    } };
    return specs;
}

juce::Colour getLabelTextColour (int controlIndex)
{
    static constexpr std::array<juce::uint32, 16> colours {
        0xff202020, 0xff202020, 0xff202020, 0xff202020, 0xff202020, 0xffe6e9ef, 0xffe6e9ef, 0xffe6e9ef,
        0xffe6e9ef, 0xffe6e9ef, 0xffe6e9ef, 0xff202020, 0xff202020, 0xff202020, 0xff202020, 0xff202020,
    };
    return juce::Colour (controlIndex >= 0 && controlIndex < (int) colours.size() ? colours[(size_t) controlIndex] : 0xffe6e9ef);
}

const juce::Rectangle<float> kGlowDesignBounds { 112.0f, 85.0f, 1696.0f, 931.0f };

int roundHalfToEven (float value)
{
    return (int) std::nearbyint (value);   // the default rounding mode rounds halves to even
}

juce::Rectangle<int> scaleToWindow (juce::Rectangle<float> design, float rx, float ry)
{
    return { roundHalfToEven (design.getX() * rx), roundHalfToEven (design.getY() * ry),
             roundHalfToEven (design.getWidth() * rx), roundHalfToEven (design.getHeight() * ry) };
}
