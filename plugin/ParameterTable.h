#pragma once

// The twenty parameters in the host's order, which saved automation depends
// on: everything that lays them out, reads them or writes them (the processor,
// the editor's controls, the factory-preset generator, the test fixtures)
// starts from this table. Plain C++, so that programs without JUCE read it too.

#include <array>
#include <string_view>

enum class ValueText { onOff, choice, gain, percent, frequency, milliseconds };

// The engine setting a parameter drives; the four of the processor's own frame drive none.
enum class EngineSetting
{
    none, wavesMode, wavesRate, wavesDepth, wavesFeedback, wavesSpread, cutoffFromDepth, resonance,
    slope, lfoShape, lfoRate, lfoDepth, spaceMode, preDelay, damp, tone, wet
};

struct ParameterSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    float defaultValue;                    // in the parameter's own unit; a choice's index
    ValueText text;
    EngineSetting drives;
    // How long a change takes to arrive: a ramp for a level or a frequency, a
    // crossfade for a choice; 0 where a change is smooth by itself (a rate moves
    // a phase that never jumps). "On" crossfades the whole effect with its input.
    float glideMs;
    std::array<const char*, 6> choices;    // a choice's entries in index order, then nulls

    constexpr bool isWholeNumber() const { return text == ValueText::onOff || text == ValueText::choice; }

    constexpr int numChoices() const
    {
        int n = 0;
        while (n < (int) choices.size() && choices[(size_t) n] != nullptr)
            ++n;
        return n;
    }
};

inline constexpr int numParameters = 20;
inline constexpr int numEngineSettings = 16;

inline constexpr std::array<ParameterSpec, numParameters> kParameterTable { {
    { "on", "On", 0, 1, 1, 1, 1, ValueText::onOff, EngineSetting::none, 12, {} },
    { "input", "Input", -24, 24, 0.01f, 1, 0, ValueText::gain, EngineSetting::none, 20, {} },
    { "mix", "Mix", 0, 100, 0.01f, 1, 100, ValueText::percent, EngineSetting::none, 20, {} },
    { "output", "Output", -24, 24, 0.01f, 1, 0, ValueText::gain, EngineSetting::none, 20, {} },
    { "wavesMode", "Waves Mode", 0, 3, 1, 1, 2, ValueText::choice, EngineSetting::wavesMode, 20,
      { "Deep", "Low", "Medium", "Light" } },
    { "wavesRate", "Waves Rate", 0.01f, 20, 0.001f, 0.3f, 0.4f, ValueText::frequency, EngineSetting::wavesRate, 0, {} },
    { "wavesDepth", "Waves Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesDepth, 20, {} },
    { "wavesFeedback", "Waves Feedback", 0, 100, 0.01f, 1, 0, ValueText::percent, EngineSetting::wavesFeedback, 20, {} },
    { "wavesSpread", "Waves Spread", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesSpread, 20, {} },
    { "depth", "Depth", 0, 100, 0.01f, 1, 80, ValueText::percent, EngineSetting::cutoffFromDepth, 20, {} },
    { "resonance", "Resonance", 0, 100, 0.01f, 1, 30, ValueText::percent, EngineSetting::resonance, 20, {} },
    { "slope", "Slope", 0, 2, 1, 1, 1, ValueText::choice, EngineSetting::slope, 20, { "12 dB/oct", "24 dB/oct", "48 dB/oct" } },
    { "lfoShape", "LFO Shape", 0, 4, 1, 1, 0, ValueText::choice, EngineSetting::lfoShape, 20,
      { "Sine", "Triangle", "Saw", "Square", "Random" } },
    { "lfoRate", "LFO Rate", 0.01f, 20, 0.001f, 0.3f, 0.25f, ValueText::frequency, EngineSetting::lfoRate, 0, {} },
    { "lfoDepth", "LFO Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::lfoDepth, 20, {} },
    { "spaceMode", "Reverb Mode", 0, 5, 1, 1, 2, ValueText::choice, EngineSetting::spaceMode, 0,
      { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" } },
    { "preDelay", "Pre-Delay", 0, 250, 0.1f, 1, 0, ValueText::milliseconds, EngineSetting::preDelay, 100, {} },
    { "damp", "Damp", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::damp, 20, {} },
    { "tone", "Tone", -100, 100, 0.01f, 1, 40, ValueText::percent, EngineSetting::tone, 20, {} },
    { "wet", "Wet", 0, 100, 0.01f, 1, 35, ValueText::percent, EngineSetting::wet, 20, {} },
} };

// The entry of a parameter ID; the ID must be one of the table's.
constexpr const ParameterSpec& parameterSpec (const char* id)
{
    for (const auto& spec : kParameterTable)
        if (std::string_view (spec.id) == id)
            return spec;
    throw "no such parameter";
}
