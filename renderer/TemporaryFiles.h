#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The files the renderer writes before renaming them over their targets. When
// SIGINT or SIGTERM (on Windows Ctrl+C, Ctrl+Break or the console closing)
// stops it, every one of them is removed before the process dies of that
// signal, as its parent expects. Their names end in ".partial", so that no
// batch takes one as an input.
class TemporaryFiles
{
public:
    // First thing in main, before any other thread starts.
    static void removeOnTermination();

    // Creates a temporary file beside the target and opens it; null when it cannot.
    static std::unique_ptr<juce::FileOutputStream> createBeside (const juce::File& target, juce::File& temporary);
    // Renames the file over its target; false when that fails, the file then removed.
    static bool moveOver (const juce::File& temporary, const juce::File& target);
    static void remove (const juce::File& temporary);

    // Named as this renderer names its temporary files, or as earlier versions
    // did ("take-underwater_temp1a2b3c4d.wav"): not an input for a batch.
    static bool isNamedLikeOne (const juce::File& file);

private:
    // Takes the lock for good and removes every file: none is made, opened or renamed any more.
    static void removeAllForGood();
    // Renames the file over its target, in one step; false when that fails.
    // Defined for each system, as removeOnTermination is (linux/, windows/).
    static bool replace (const juce::File& temporary, const juce::File& target);
};
