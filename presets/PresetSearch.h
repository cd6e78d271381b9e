#pragma once

#include <juce_core/juce_core.h>

// How a typed search finds a preset by its name.
namespace presetSearch
{
// Lower case, without accents and apostrophes: "Morvek's Café" reads "morveks cafe".
juce::String fold (const juce::String& text);

// True when every word of the query stands somewhere in the name, in any case
// and with or without accents; an empty query finds every name.
bool matches (const juce::String& name, const juce::String& query);
} // namespace presetSearch
