#pragma once

#include <juce_core/juce_core.h>

// The presets a user has starred, one key a line in a file that every instance
// shares. Each change reads the file anew first, so that a star another
// instance set meanwhile stays. Message thread.
class FavouritePresets
{
public:
    explicit FavouritePresets (juce::File fileToUse);

    bool contains (const juce::String& key) const { return keys.contains (key); }
    void set (const juce::String& key, bool favourite);
    // Reads the file again: true when its stars differ from the ones held.
    bool reload();

    // A factory preset's key names it without its number, which a new catalogue may change.
    static juce::String factoryKey (const juce::String& catalogueLabel);
    static juce::String userKey (const juce::File& presetFile, const juce::File& userPresetFolder);

private:
    juce::StringArray read() const;

    const juce::File file;
    juce::StringArray keys;
};
