/*
 * Settles a preset name into one of three kinds, which applyTo later loads into the processor.
 * find takes the first match in a fixed order: Default, a name ending in the preset extension, a
 * factory number, a factory name, a saved preset's name. A factory preset therefore hides a saved
 * one of the same name, which can still be reached by its file's path.
 */
#include "PresetChoice.h"

#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"

std::optional<PresetChoice> PresetChoice::find (const juce::String& named, QMMorvekUnderwaterEffectAudioProcessor& processor,
                                                juce::String& error)
{
    const auto& presets = processor.presets;
    const auto wanted = named.trim();
    if (wanted.equalsIgnoreCase ("Default"))
        return PresetChoice (Kind::defaultSound, 0, {});
    if (wanted.endsWithIgnoreCase (presets.presetExtension))
        return PresetChoice (Kind::file, 0, juce::File::getCurrentWorkingDirectory().getChildFile (wanted));

    const auto& factory = presets.factoryPresets;
    // Numbers count from 1, so "3" gives index 2. One out of range falls through and may still
    // match a name.
    if (wanted.containsOnly ("0123456789") && wanted.isNotEmpty())
    {
        const int number = wanted.getIntValue();
        if (number >= 1 && number <= (int) factory.size())
            return PresetChoice (Kind::factory, number - 1, {});
    }
    // The part after the first " - " is enough: "07 - Haze" would answer to "haze".
    for (size_t i = 0; i < factory.size(); ++i)
        if (factory[i].name.fromFirstOccurrenceOf (" - ", false, false).equalsIgnoreCase (wanted) || factory[i].name.equalsIgnoreCase (wanted))
            return PresetChoice (Kind::factory, (int) i, {});
    for (const auto& saved : presets.findUserPresets())
        if (saved.getFileNameWithoutExtension().equalsIgnoreCase (wanted))
            return PresetChoice (Kind::file, 0, saved);

    error = "unknown preset '" + named + "'; 'morvek-render --list-presets' shows them";
    return std::nullopt;
}

juce::Result PresetChoice::applyTo (QMMorvekUnderwaterEffectAudioProcessor& processor) const
{
    auto& presets = processor.presets;
    switch (kind)
    {
        case Kind::defaultSound: presets.loadDefaultPreset(); break;
        case Kind::factory:      presets.loadFactoryPreset (factoryIndex); break;
        case Kind::file:
            // find accepts a typed path without looking at the disk, so a missing file is first
            // noticed here.
            if (! file.existsAsFile())
                return juce::Result::fail ("preset file not found: " + file.getFullPathName());
            if (! presets.loadUserPreset (file))
                return juce::Result::fail ("not a preset file: " + file.getFullPathName());
            break;
    }
    return juce::Result::ok();
}

juce::StringArray PresetChoice::listAll (QMMorvekUnderwaterEffectAudioProcessor& processor)
{
    const auto& presets = processor.presets;
    // With "Default" at index 0, each factory preset's index in the list equals the number find
    // takes.
    juce::StringArray names { "Default" };
    for (const auto& preset : presets.factoryPresets)
        names.add (preset.name);
    for (const auto& saved : presets.findUserPresets())
        names.add (saved.getFileNameWithoutExtension());
    return names;
}
