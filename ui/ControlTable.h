#pragma once

#include "plugin/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

enum class ControlKind
{
    horizontalSlider,
    knob,
    dial   // the large rotary control in the middle, whose title heads its section
};

// What a control sits on, which sets the colour of its marks and of its value.
enum class Panel { pale, dark };

// One of the editor's controls on the 1920 x 1080 design canvas: everything the
// editor, its layout and the artwork generator know of it. Control i is slider
// i, value label i, attachment i and filmstrip i everywhere.
struct SliderSpec
{
    const ParameterSpec& parameter;
    ControlKind kind;
    const char* title;                              // printed by the body image
    Panel panel;
    const char* name;                               // names the control's image files
    juce::Rectangle<float> bounds;
    float labelY;                                   // the value label spans the control's width below it
    std::optional<juce::Rectangle<float>> shadow;   // a soft shadow following the control over this larger area
    // Where the switch sits that locks the parameter to the tempo, for a parameter with a tempo lock.
    std::optional<juce::Rectangle<float>> syncToggle = std::nullopt;

    bool isRotary() const noexcept { return kind != ControlKind::horizontalSlider; }
    bool hasSyncToggle() const noexcept { return parameter.tempoLock && syncToggle; }
};

constexpr int numControls = 19;

const std::array<SliderSpec, numControls>& getSliderSpecs();

// A switch of its own, for a parameter no control moves: the effect's On
// switch, right of the levels, drawn and reached as a sync switch is.
struct SwitchSpec
{
    const ParameterSpec& parameter;
    const char* name;      // names its image file
    const char* caption;   // printed on it
    juce::Rectangle<float> bounds;
};

const SwitchSpec& getOnSwitchSpec();

juce::Colour valueTextColour (Panel panel);

// Where the glow image is drawn, in design units.
extern const juce::Rectangle<float> kGlowDesignBounds;
// Every title and value is this tall, in design units, unless larger: its
// capitals and digits stay 8 pixels tall in a window of 60 % of the design.
constexpr float kTextHeight = 27.0f;
// A value's row below its control, and the widths a slider's row gives its title and its value.
constexpr float kValueRowHeight = 30.0f, kSliderTitleWidth = 200.0f, kSliderValueWidth = 140.0f;
// A knob's value is wider than the knob, centred under it.
constexpr float kKnobValueWidth = 170.0f;

// The pale panels of the waves' and the space's controls, in design units.
extern const juce::Rectangle<float> kWavesPanel, kSpacePanel;
// Where the preset bar sits, in design units; the body image draws its marks there.
extern const juce::Rectangle<float> kPresetBarDesignBounds;

constexpr float designWidth = 1920.0f, designHeight = 1080.0f;

// Design units to window pixels: each value scaled on its own, rounded half to even.
juce::Rectangle<int> scaleToWindow (juce::Rectangle<float> design, float rx, float ry);
int roundHalfToEven (float value);
