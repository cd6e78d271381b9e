// The sound a Standalone's settings file keeps, as the plug-in restores it.
//
// Usage: morvek-saved-sound SETTINGS_FILE
//            prints one "<parameter ID> <value>" line a parameter, in its own
//            units (exits 1 when the file keeps no sound)
//        morvek-saved-sound SETTINGS_FILE --preset
//            prints "<catalogue index> <name>" of the preset the sound came
//            from (-1 for the default sound or a user preset)
//        morvek-saved-sound SETTINGS_FILE ID=VALUE...
//            keeps in the file the plug-in's default sound with these values,
//            in the parameters' own units, as the Standalone would have saved it
#include "plugin/PluginProcessor.h"

#include <iostream>

namespace
{
// The key and the encoding JUCE's Standalone keeps the plug-in's state under.
constexpr const char* stateKey = "filterState";

int printSound (const juce::PropertiesFile& settings, bool presetOnly)
{
    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (settings.getValue (stateKey)) || state.isEmpty())
        return 1;

    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    if (presetOnly)
    {
        const auto preset = processor.presets.current();
        std::cout << preset.index << ' ' << preset.name << '\n';
        return 0;
    }
    for (const auto& spec : kParameterTable)
        if (const auto* value = processor.apvts.getRawParameterValue (spec.id))
            std::cout << spec.id << ' ' << value->load() << '\n';
    return 0;
}

int keepSound (juce::PropertiesFile& settings, const juce::StringArray& assignments)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    for (const auto& assignment : assignments)
    {
        auto* parameter = processor.apvts.getParameter (assignment.upToFirstOccurrenceOf ("=", false, false));
        if (parameter == nullptr || ! assignment.contains ("="))
        {
            std::cerr << "not a parameter ID=VALUE: " << assignment << '\n';
            return 2;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue()));
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    settings.setValue (stateKey, state.toBase64Encoding());
    return settings.save() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: morvek-saved-sound SETTINGS_FILE [--preset | ID=VALUE...]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI messageThread;
    juce::PropertiesFile settings (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), {});
    if (argc == 2 || juce::String (argv[2]) == "--preset")
        return printSound (settings, argc > 2);
    juce::StringArray assignments;
    for (int i = 2; i < argc; ++i)
        assignments.add (argv[i]);
    return keepSound (settings, assignments);
}
