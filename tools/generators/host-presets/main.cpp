// Writes the factory presets as the hosts' own presets, from the factory files
// the plug-in embeds, so that a host's preset list offers the same sounds:
//
// Usage: generate-host-presets OUTPUT_FOLDER
//   OUTPUT_FOLDER/lv2/manifest-presets.ttl   entries the LV2 bundle's manifest gains
//   OUTPUT_FOLDER/lv2/presets.ttl            each preset's label and state
//   OUTPUT_FOLDER/vst3/NNN - Name.vstpreset  VST3 preset files
//
// A preset's state is the state a host would save, holding the factory file's
// values and its place in the catalogue, marked as a host's preset so that
// applying it leaves the instance's MIDI mappings as they are.
#include "plugin/PluginProcessor.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <cstdio>

namespace
{
const juce::String pluginUri = JucePlugin_LV2URI;
// The key under which the LV2 client stores and restores the state's text.
const juce::String stateStringKey = pluginUri + ":StateString";

juce::String presetUri (int number)
{
    return pluginUri + ":factory-preset-" + juce::String (number).paddedLeft ('0', 3);
}

juce::String turtleString (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

// The factory file's values as PARAM elements, which a restore reads, rather
// than the attributes of a preset file, which it would not.
juce::MemoryBlock stateOf (const juce::XmlElement& factoryFile, int index)
{
    juce::XmlElement state (QMMorvekUnderwaterEffectAudioProcessor::stateType);
    state.setAttribute ("presetIndex", index);
    state.setAttribute (QMMorvekUnderwaterEffectAudioProcessor::hostPresetKey, 1);
    for (int i = 0; i < factoryFile.getNumAttributes(); ++i)
    {
        auto* parameter = state.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", factoryFile.getAttributeName (i));
        parameter->setAttribute ("value", factoryFile.getAttributeValue (i));
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// The class ID that JUCE's VST3 wrapper gives the plug-in's component, as text.
juce::String vst3ComponentClassId()
{
    return juce::String::toHexString ((int) 0xABCDEF01).paddedLeft ('0', 8)
         + juce::String::toHexString ((int) 0x9182FAEB).paddedLeft ('0', 8)
         + juce::String::toHexString ((int) JucePlugin_ManufacturerCode).paddedLeft ('0', 8)
         + juce::String::toHexString ((int) JucePlugin_PluginCode).paddedLeft ('0', 8);
}

// A VST3 preset file: its header, the component's state as the one data
// chunk, and the list of chunks.
juce::MemoryBlock vstPreset (const juce::MemoryBlock& componentState)
{
    juce::MemoryBlock file;
    juce::MemoryOutputStream out (file, false);
    const juce::int64 headerSize = 4 + 4 + 32 + 8;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write (vst3ComponentClassId().toUpperCase().toRawUTF8(), 32);
    out.writeInt64 (headerSize + (juce::int64) componentState.getSize());
    out.write (componentState.getData(), componentState.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 ((juce::int64) componentState.getSize());
    out.flush();
    return file;
}

bool write (const juce::File& file, const juce::MemoryBlock& data)
{
    if (file.getParentDirectory().createDirectory().failed() || ! file.replaceWithData (data.getData(), data.getSize()))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    return true;
}

bool write (const juce::File& file, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return write (file, juce::MemoryBlock (utf8.data(), utf8.size()));
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fputs ("usage: generate-host-presets OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto catalogue = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());

    const juce::String prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    juce::String manifest = prefixes, presets = prefixes;
    // The key the states are stored under, described so that validators know it.
    presets << "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n"
            << "<" << stateStringKey << ">\n"
            << "    a rdf:Property ;\n"
            << "    rdfs:label \"state\" ;\n"
            << "    rdfs:comment \"The plug-in's whole state, as its LV2 client stores it.\" .\n\n";
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        const int number = (int) i + 1;
        const auto& preset = catalogue[i];
        const auto factoryFile = juce::parseXML (EmbeddedFile::find (preset.filename).asText());
        if (factoryFile == nullptr)
        {
            std::fprintf (stderr, "%s is not a preset file\n", preset.filename.toRawUTF8());
            return 1;
        }
        const auto state = stateOf (*factoryFile, (int) i);

        manifest << "<" << presetUri (number) << ">\n"
                 << "    a pset:Preset ;\n"
                 << "    lv2:appliesTo <" << pluginUri << "> ;\n"
                 << "    rdfs:label " << turtleString (preset.name) << " ;\n"
                 << "    rdfs:seeAlso <presets.ttl> .\n\n";
        presets << "<" << presetUri (number) << ">\n"
                << "    a pset:Preset ;\n"
                << "    lv2:appliesTo <" << pluginUri << "> ;\n"
                << "    rdfs:label " << turtleString (preset.name) << " ;\n"
                << "    state:state [\n"
                << "        <" << stateStringKey << "> " << turtleString (state.toBase64Encoding()) << "\n"
                << "    ] .\n\n";

        if (! write (output.getChildFile ("vst3/" + preset.name + ".vstpreset"), vstPreset (state)))
            return 1;
    }
    return write (output.getChildFile ("lv2/manifest-presets.ttl"), manifest)
        && write (output.getChildFile ("lv2/presets.ttl"), presets) ? 0 : 1;
}
