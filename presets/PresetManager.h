#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

class QMMorvekUnderwaterEffectAudioProcessor;

// The model behind the preset bar: the factory catalogue, the default sound and
// user preset files, and which of them is current. Message thread only.
class PresetManager
{
public:
    struct FactoryPreset
    {
        juce::String name;       // dropdown label, e.g. "005 - Morvek's Lair"
        juce::String filename;   // original file name of the embedded preset
    };

    explicit PresetManager (QMMorvekUnderwaterEffectAudioProcessor& processorToUse);

    // Makes the preset named by the state's "presetIndex" (or, for a user
    // preset, its "presetName") current, touching no parameter.
    void restoreCurrentPresetFromState();

    void loadFactoryPreset (int index);
    void loadDefaultPreset();
    void loadPresetFromXml (std::unique_ptr<juce::XmlElement> element);
    // Also keeps the current user preset's name beside the index, or removes it.
    void storePresetIndexInState (int index);
    bool saveUserPreset (const juce::File& chosenFile);
    bool loadUserPreset (const juce::File& chosenFile);

    // The preset files in the user's preset folder, sorted by name as a person
    // would sort them. Reads the folder: message thread, when a menu opens.
    juce::Array<juce::File> findUserPresets() const;

    // The catalogue's labels from the catalogue's JSON text; bad entries are skipped.
    static std::vector<FactoryPreset> parseCatalogue (const juce::String& jsonText);
    static juce::String cleanDisplayName (juce::String name);

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    const juce::String presetFolderName { "QM Morvek Presets" };
    const juce::String presetExtension { ".mrvk" };
    juce::String currentPresetName { "Default" };
    int currentPresetIndex = -1;
    const juce::File userPresetFolder;   // where presets are saved unless the user picks another folder
    juce::File presetFolder;
    std::vector<FactoryPreset> factoryPresets;

private:
    // A preset document's values, then whatever makes it current; false for a document that is no tree.
    bool applyDocument (const juce::XmlElement& element, const std::function<void()>& alsoUnderLock);
    void applyValues (const juce::ValueTree& values, const std::function<void()>& alsoUnderLock);
    void makeUserFileCurrent (const juce::File& file);
};
