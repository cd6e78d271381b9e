#pragma once

#include "plugin/JuceStandaloneWindow.h"

class StandaloneTempo;

// JUCE's Standalone window with the tempo the plug-in hears in its title bar,
// beside the options button. Every processor the window holds hears it, a new
// one after "Reset to default state" too.
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertiesFile& settings,
                      const juce::String& preferredDefaultDeviceName, StandaloneTempo& tempo);

    void resized() override;
    void childrenChanged() override;

private:
    void hearTempo();

    StandaloneTempo& tempo;
    juce::Slider tempoControl;
};
