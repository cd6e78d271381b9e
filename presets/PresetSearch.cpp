/*
 * Reduces a preset name and a typed query to the same plain spelling, then looks for the query's
 * words inside the name. Both sides go through the same fold, so a change to the table or to the
 * dropped characters affects them alike. Nothing is kept between calls.
 */
#include "PresetSearch.h"

#include <algorithm>
#include <iterator>

namespace
{
struct Folding
{
    // Both ends belong to the range. The ranges do not overlap, so the order of the table does not
    // matter.
    juce::juce_wchar first, last;
    const char* plain;
};

// The letters of Latin-1 and Latin Extended-A to the letters a person types
// for them on a keyboard without accents; both cases are listed, as the C
// library lowers only ASCII in some locales.
constexpr Folding foldings[] {
    { 0xc0, 0xc5, "a" },    { 0xc6, 0xc6, "ae" },   { 0xc7, 0xc7, "c" },    { 0xc8, 0xcb, "e" },    { 0xcc, 0xcf, "i" },
    { 0xd0, 0xd0, "d" },    { 0xd1, 0xd1, "n" },    { 0xd2, 0xd6, "o" },    { 0xd8, 0xd8, "o" },    { 0xd9, 0xdc, "u" },
    { 0xdd, 0xdd, "y" },    { 0xde, 0xde, "th" },
    { 0xdf, 0xdf, "ss" },   { 0xe0, 0xe5, "a" },    { 0xe6, 0xe6, "ae" },   { 0xe7, 0xe7, "c" },    { 0xe8, 0xeb, "e" },
    { 0xec, 0xef, "i" },    { 0xf0, 0xf0, "d" },    { 0xf1, 0xf1, "n" },    { 0xf2, 0xf6, "o" },    { 0xf8, 0xf8, "o" },
    { 0xf9, 0xfc, "u" },    { 0xfd, 0xfd, "y" },    { 0xfe, 0xfe, "th" },   { 0xff, 0xff, "y" },    { 0x100, 0x105, "a" },
    { 0x106, 0x10d, "c" },  { 0x10e, 0x111, "d" },  { 0x112, 0x11b, "e" },  { 0x11c, 0x123, "g" },  { 0x124, 0x127, "h" },
    { 0x128, 0x131, "i" },  { 0x132, 0x133, "ij" }, { 0x134, 0x135, "j" },  { 0x136, 0x138, "k" },  { 0x139, 0x142, "l" },
    { 0x143, 0x14b, "n" },  { 0x14c, 0x151, "o" },  { 0x152, 0x153, "oe" }, { 0x154, 0x159, "r" },  { 0x15a, 0x161, "s" },
    { 0x162, 0x167, "t" },  { 0x168, 0x173, "u" },  { 0x174, 0x175, "w" },  { 0x176, 0x178, "y" },  { 0x179, 0x17e, "z" },
    { 0x17f, 0x17f, "s" },
};

bool isDropped (juce::juce_wchar c)
{
    // Dropped rather than turned into a space, which would split "morvek's" into two query words.
    const bool combiningMark = c >= 0x300 && c <= 0x36f;   // an accent typed as a character of its own
    return combiningMark || c == '\'' || c == 0x2019;
}
} // namespace

juce::String presetSearch::fold (const juce::String& text)
{
    juce::String folded;
    folded.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (*p);
        if (isDropped (c))
            continue;
        const auto* found = std::find_if (std::begin (foldings), std::end (foldings),
                                          [c] (const Folding& f) { return c >= f.first && c <= f.last; });
        // One character can become two, as 0xdf becomes "ss". What the table lacks, such as
        // digits, spaces and 0xd7, passes through lowered.
        if (found != std::end (foldings))
            folded << found->plain;
        else
            folded << juce::String::charToString (c);
    }
    return folded;
}

bool presetSearch::matches (const juce::String& name, const juce::String& query)
{
    const auto foldedName = fold (name);
    const auto words = juce::StringArray::fromTokens (fold (query), true);
    // Words match as substrings in any order: "lair mor" finds "005 - Morvek's Lair", folded to
    // "005 - morveks lair". An empty query gives no words, for which all_of is true.
    return std::all_of (words.begin(), words.end(), [&foldedName] (const juce::String& word) { return foldedName.contains (word); });
}
