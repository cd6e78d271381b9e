// Prints the sound a Standalone's settings file keeps, as the plug-in restores
// it: one "<parameter ID> <value>" line a parameter, in its own units.
//
// Usage: morvek-saved-sound SETTINGS_FILE   (exits 1 when the file keeps no sound)
#include "plugin/PluginProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: morvek-saved-sound SETTINGS_FILE\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI messageThread;
    juce::PropertiesFile settings (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), {});
    juce::MemoryBlock state;
    // The key and the encoding JUCE's Standalone keeps the plug-in's state under.
    if (! state.fromBase64Encoding (settings.getValue ("filterState")) || state.isEmpty())
        return 1;

    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    for (const auto& spec : kParameterTable)
        if (const auto* value = processor.apvts.getRawParameterValue (spec.id))
            std::cout << spec.id << ' ' << value->load() << '\n';
    return 0;
}
