#include "plugin/StandalonePlatform.h"

// Empty: JUCE keeps the settings in "%APPDATA%\Morvek Underwater Effects".
juce::String StandalonePlatform::settingsFolder()
{
    return {};
}

// WASAPI, or DirectSound: the first kind of device JUCE finds one of.
juce::String StandalonePlatform::preferredAudioDevice()
{
    return {};
}

struct StandalonePlatform::QuitRequests
{
};

StandalonePlatform::StandalonePlatform (std::function<void()>) : quitRequests (new QuitRequests {}) {}

StandalonePlatform::~StandalonePlatform() = default;
