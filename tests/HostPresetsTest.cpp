// The factory presets as hosts list them: the LV2 bundle's presets and the VST3
// preset files, each applying its factory preset's sound and naming it for the
// bar, while the instance keeps its MIDI mappings.
#include "ProcessorFixture.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <regex>

namespace
{
const juce::File hostPresets { MORVEK_HOST_PRESETS };

struct Lv2Preset
{
    std::string uri, label, stateText;
};

// The presets of the bundle's data file, in the order written.
std::vector<Lv2Preset> readLv2Presets()
{
    const auto text = hostPresets.getChildFile ("lv2/presets.ttl").loadFileAsString().toStdString();
    const std::regex entry (R"re(<([^>]+)>\s+a pset:Preset ;\s+lv2:appliesTo <[^>]+> ;\s+rdfs:label "([^"]*)" ;\s+state:state \[\s+<[^>]+:StateString> "([^"]*)")re");
    std::vector<Lv2Preset> presets;
    for (std::sregex_iterator match (text.begin(), text.end(), entry), end; match != end; ++match)
        presets.push_back ({ (*match)[1], (*match)[2], (*match)[3] });
    return presets;
}

// The component state inside a VST3 preset file, found through its chunk list.
juce::MemoryBlock componentStateOf (const juce::File& presetFile)
{
    juce::MemoryBlock file;
    if (! presetFile.loadFileAsData (file) || file.getSize() < 48 || (juce::uint32) file.getBitRange (0, 32) != juce::ByteOrder::littleEndianInt ("VST3"))
        return {};
    juce::MemoryInputStream in (file, false);
    in.setPosition (40);
    in.setPosition (in.readInt64());
    if (in.readInt() != (int) juce::ByteOrder::littleEndianInt ("List"))
        return {};
    for (int entries = in.readInt(); entries > 0; --entries)
    {
        const auto id = in.readInt();
        const auto offset = in.readInt64(), size = in.readInt64();
        if (id == (int) juce::ByteOrder::littleEndianInt ("Comp") && offset >= 0 && size >= 0 && (size_t) (offset + size) <= file.getSize())
            return { file.begin() + offset, (size_t) size };
    }
    return {};
}

class HostPresetsTest : public ProcessorFixture
{
protected:
    std::vector<float> values (QMMorvekUnderwaterEffectAudioProcessor& p) const
    {
        std::vector<float> result;
        for (const auto& spec : kParameterTable)
            result.push_back (p.apvts.getRawParameterValue (spec.id)->load());
        return result;
    }

    void apply (const juce::MemoryBlock& state) { processor.setStateInformation (state.getData(), (int) state.getSize()); }

    juce::String savedDocument()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->toString();
    }
};

// Every factory preset, through both formats' files, on one instance that has
// mappings of its own and tempo sync on: the sound is the bar's for that
// preset, the bar names it, and the mappings and the controller's effect survive every one.
TEST_F (HostPresetsTest, EachPresetGivesItsFactorySoundAndKeepsTheMappings)
{
    const auto catalogue = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    const auto lv2Presets = readLv2Presets();
    ASSERT_EQ (lv2Presets.size(), catalogue.size());

    const auto mappings = juce::parseXML (R"(<PARAMETERS><MIDI_MAPPINGS><MAP cc="20" ch="1" param="wet"/></MIDI_MAPPINGS></PARAMETERS>)");
    juce::MemoryBlock project;
    juce::AudioProcessor::copyXmlToBinary (*mappings, project);
    apply (project);

    QMMorvekUnderwaterEffectAudioProcessor reference;
    auto& bar = reference.presets;
    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        SCOPED_TRACE (catalogue[i].name);
        EXPECT_EQ (lv2Presets[i].uri, MORVEK_LV2_URI ":factory-preset-" + juce::String ((int) i + 1).paddedLeft ('0', 3).toStdString());
        EXPECT_EQ (juce::String (lv2Presets[i].label), catalogue[i].name);
        bar.loadFactoryPreset ((int) i);

        juce::MemoryBlock lv2State;
        ASSERT_TRUE (lv2State.fromBase64Encoding (lv2Presets[i].stateText));
        const auto vst3State = componentStateOf (hostPresets.getChildFile ("vst3/" + catalogue[i].name + ".vstpreset"));
        ASSERT_GT (vst3State.getSize(), 0u);

        for (const auto* state : std::initializer_list<const juce::MemoryBlock*> { &lv2State, &vst3State })
        {
            // Presets made before tempo sync set it off.
            set ("wet", 1.0f);
            for (const char* id : { "lfoSync", "wavesSync", "preDelaySync" })
                set (id, 1.0f);
            apply (*state);
            EXPECT_EQ (values (processor), values (reference));
            EXPECT_EQ ((int) processor.apvts.state.getProperty ("presetIndex", -1), (int) i);
            ASSERT_EQ (processor.midiLearn.getMappings().size(), 1u);
        }
    }

    // The controller still moves its parameter, and a save is an ordinary project state.
    sendController (0xb0, 20, 127);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 100.0f);
    const auto saved = savedDocument();
    EXPECT_FALSE (saved.contains (QMMorvekUnderwaterEffectAudioProcessor::hostPresetKey)) << saved;
    EXPECT_TRUE (saved.contains (R"(<MAP cc="20" ch="1" param="wet"/>)")) << saved;
}

// A host's preset leaves exactly the state a project's restore of the same
// document, carrying the instance's mappings, leaves: the values, the document
// saved, byte for byte, through sequences that apply the same preset again,
// with values that do not survive their parameter's range, parameters the
// document lacks (taking their defaults) and content no parameter reads.
TEST_F (HostPresetsTest, AHostsPresetLeavesTheStateARestoreOfItWithTheMappingsWould)
{
    const auto mappings = juce::String (R"(<MIDI_MAPPINGS><MAP cc="20" ch="1" param="wet"/></MIDI_MAPPINGS>)");
    const juce::String documents[] {
        R"(<PARAMETERS presetIndex="11" hostPreset="1" vendor="kept"><FOREIGN a="1"/><PARAM id="wet" value="33.333"/>)"
        R"(<PARAM id="depth" value="42.56"/><PARAM id="wavesRate" value="0.15"/><PARAM id="mix" value="400"/>)"
        R"(<OTHER id="tone" value="-26.38"/><PARAM id="slope" value="abc"/><PARAM id="damp" value="20"/><PARAM id="damp" value="60"/></PARAMETERS>)",
        R"(<PARAMETERS presetIndex="3" hostPreset="1"><PARAM id="lfoRate" value="0.03"/></PARAMETERS>)",
    };
    auto lv2Presets = readLv2Presets();
    ASSERT_GT (lv2Presets.size(), 40u);
    std::vector<juce::String> presets (std::begin (documents), std::end (documents));
    for (const size_t index : { size_t { 4 }, size_t { 40 } })
    {
        juce::MemoryBlock state;
        ASSERT_TRUE (state.fromBase64Encoding (lv2Presets[index].stateText));
        presets.push_back (juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize())->toString());
    }

    // The same document as a project's state: no mark, the instance's mappings.
    const auto asProjectState = [&mappings] (const juce::String& document) {
        auto xml = juce::parseXML (document);
        xml->removeAttribute (QMMorvekUnderwaterEffectAudioProcessor::hostPresetKey);
        xml->addChildElement (juce::parseXML (mappings).release());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    };
    const auto asBlock = [] (const juce::String& document) {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
        return block;
    };

    QMMorvekUnderwaterEffectAudioProcessor restored;
    const auto project = asBlock ("<PARAMETERS>" + mappings + "</PARAMETERS>");
    for (auto* p : { &processor, &restored })
        p->setStateInformation (project.getData(), (int) project.getSize());

    const auto saved = [] (QMMorvekUnderwaterEffectAudioProcessor& p) {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->toString();
    };
    for (const auto& order : { std::vector<size_t> { 0, 0, 1, 2, 2, 0 }, std::vector<size_t> { 3, 1, 3, 2, 0, 1 } })
        for (const auto which : order)
        {
            SCOPED_TRACE (presets[which].substring (0, 80));
            apply (asBlock (presets[which]));
            const auto projectState = asProjectState (presets[which]);
            restored.setStateInformation (projectState.getData(), (int) projectState.getSize());
            EXPECT_EQ (values (processor), values (restored));
            EXPECT_EQ (saved (processor), saved (restored));
            for (auto* p : { &processor, &restored })
                p->apvts.getParameter ("resonance")->setValueNotifyingHost (0.25f);   // a change between presets
        }
}

// Only a host's preset keeps the mappings: a project's state without any still clears them.
TEST_F (HostPresetsTest, AProjectStateWithoutMappingsStillClearsThem)
{
    for (const auto* document : { R"(<PARAMETERS><MIDI_MAPPINGS><MAP cc="20" ch="1" param="wet"/></MIDI_MAPPINGS></PARAMETERS>)",
                                  R"(<PARAMETERS presetIndex="3"><PARAM id="wet" value="20"/></PARAMETERS>)" })
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), state);
        apply (state);
    }
    EXPECT_TRUE (processor.midiLearn.getMappings().empty());
}
} // namespace
