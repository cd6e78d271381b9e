#pragma once

#include "Validator.h"

// What the tests that compare two builds ask of a loaded plug-in, one task a
// run. Each prints its own last line once it is done ("listed N parameters",
// "processed …", "editor closed"): under Wine, a crashed program's exit
// status cannot be told from a clean one, so the tests read that line.
class HostTasks
{
public:
    explicit HostTasks (Validator& validatorToUse) : validator (validatorToUse) {}

    // One line for each of our parameters as the host sees it: its ID, name,
    // label, steps and the texts of its default, its minimum and its maximum.
    int listParameters();

    // Where the sound starts: the default, a .vstpreset file applied as a
    // VST3 host applies one, or a state a host saved. The state can be saved
    // after processing.
    struct Sound
    {
        juce::File vstPreset, restoredState, savedState;
    };

    // Processes a stereo file at its own rate in blocks of the given size into a
    // 32-bit float WAV file, printing first the sound's value texts.
    int process (const juce::File& input, const juce::File& output, int blockSize, const Sound& sound);

    // Shows the editor in a window of its own, named "morvek-validate editor",
    // until the given file exists.
    int showEditor (const juce::File& closeWhenExists);

private:
    void printSound (juce::AudioPluginInstance& instance);

    Validator& validator;
};
