#include "StandaloneApp.h"

#include "plugin/StandalonePlatform.h"
#include "plugin/StandaloneStateSaver.h"
#include "plugin/StandaloneTempo.h"
#include "plugin/StandaloneWindow.h"

StandaloneApp::StandaloneApp()
{
    // JUCE's Standalone file: the audio setup and the sound saved by earlier versions stay found.
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.folderName = StandalonePlatform::settingsFolder();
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
    // First, so that a request to quit during the start still ends the app cleanly.
    platform = std::make_unique<StandalonePlatform> ([this] { systemRequestedQuit(); });

    auto& settings = *properties.getUserSettings();
    tempo = std::make_unique<StandaloneTempo> (settings);
    window = std::make_unique<StandaloneWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        settings, StandalonePlatform::preferredAudioDevice(), *tempo);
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
    platform = nullptr;
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
