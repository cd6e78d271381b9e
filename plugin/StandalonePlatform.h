#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// The Standalone's ties to the system it runs on, defined in plugin/linux/ and
// plugin/windows/: where its settings file lives, the audio device it opens
// when the user chose none, and the system's requests to quit that JUCE's
// window does not hear.
class StandalonePlatform final
{
public:
    // JUCE's PropertiesFile::Options::folderName for the settings file.
    static juce::String settingsFolder();
    // Empty: JUCE's own first choice.
    static juce::String preferredAudioDevice();

    // While it exists, each such request calls onQuitRequest on the message thread.
    explicit StandalonePlatform (std::function<void()> onQuitRequest);
    ~StandalonePlatform();

    StandalonePlatform (const StandalonePlatform&) = delete;
    StandalonePlatform& operator= (const StandalonePlatform&) = delete;

private:
    struct QuitRequests;
    std::unique_ptr<QuitRequests> quitRequests;
};
