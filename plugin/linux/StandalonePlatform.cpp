#include "plugin/StandalonePlatform.h"

#include "plugin/linux/TerminationSignalWatcher.h"

#include <juce_audio_devices/juce_audio_devices.h>

// JUCE's Standalone file, "~/.config/Morvek Underwater Effects.settings": the
// audio setup and the sound saved by earlier versions stay found.
juce::String StandalonePlatform::settingsFolder()
{
    return "~/.config";
}

// JUCE lists ALSA before JACK and opens the first kind of device that has one,
// so ALSA wins even while a JACK server runs. Naming a JACK device makes JUCE
// open JACK (no ALSA device bears the name of a JACK client). With no server
// JACK has no device, the name is empty and JUCE opens ALSA. A device the user
// chose in the settings is saved there and wins over both.
juce::String StandalonePlatform::preferredAudioDevice()
{
    const std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return {};
    jack->scanForDevices();
    return jack->getDeviceNames (false)[jack->getDefaultDeviceIndex (false)];
}

// SIGTERM and SIGINT, as a session manager, a logout or the terminal send them.
struct StandalonePlatform::QuitRequests
{
    TerminationSignalWatcher watcher;
};

StandalonePlatform::StandalonePlatform (std::function<void()> onQuitRequest)
    : quitRequests (new QuitRequests { TerminationSignalWatcher (std::move (onQuitRequest)) })
{
}

StandalonePlatform::~StandalonePlatform() = default;
