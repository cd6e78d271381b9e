#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

class QMMorvekUnderwaterEffectAudioProcessor;

// The keeper of presets, owned by the processor for the instance's life: the
// factory catalogue, the default sound, user preset files, a host's presets,
// and which preset is current. The preset bar is a view of it. Loads and saves
// run on the message thread, a host's preset on the host's thread; which
// preset is current is read from the state, under the state lock, on any thread.
class PresetManager
{
public:
    struct FactoryPreset
    {
        juce::String name;       // dropdown label, e.g. "005 - Morvek's Lair"
        juce::String filename;   // original file name of the embedded preset
        juce::StringArray tags;  // what it sounds like: "Dark", "Big", ...
    };

    struct CurrentPreset
    {
        int index = -1;                          // in the catalogue; -1 for the default sound or a user preset
        juce::String name { "Default" };
    };

    // The preset named by the state's "presetIndex" (or, for a user preset,
    // its "presetName"): a restore or a host's preset makes its own current.
    CurrentPreset current() const;

    void loadFactoryPreset (int index);
    void loadDefaultPreset();
    void loadPresetFromXml (std::unique_ptr<juce::XmlElement> element);
    // A state a host applies as a preset: it replaces the whole state as a
    // restore does, keeping the instance's mappings. Any thread.
    void applyHostPreset (juce::ValueTree restored);
    // What is heard and shown: every parameter's value and the current preset,
    // to come back to after trying other presets.
    juce::ValueTree captureSound() const;
    void restoreSound (const juce::ValueTree& sound);

    // While the lock is on, whatever applies a set of values (a preset of any
    // kind, the browser's auditioning, a switch of sounds) leaves the
    // parameters the table marks `keptByLock` as they are. Off for a new
    // instance; saved with it. Any thread but the audio thread.
    bool isMixLocked() const;
    void setMixLocked (bool locked);

    // Two complete sounds per instance: the one playing is the parameters and
    // the current preset, the other waits in the state with its own preset.
    // Until B is first used it is the sound playing. Presets of every kind set
    // the sound playing only; the MIDI mappings belong to both.
    enum class Sound { a, b };
    Sound playingSound() const;
    void switchSound();
    // The sound playing becomes the other one too, its preset and edits included.
    void copySoundToOther();
    bool saveUserPreset (const juce::File& chosenFile);
    bool loadUserPreset (const juce::File& chosenFile);

    // Where the file choosers start: made when a window shows the presets,
    // never by an instance a host only scans or a program only runs.
    void createUserPresetFolder() const;

    // The preset files in the user's preset folder, sorted by name as a person
    // would sort them. Reads the folder: message thread, when a menu opens.
    juce::Array<juce::File> findUserPresets() const;
    // The same with those in the folders inside it, sorted by their paths there.
    juce::Array<juce::File> findUserPresetsInFolders() const;

    // Whether any parameter has left the value the current preset gave it (a
    // restored project's values count as its preset's). Any thread but the audio thread.
    bool soundDiffersFromPreset() const;

    // The catalogue's labels and tags from the catalogue's JSON text; bad entries are skipped.
    static std::vector<FactoryPreset> parseCatalogue (const juce::String& jsonText);
    static juce::String cleanDisplayName (juce::String name);

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    const juce::String presetFolderName { "QM Morvek Presets" };
    const juce::String presetExtension { ".mrvk" };
    const juce::File userPresetFolder;   // where presets are saved unless the user picks another folder
    // The user's stars, kept with the presets: every instance reads them, and a
    // reinstall leaves them.
    const juce::File favouritesFile;
    juce::File presetFolder;             // message thread
    const std::vector<FactoryPreset> factoryPresets;

private:
    // One per instance, the processor's: two would disagree on which preset is current.
    friend class QMMorvekUnderwaterEffectAudioProcessor;
    explicit PresetManager (QMMorvekUnderwaterEffectAudioProcessor& processorToUse);

    // What a set of values sets: the parameters it names, as a preset file
    // does, or every parameter and the rest of the state, as a host's preset does.
    enum class Scope { namedParameters, wholeState };

    // Who sets them. A user's action brackets each parameter it changes in one
    // change gesture, begun before the first value and ended after the last,
    // so that a host recording the plug-in's edits records the action as one
    // step; a host applying its own preset is told of the values only.
    enum class Origin { user, host };

    // A preset document's values, then whatever makes it current; false for a document that is no tree.
    bool applyDocument (const juce::XmlElement& element, const std::function<void()>& alsoUnderLock);
    void applyValues (const juce::ValueTree& values, Scope scope, const std::function<void()>& alsoUnderLock,
                      Origin origin = Origin::user);
    // A user preset's name goes with the index, so that a restore shows it again.
    void storePresetIndexInState (int index, const juce::String& userPresetName);
    void makeUserFileCurrent (const juce::File& file);
    // Under the state lock: the parameters' values as a load or a restore has just set them.
    void rememberPresetValues();
    // Under the state lock: after a restore, each sound's values count as its preset's.
    void rememberRestoredSounds();
    // A stored sound as a complete set of values: a parameter it lacks, or
    // holds no number for, takes its default.
    juce::ValueTree playableSound (const juce::ValueTree& stored) const;

    std::vector<float> presetValues;   // normalised, in the processor's parameter order; under the state lock
    // The same for the sound waiting, whose own values count as its preset's while this is empty.
    std::vector<float> waitingPresetValues;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
