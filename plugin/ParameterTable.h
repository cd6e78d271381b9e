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

using ChoiceTexts = std::array<const char*, 17>;   // a choice's entries in index order, then nulls

// Note lengths a rate or a time can lock to: "8/1" is eight whole notes, "."
// dotted, "T" a triplet.
inline constexpr ChoiceTexts kRateDivisions { "8/1", "4/1", "2/1", "1/1", "1/2", "1/2.", "1/2T", "1/4", "1/4.",
                                              "1/4T", "1/8", "1/8.", "1/8T", "1/16", "1/16.", "1/16T", "1/32" };
inline constexpr ChoiceTexts kDelayDivisions { "1/64", "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.", "1/8" };

// A division's length in quarter notes: "1/8." is 0.75, "1/4T" is 2/3.
constexpr double quarterNotesOf (std::string_view division)
{
    const auto slash = division.find ('/');
    double numerator = 0, denominator = 0;
    for (size_t i = 0; i < slash; ++i)
        numerator = numerator * 10 + (division[i] - '0');
    size_t i = slash + 1;
    for (; i < division.size() && division[i] >= '0' && division[i] <= '9'; ++i)
        denominator = denominator * 10 + (division[i] - '0');
    const double quarters = 4.0 * numerator / denominator;
    if (i < division.size() && division[i] == '.')
        return quarters * 1.5;
    if (i < division.size() && division[i] == 'T')
        return quarters * 2.0 / 3.0;
    return quarters;
}

// A rate or a time the host's tempo can set instead, while its switch is on.
struct TempoLock
{
    const char* switchId;
    const char* divisionId;
    // Where a rate's cycle goes in quarter notes (0 while unlocked), for a phase
    // that follows the song; none for a time, whose setting takes the division's length.
    std::optional<EngineSetting> cycleSetting;
};

// "depth" in percent to the depth filter's cutoff: 0 % is 14 kHz, 100 % is 20 Hz.
inline float cutoffHzForDepth (float depthPercent)
{
    return 14000.0f * std::pow (0.0014285714f, depthPercent / 100.0f);
}

inline float sameUnit (float value) { return value; }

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
    ChoiceTexts choices;
    // The value in the unit of the setting it drives.
    float (*engineValue) (float) = sameUnit;
    std::optional<TempoLock> tempoLock = std::nullopt;
    // Presets older than the parameter (every factory preset) do not name it; such
    // a preset gives it its default, the sound the preset was made with.
    bool absentFromOlderPresets = false;
    // While the user's lock is on, presets and the other of the two sounds leave
    // it as it is: on a send or an insert, its level belongs to the user.
    bool keptByLock = false;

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
    { "mix", "Mix", 0, 100, 0.01f, 1, 100, ValueText::percent, std::nullopt, 20, {}, sameUnit, std::nullopt, false, true },
    { "output", "Output", -24, 24, 0.01f, 1, 0, ValueText::gain, std::nullopt, 20, {} },
    { "wavesMode", "Waves Mode", 0, 3, 1, 1, 2, ValueText::choice, EngineSetting::wavesMode, 20,
      { "Deep", "Low", "Medium", "Light" } },
    { "wavesRate", "Waves Rate", 0.01f, 20, 0.001f, 0.3f, 0.4f, ValueText::frequency, EngineSetting::wavesRate, 0, {}, sameUnit,
      TempoLock { "wavesSync", "wavesDivision", EngineSetting::swellCycleQuarters } },
    { "wavesDepth", "Waves Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesDepth, 20, {} },
    { "wavesFeedback", "Waves Feedback", 0, 100, 0.01f, 1, 0, ValueText::percent, EngineSetting::wavesFeedback, 20, {} },
    { "wavesSpread", "Waves Spread", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::wavesSpread, 20, {} },
    { "depth", "Depth", 0, 100, 0.01f, 1, 80, ValueText::percent, EngineSetting::cutoffHz, 20, {}, cutoffHzForDepth },
    { "resonance", "Resonance", 0, 100, 0.01f, 1, 30, ValueText::percent, EngineSetting::resonance, 20, {} },
    { "slope", "Slope", 0, 2, 1, 1, 1, ValueText::choice, EngineSetting::slope, 20, { "12 dB/oct", "24 dB/oct", "48 dB/oct" } },
    { "lfoShape", "LFO Shape", 0, 4, 1, 1, 0, ValueText::choice, EngineSetting::lfoShape, 20,
      { "Sine", "Triangle", "Saw", "Square", "Random" } },
    { "lfoRate", "LFO Rate", 0.01f, 20, 0.001f, 0.3f, 0.25f, ValueText::frequency, EngineSetting::lfoRate, 0, {}, sameUnit,
      TempoLock { "lfoSync", "lfoDivision", EngineSetting::lfoCycleQuarters } },
    { "lfoDepth", "LFO Depth", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::lfoDepth, 20, {} },
    { "spaceMode", "Reverb Mode", 0, 5, 1, 1, 2, ValueText::choice, EngineSetting::spaceMode, 0,
      { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" } },
    { "preDelay", "Pre-Delay", 0, 250, 0.1f, 1, 0, ValueText::milliseconds, EngineSetting::preDelayMs, 100, {}, sameUnit,
      TempoLock { "preDelaySync", "preDelayDivision", std::nullopt } },
    { "damp", "Damp", 0, 100, 0.01f, 1, 50, ValueText::percent, EngineSetting::damp, 20, {} },
    { "tone", "Tone", -100, 100, 0.01f, 1, 40, ValueText::percent, EngineSetting::tone, 20, {} },
    { "wet", "Wet", 0, 100, 0.01f, 1, 35, ValueText::percent, EngineSetting::wet, 20, {} },
    // While a switch is on, the host's tempo sets its rate or time from the division.
    { "lfoSync", "LFO Sync", 0, 1, 1, 1, 0, ValueText::onOff, std::nullopt, 0, {}, sameUnit, std::nullopt, true },
    { "lfoDivision", "LFO Division", 0, 16, 1, 1, 7, ValueText::choice, std::nullopt, 0, kRateDivisions, sameUnit, std::nullopt, true },
    { "wavesSync", "Waves Sync", 0, 1, 1, 1, 0, ValueText::onOff, std::nullopt, 0, {}, sameUnit, std::nullopt, true },
    { "wavesDivision", "Waves Division", 0, 16, 1, 1, 3, ValueText::choice, std::nullopt, 0, kRateDivisions, sameUnit, std::nullopt, true },
    { "preDelaySync", "Pre-Delay Sync", 0, 1, 1, 1, 0, ValueText::onOff, std::nullopt, 0, {}, sameUnit, std::nullopt, true },
    { "preDelayDivision", "Pre-Delay Division", 0, 7, 1, 1, 4, ValueText::choice, std::nullopt, 0, kDelayDivisions, sameUnit,
      std::nullopt, true },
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
