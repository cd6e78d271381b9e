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
    { "on", "On", 0, 1, 1, 1, 1, ValueText::onOff, EngineSetting::none, {} },
    { "input", "Input", -24, 24, 0.01f, 1, 0, ValueText::gain, EngineSetting::none, {} },
    { "mix", "Mix", 0, 100, 0.01f, 1, 100, ValueText::percent, EngineSetting::none, {} },
    { "output", "Output", -24, 24, 0.01f, 1, 0, ValueText::gain, EngineSetting::none, {} },
    { "wavesMode", "Waves Mode", 0, 3, 1, 1, 2, ValueText::choice, EngineSetting::wavesMode,
      { "Deep", "Low", "Medium", "Light" } },
    { "wavesRate", "Waves Rate", 0.01f, 20, 0.001f, 0.3f, 0.4f, ValueText::frequency, EngineSetting::wavesRate, {} },
    { "wavesDepth", "Waves Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesDepth, {} },
    { "wavesFeedback", "Waves Feedback", 0, 100, 0.01f, 1, 0, ValueText::percent, EngineSetting::wavesFeedback, {} },
    { "wavesSpread", "Waves Spread", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesSpread, {} },
    { "depth", "Depth", 0, 100, 0.01f, 1, 80, ValueText::percent, EngineSetting::cutoffFromDepth, {} },
    { "resonance", "Resonance", 0, 100, 0.01f, 1, 30, ValueText::percent, EngineSetting::resonance, {} },
    { "slope", "Slope", 0, 2, 1, 1, 1, ValueText::choice, EngineSetting::slope, { "12 dB/oct", "24 dB/oct", "48 dB/oct" } },
    { "lfoShape", "LFO Shape", 0, 4, 1, 1, 0, ValueText::choice, EngineSetting::lfoShape,
      { "Sine", "Triangle", "Saw", "Square", "Random" } },
    { "lfoRate", "LFO Rate", 0.01f, 20, 0.001f, 0.3f, 0.25f, ValueText::frequency, EngineSetting::lfoRate, {} },
    { "lfoDepth", "LFO Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::lfoDepth, {} },
    { "spaceMode", "Reverb Mode", 0, 5, 1, 1, 2, ValueText::choice, EngineSetting::spaceMode,
      { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" } },
    { "preDelay", "Pre-Delay", 0, 250, 0.1f, 1, 0, ValueText::milliseconds, EngineSetting::preDelay, {} },
    { "damp", "Damp", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::damp, {} },
    { "tone", "Tone", -100, 100, 0.01f, 1, 40, ValueText::percent, EngineSetting::tone, {} },
    { "wet", "Wet", 0, 100, 0.01f, 1, 35, ValueText::percent, EngineSetting::wet, {} },
} };

// The entry of a parameter ID; the ID must be one of the table's.
constexpr const ParameterSpec& parameterSpec (const char* id)
{
    for (const auto& spec : kParameterTable)
        if (std::string_view (spec.id) == id)
            return spec;
    throw "no such parameter";
}
