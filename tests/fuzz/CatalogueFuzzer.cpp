// The catalogue parser with any text: no crash, and every entry it accepts has
// a numbered label and a file name.
#include "presets/PresetManager.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto entries = PresetManager::parseCatalogue (text);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto number = juce::String (i + 1).paddedLeft ('0', 3) + " - ";
        if (! entries[i].name.startsWith (number) || entries[i].name.length() <= number.length() || entries[i].filename.isEmpty())
        {
            std::fprintf (stderr, "FUZZ CHECK FAILED: entry %d is '%s' for '%s'\n", (int) i,
                          entries[i].name.toRawUTF8(), entries[i].filename.toRawUTF8());
            std::abort();
        }
    }
    return 0;
}
