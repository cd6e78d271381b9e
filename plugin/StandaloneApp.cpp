#include "StandaloneApp.h"

#include "plugin/StandaloneStateSaver.h"
#include "plugin/StandaloneTempo.h"
#include "plugin/StandaloneWindow.h"
#include "plugin/TerminationSignalWatcher.h"

namespace
{
// JUCE lists ALSA before JACK and opens the first kind of device that has one,
// so ALSA wins even while a JACK server runs. Naming a JACK device makes JUCE
// open JACK (no ALSA device bears the name of a JACK client). With no server
// JACK has no device, the name is empty and JUCE opens ALSA. A device the user
// chose in the settings is saved there and wins over both.
juce::String runningJackDevice()
{
    const std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    if (jack == nullptr)
        return {};
    jack->scanForDevices();
    return jack->getDeviceNames (false)[jack->getDefaultDeviceIndex (false)];
}
}

StandaloneApp::StandaloneApp()
{
    // JUCE's Standalone file, "~/.config/Morvek Underwater Effects.settings":
    // the audio setup and the sound saved by earlier versions stay found.
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.folderName = "~/.config";
    options.osxLibrarySubFolder = "Application Support";
    properties.setStorageParameters (options);
}

StandaloneApp::~StandaloneApp() = default;

const juce::String StandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void StandaloneApp::initialise (const juce::String&)
{
    // First, so that a signal during the start still ends the app cleanly.
    signalWatcher = std::make_unique<TerminationSignalWatcher> ([this] { systemRequestedQuit(); });

    auto& settings = *properties.getUserSettings();
    tempo = std::make_unique<StandaloneTempo> (settings);
    window = std::make_unique<StandaloneWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        settings, runningJackDevice(), *tempo);
    stateSaver = std::make_unique<StandaloneStateSaver> (*window->getPluginHolder(), settings);
    window->setVisible (true);
}

void StandaloneApp::shutdown()
{
    if (stateSaver != nullptr)
        stateSaver->saveNow();
    stateSaver = nullptr;
    window = nullptr;   // which saves the audio setup and the window's place
    tempo = nullptr;    // the processor, gone with the window, heard it
    properties.saveIfNeeded();
    signalWatcher = nullptr;
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
