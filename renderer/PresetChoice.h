#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class QMMorvekUnderwaterEffectAudioProcessor;

// What --preset names, decided against the presets the plug-in knows:
// "Default", a factory preset by number or name (in any case), a preset the
// user saved from the editor by its name, or a preset file (.mrvk).
class PresetChoice
{
public:
    // Empty, with the reason, when the name is none of them. A file is only read when applied.
    static std::optional<PresetChoice> find (const juce::String& wanted, QMMorvekUnderwaterEffectAudioProcessor& processor,
                                             juce::String& error);

    // Fails, saying why, for a file that is missing or holds no preset.
    juce::Result applyTo (QMMorvekUnderwaterEffectAudioProcessor& processor) const;

    // "Default", the factory presets, then the user's, each as --preset takes it.
    static juce::StringArray listAll (QMMorvekUnderwaterEffectAudioProcessor& processor);

private:
    enum class Kind { defaultSound, factory, file };

    PresetChoice (Kind kindToUse, int factoryIndexToUse, juce::File fileToUse)
        : kind (kindToUse), factoryIndex (factoryIndexToUse), file (std::move (fileToUse)) {}

    Kind kind;
    int factoryIndex;
    juce::File file;
};
