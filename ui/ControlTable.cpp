/*
 * Holds the editor's layout as data: a table tying each slider, dial and knob to a parameter, an
 * image name, a caption and its rectangles, a separate entry for the on switch, and the bounds of
 * larger areas. Rectangles are in the units of one fixed design; scaleToWindow turns them into
 * window pixels with a factor for each axis. Both tables are built on the first call of their
 * getter, which returns the same object from then on.
 */
#include "ControlTable.h"

#include <cmath>

const std::array<SliderSpec, numControls>& getSliderSpecs()
{
    using Kind = ControlKind;
    // The second rectangle of a horizontal slider reaches 150 units past the first on both sides:
    // MODE starts at 215 - 150 = 65 and is 345 + 300 = 645 wide. Keep the two in step when moving
    // a slider. The dial and the knobs have none.
    static const std::array<SliderSpec, numControls> specs { {
        { parameterSpec ("wavesMode"), Kind::horizontalSlider, "MODE", Panel::pale, "Slider_1", { 215, 348, 345, 24 }, 374,
          { { 65, 210, 645, 300 } } },
        { parameterSpec ("wavesRate"), Kind::horizontalSlider, "RATE", Panel::pale, "Slider_2", { 215, 427, 345, 23 }, 452,
          { { 65, 288, 645, 300 } }, { { 360, 461, 56, 22 } } },
        { parameterSpec ("wavesDepth"), Kind::horizontalSlider, "DEPTH", Panel::pale, "Slider_3", { 215, 505, 345, 24 }, 531,
          { { 65, 367, 645, 300 } } },
        { parameterSpec ("wavesFeedback"), Kind::horizontalSlider, "FEEDBACK", Panel::pale, "Slider_4", { 215, 584, 345, 23 }, 609,
          { { 65, 445, 645, 300 } } },
        { parameterSpec ("wavesSpread"), Kind::horizontalSlider, "SPREAD", Panel::pale, "Slider_5", { 215, 662, 345, 24 }, 688,
          { { 65, 524, 645, 300 } } },
        { parameterSpec ("depth"), Kind::dial, "DEPTH", Panel::dark, "Logo", { 743, 220, 434, 417 }, 640, std::nullopt },
        { parameterSpec ("resonance"), Kind::knob, "RESONANCE", Panel::dark, "Knob_1", { 552, 748, 102, 101 }, 850, std::nullopt },
        { parameterSpec ("slope"), Kind::knob, "SLOPE", Panel::dark, "Knob_2", { 731, 748, 101, 102 }, 850, std::nullopt },
        { parameterSpec ("lfoShape"), Kind::knob, "LFO SHAPE", Panel::dark, "Knob_3", { 909, 748, 102, 102 }, 850, std::nullopt },
        { parameterSpec ("lfoRate"), Kind::knob, "LFO RATE", Panel::dark, "Knob_4", { 1088, 748, 101, 102 }, 850, std::nullopt,
          { { 1199, 788, 56, 22 } } },
        { parameterSpec ("lfoDepth"), Kind::knob, "LFO DEPTH", Panel::dark, "Knob_5", { 1266, 748, 102, 101 }, 850, std::nullopt },
        { parameterSpec ("spaceMode"), Kind::horizontalSlider, "REVERB", Panel::pale, "Slider_6", { 1360, 348, 345, 24 }, 374,
          { { 1210, 210, 645, 300 } } },
        { parameterSpec ("preDelay"), Kind::horizontalSlider, "PRE-DELAY", Panel::pale, "Slider_7", { 1360, 427, 345, 23 }, 452,
          { { 1210, 288, 645, 300 } }, { { 1505, 461, 56, 22 } } },
        { parameterSpec ("damp"), Kind::horizontalSlider, "DAMP", Panel::pale, "Slider_8", { 1360, 505, 345, 24 }, 531,
          { { 1210, 367, 645, 300 } } },
        { parameterSpec ("tone"), Kind::horizontalSlider, "TONE", Panel::pale, "Slider_9", { 1360, 584, 345, 23 }, 609,
          { { 1210, 445, 645, 300 } } },
        { parameterSpec ("wet"), Kind::horizontalSlider, "WET", Panel::pale, "Slider_10", { 1360, 662, 345, 24 }, 688,
          { { 1210, 524, 645, 300 } } },
        { parameterSpec ("input"), Kind::horizontalSlider, "INPUT", Panel::dark, "Slider_In", { 361, 924, 250, 44 }, 970,
          { { 211, 796, 550, 284 } } },
        { parameterSpec ("mix"), Kind::horizontalSlider, "MIX", Panel::dark, "Slider_Mix", { 726, 924, 468, 44 }, 970,
          { { 576, 796, 768, 284 } } },
        { parameterSpec ("output"), Kind::horizontalSlider, "OUTPUT", Panel::dark, "Slider_Out", { 1309, 924, 251, 44 }, 970,
          { { 1159, 796, 551, 284 } } },
    } };
    return specs;
}

const SwitchSpec& getOnSwitchSpec()
{
    static const SwitchSpec spec { parameterSpec ("on"), "Switch_On", "ON", { 1620, 924, 120, 44 } };
    return spec;
}

juce::Colour valueTextColour (Panel panel)
{
    // Dark text on the pale panels, light text on the dark ones.
    return juce::Colour (panel == Panel::pale ? 0xff202020 : 0xffe6e9ef);
}

const juce::Rectangle<float> kGlowDesignBounds { 112.0f, 85.0f, 1696.0f, 931.0f };
// The two panels mirror each other about x = 960: their centres are 175 + 212.5 = 387.5 and 1320 +
// 212.5 = 1532.5, both 572.5 away from it. The glow and preset bar rectangles are centred on the
// same line.
const juce::Rectangle<float> kWavesPanel { 175.0f, 250.0f, 425.0f, 468.0f }, kSpacePanel { 1320.0f, 250.0f, 425.0f, 468.0f };
const juce::Rectangle<float> kPresetBarDesignBounds { 753.0f, 113.0f, 414.0f, 37.0f };

int roundHalfToEven (float value)
{
    // So 2.5 becomes 2 and 3.5 becomes 4, where std::round would give 3 and 4.
    return (int) std::nearbyint (value);   // the default rounding mode rounds halves to even
}

juce::Rectangle<int> scaleToWindow (juce::Rectangle<float> design, float rx, float ry)
{
    // Width and height are rounded by themselves, not derived from rounded edges, so a right or
    // bottom edge can land a pixel away from its own rounded position. At half size the INPUT
    // slider gets x 180 (from 180.5) and width 125, ending at 305, though its right edge of 611
    // scales to 305.5 and would round to 306.
    return { roundHalfToEven (design.getX() * rx), roundHalfToEven (design.getY() * ry),
             roundHalfToEven (design.getWidth() * rx), roundHalfToEven (design.getHeight() * ry) };
}
