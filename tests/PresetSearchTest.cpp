/*
 * Runs a table of preset names, typed queries and expected answers through one matching function,
 * decoding both strings from UTF-8 first.
 */
#include "presets/PresetSearch.h"

#include <gtest/gtest.h>

namespace
{
// Words anywhere in the name, in any order and case, accents or none on either side.
TEST (PresetSearchTest, FindsNamesHoldingEveryWordTyped)
{
    // Accented letters are written as UTF-8 byte escapes. Some literals are split because a hex
    // escape takes in every hex digit that follows, so \x9f directly before e would be read as one
    // longer number.
    const struct { const char* name; const char* query; bool found; } cases[] {
        { "Trench Light", "trench", true },        { "Deep Trench", "trench", true },
        { "Deep Trench", "TRENCH", true },         { "Deep Trench", "deep tr", true },
        { "Deep Trench", "trench deep", true },    { "Deep Trench", "deeper", false },
        { "Deep Trench", "trench x", false },      { "Deep Trench", "", true },
        { "Deep Trench", "   ", true },            { "003 - Deep Trench", "003", true },
        { "Caf\xc3\xa9", "cafe", true },           { "CAF\xc3\x89", "caf\xc3\xa9", true },
        { "Cafe", "CAF\xc3\x89", true },           { "Cafe\xcc\x81 Noir", "cafe noir", true },
        { "\xc3\x86r\xc3\xb8 Stra\xc3\x9f" "e", "aero strasse", true },
        { "\xc5\x81\xc3\xb3" "d\xc5\xba", "lodz", true },
        { "Morvek's Lair", "morveks", true },      { "Morvek\xe2\x80\x99s Lair", "morvek's", true },
        { "Caf\xc3\xa9", "caff", false },
    };
    // One expectation serves every row, so the name and query are printed to tell which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ (presetSearch::matches (juce::String::fromUTF8 (c.name), juce::String::fromUTF8 (c.query)), c.found)
            << c.name << " / " << c.query;
}
} // namespace
