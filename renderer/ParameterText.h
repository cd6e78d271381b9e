#pragma once

#include "plugin/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <optional>

// A parameter's value as a user writes it after --set, read against the
// parameter table: the ID in any case; the value as the editor shows it (a
// choice by its text, with or without its unit, or its index; "on" or "off";
// a number with or without its unit, "60%", "-12 dB", "250 ms").
class ParameterText
{
public:
    struct Setting
    {
        juce::String id;    // as the table spells it
        float value;        // in the parameter's own unit; a choice's index
    };

    // Empty, with the reason and what would do, when the text names no
    // parameter or no value it can take.
    static std::optional<Setting> parse (const juce::String& idAndValue, juce::String& error);

    // Every parameter, one line each: its ID, name, range or choices, and default.
    static juce::String listAll();
};
