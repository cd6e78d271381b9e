#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class StandalonePlatform;
class StandaloneStateSaver;
class StandaloneTempo;
class StandaloneWindow;

// The Standalone application: JUCE's Standalone window around the plug-in, in
// JUCE's settings file, with three differences from JUCE's own application. On
// Linux it plays through JACK when a JACK server runs, unless the user chose
// another device; it keeps the user's sound as it changes and when the system
// ends it; and the plug-in hears a tempo the user sets in the window's title bar.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp();
    ~StandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandalonePlatform> platform;
    // Before the window, whose processor hears it until the window is gone.
    std::unique_ptr<StandaloneTempo> tempo;
    std::unique_ptr<StandaloneWindow> window;
    std::unique_ptr<StandaloneStateSaver> stateSaver;
};
