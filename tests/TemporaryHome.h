#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A home folder of the test's own while it lives, made before any processor
// (which finds the user's preset folder when it is made): what the editor
// keeps beside the user's presets starts empty and goes with it.
class TemporaryHome
{
public:
    TemporaryHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("morvek-home", ""))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    const juce::String previous;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
