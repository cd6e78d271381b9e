#pragma once

#include <juce_core/juce_core.h>

// A file compiled into the plug-in, found by its original file name
// (exact, case-sensitive). An unknown name gives no data and size 0.
struct EmbeddedFile
{
    const char* data = nullptr;
    int size = 0;

    static EmbeddedFile find (const juce::String& originalFileName);
    juce::String asText() const { return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size); }
};
