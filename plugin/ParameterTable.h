#pragma once

// The parameters in the host's order, which saved automation depends on: the
// only list of them. Everything that lays them out, reads them or writes them
// (the processor, the editor's controls, the generators, the tests) starts
// from this table. Plain C++, so that programs without JUCE read it too.

#include "dsp/EngineSettings.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

enum class ValueText { onOff, choice, gain, percent, frequency, milliseconds };

// "depth" in percent to the depth filter's cutoff: 0 % is 14 kHz, 100 % is 20 Hz.
inline float cutoffHzForDepth (float depthPercent)
{
    return 14000.0f * std::pow (0.0014285714f, depthPercent / 100.0f);
}

struct ParameterSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    float defaultValue;                    // in the parameter's own unit; a choice's index
    ValueText text;
    // The engine setting the parameter drives, none for the processor's own frame.
    std::optional<EngineSetting> drives;
    // How long a change takes to arrive: a ramp for a level or a frequency, a
    // crossfade for a choice; 0 where a change is smooth by itself (a rate moves
    // a phase that never jumps). "On" crossfades the whole effect with its input.
    float glideMs;
    std::array<const char*, 6> choices;    // a choice's entries in index order, then nulls
    // The value in the unit of the setting it drives.
    float (*engineValue) (float) = [] (float value) { return value; };

    constexpr bool isWholeNumber() const { return text == ValueText::onOff || text == ValueText::choice; }

    constexpr int numChoices() const
    {
        int n = 0;
        while (n < (int) choices.size() && choices[(size_t) n] != nullptr)
            ++n;
        return n;
    }
};

// The rows as an array of their own count, so that adding one is all it takes.
template <std::size_t count>
constexpr std::array<ParameterSpec, count> tableOf (const ParameterSpec (&rows)[count])
{
    std::array<ParameterSpec, count> table {};
    for (std::size_t i = 0; i < count; ++i)
        table[i] = rows[i];
    return table;
}

inline constexpr auto kParameterTable = tableOf ({
    { "on", "On", 0, 1, 1, 1, 1, ValueText::onOff, std::nullopt, 12, {} },
    { "input", "Input", -24, 24, 0.01f, 1, 0, ValueText::gain, std::nullopt, 20, {} },
    { "mix", "Mix", 0, 100, 0.01f, 1, 100, ValueText::percent, std::nullopt, 20, {} },
    { "output", "Output", -24, 24, 0.01f, 1, 0, ValueText::gain, std::nullopt, 20, {} },
    { "wavesMode", "Waves Mode", 0, 3, 1, 1, 2, ValueText::choice, EngineSetting::wavesMode, 20,
      { "Deep", "Low", "Medium", "Light" } },
    { "wavesRate", "Waves Rate", 0.01f, 20, 0.001f, 0.3f, 0.4f, ValueText::frequency, EngineSetting::wavesRate, 0, {} },
    { "wavesDepth", "Waves Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesDepth, 20, {} },
    { "wavesFeedback", "Waves Feedback", 0, 100, 0.01f, 1, 0, ValueText::percent, EngineSetting::wavesFeedback, 20, {} },
    { "wavesSpread", "Waves Spread", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesSpread, 20, {} },
    { "depth", "Depth", 0, 100, 0.01f, 1, 80, ValueText::percent, EngineSetting::cutoffHz, 20, {}, cutoffHzForDepth },
    { "resonance", "Resonance", 0, 100, 0.01f, 1, 30, ValueText::percent, EngineSetting::resonance, 20, {} },
    { "slope", "Slope", 0, 2, 1, 1, 1, ValueText::choice, EngineSetting::slope, 20, { "12 dB/oct", "24 dB/oct", "48 dB/oct" } },
    { "lfoShape", "LFO Shape", 0, 4, 1, 1, 0, ValueText::choice, EngineSetting::lfoShape, 20,
      { "Sine", "Triangle", "Saw", "Square", "Random" } },
    { "lfoRate", "LFO Rate", 0.01f, 20, 0.001f, 0.3f, 0.25f, ValueText::frequency, EngineSetting::lfoRate, 0, {} },
    { "lfoDepth", "LFO Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::lfoDepth, 20, {} },
    { "spaceMode", "Reverb Mode", 0, 5, 1, 1, 2, ValueText::choice, EngineSetting::spaceMode, 0,
      { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" } },
    { "preDelay", "Pre-Delay", 0, 250, 0.1f, 1, 0, ValueText::milliseconds, EngineSetting::preDelayMs, 100, {} },
    { "damp", "Damp", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::damp, 20, {} },
    { "tone", "Tone", -100, 100, 0.01f, 1, 40, ValueText::percent, EngineSetting::tone, 20, {} },
    { "wet", "Wet", 0, 100, 0.01f, 1, 35, ValueText::percent, EngineSetting::wet, 20, {} },
});

inline constexpr int numParameters = (int) kParameterTable.size();

// The entry of a parameter ID; the ID must be one of the table's.
constexpr const ParameterSpec& parameterSpec (const char* id)
{
    for (const auto& spec : kParameterTable)
        if (std::string_view (spec.id) == id)
            return spec;
    throw "no such parameter";
}
