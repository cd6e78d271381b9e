// Loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting, as
// a DAW would, rather than the classes they are made of.
#include "HostedVst3.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"
#include "../HallAlone.h"
#include "../OctaveBands.h"
#include "../SweepLoudness.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
struct HostedFormat
{
    const char* formatName;
    juce::String pluginLocation;   // bundle path for VST3, URI for LV2
    juce::String searchFolder;     // folder to scan first, or empty
};

const juce::String vst3Bundle = builtVst3Bundle();
// JUCE's LV2 hosting ignores LV2_PATH: the folder holding the bundle is scanned explicitly.
const juce::String lv2Folder = juce::File (MORVEK_LV2_BUNDLE).getParentDirectory().getFullPathName();

std::ostream& operator<< (std::ostream& os, const HostedFormat& f) { return os << f.formatName; }

juce::StringArray ourParameterNames()
{
    juce::StringArray names;
    for (const auto& spec : kParameterTable)
        names.add (spec.name);
    return names;
}

class HostedPluginTest : public testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        formats.addDefaultFormats();
        const auto& hosted = GetParam();

        juce::AudioPluginFormat* format = nullptr;
        for (auto* f : formats.getFormats())
            if (f->getName() == hosted.formatName)
                format = f;
        ASSERT_NE (format, nullptr) << "JUCE was built without " << hosted.formatName << " hosting";

        if (hosted.searchFolder.isNotEmpty())
            format->searchPathsForPlugins (juce::FileSearchPath (hosted.searchFolder), true);

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, hosted.pluginLocation);
        ASSERT_EQ (found.size(), 1) << "no plug-in at " << hosted.pluginLocation;
        description = *found[0];

        juce::String error;
        instance = formats.createPluginInstance (description, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::StringArray automatableParameterNames() const
    {
        juce::StringArray names;
        for (auto* p : instance->getParameters())
            if (p->isAutomatable())
                names.add (p->getName (100));
        return names;
    }

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_P (HostedPluginTest, IdentifiesItselfAsAStereoEffectWithMidiInput)
{
    EXPECT_EQ (description.name, juce::String ("Morvek Underwater Effects"));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
}

TEST_P (HostedPluginTest, ExposesEveryParameterOfTheTableAsAutomatable)
{
    auto names = automatableParameterNames();
    names.removeString ("Bypass");   // the LV2 wrapper's own, from the host's "enabled" port

    ASSERT_EQ (names.size(), (int) kParameterTable.size()) << names.joinIntoString (", ");
    if (juce::String (GetParam().formatName) == "VST3")
    {
        EXPECT_EQ (names, ourParameterNames());   // JUCE's LV2 hosting sorts them alphabetically
    }
    for (const auto& name : ourParameterNames())
        EXPECT_TRUE (names.contains (name)) << name;
}

TEST_P (HostedPluginTest, ProcessesNoiseIntoFiniteAudio)
{
    instance->setPlayConfigDetails (2, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::Random random (7);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    float energy = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s)) << "block " << block;
                energy += s * s;
            }
    }
    instance->releaseResources();
    EXPECT_GT (energy, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (BuiltBundles, HostedPluginTest,
                          testing::Values (HostedFormat { "VST3", vst3Bundle, {} },
                                           HostedFormat { "LV2", MORVEK_LV2_URI, lv2Folder }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });

// Hosts that end a bounce or put a plug-in to sleep at the end of its tail
// read it through the VST3's tail samples; JUCE's LV2 wrapper has no way to say it.
class HostedVst3Test : public HostedPluginTest {};

TEST_P (HostedVst3Test, ReportsTheTailOfItsSettings)
{
    instance->setPlayConfigDetails (2, 2, 44100.0, 512);
    instance->prepareToPlay (44100.0, 512);
    QMMorvekUnderwaterEffectAudioProcessor local;
    local.setRateAndBufferSizeDetails (44100.0, 512);

    const auto setBoth = [&] (const char* id, float value)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (100) == parameterSpec (id).name)
                p->setValueNotifyingHost (value);
        local.apvts.getParameter (id)->setValueNotifyingHost (value);
    };

    const double defaultTail = instance->getTailLengthSeconds();
    EXPECT_NEAR (defaultTail, local.getTailLengthSeconds(), 1.0 / 44100.0);
    EXPECT_GT (defaultTail, 1.0);

    setBoth ("spaceMode", 1.0f);   // "Extra Long"
    EXPECT_NEAR (instance->getTailLengthSeconds(), local.getTailLengthSeconds(), 1.0 / 44100.0);
    EXPECT_GT (instance->getTailLengthSeconds(), defaultTail);

    setBoth ("wavesFeedback", 0.8f);
    EXPECT_EQ (instance->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    instance->releaseResources();
}

// A project moved from 48 to 96 kHz keeps its room: the host prepares the same
// instance at the new rate, and "Long" decays in every band as it did.
TEST_P (HostedVst3Test, TheRoomDecaysAt96kHzAsAt48kHz)
{
    QMMorvekUnderwaterEffectAudioProcessor local;   // for the values' normalised form
    for (const auto& [id, value] : hallAlone (3))
        for (auto* p : instance->getParameters())
            if (p->getName (100) == parameterSpec (id).name)
                p->setValueNotifyingHost (local.apvts.getParameter (id)->convertTo0to1 (value));

    std::map<double, double> t30At48k;
    for (const double rate : { 48000.0, 96000.0 })
    {
        instance->setPlayConfigDetails (2, 2, rate, 512);
        instance->prepareToPlay (rate, 512);
        juce::MidiBuffer midi;
        const auto response = octave_bands::clickResponse (rate, 512, 1.0, [&] (float* left, float* right, int frames) {
            float* channels[] { left, right };
            juce::AudioBuffer<float> block (channels, 2, frames);
            instance->processBlock (block, midi);
        });
        instance->releaseResources();

        for (const double hz : { 250.0, 500.0, 1000.0, 2000.0, 4000.0 })
        {
            const double t30 = octave_bands::t30Seconds (octave_bands::bandEnergy (response, hz, rate), rate);
            if (rate == 48000.0)
                t30At48k[hz] = t30;
            else
                EXPECT_LE (std::abs (t30 / t30At48k[hz] - 1.0), 0.1) << hz << " Hz band: T30 " << t30 << " s, at 48 kHz " << t30At48k[hz] << " s";
        }
    }
}

// The plug-in's own state inside the host's record of its component, and back.
juce::MemoryBlock hostRecordOf (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement record ("VST3PluginState");
    record.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (record, block);
    return block;
}

juce::MemoryBlock pluginStateIn (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock record, pluginState;
    instance.getStateInformation (record);
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (record.getData(), (int) record.getSize()))
        pluginState.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));
    return pluginState;
}

// Each of our parameters as the host sees it against the same one in a processor of ours.
void expectSameValues (juce::AudioPluginInstance& instance, QMMorvekUnderwaterEffectAudioProcessor& ours, const char* what)
{
    for (auto* p : instance.getParameters())
        for (auto* mine : ours.getParameters())
            if (p->getName (100) == mine->getName (100))
            {
                EXPECT_NEAR (p->getValue(), mine->getValue(), 1e-6f) << what << ": " << mine->getName (100);
            }
}

// A preset file applied as a VST3 host applies one; false when the plug-in refuses it.
bool applyPresetFile (juce::AudioPluginInstance& instance, const juce::String& name)
{
    struct PresetFile final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (data); }
        juce::MemoryBlock data;
        bool applied = false;
    } preset;
    if (! juce::File (MORVEK_HOST_PRESETS).getChildFile ("vst3/" + name + ".vstpreset").loadFileAsData (preset.data))
        return false;
    instance.getExtensions (preset);
    return preset.applied;
}

// A factory preset file, applied as a VST3 host applies one, gives the preset's
// values and leaves the MIDI mapping the project had.
TEST_P (HostedVst3Test, AFactoryPresetFileGivesItsValuesAndKeepsTheMappings)
{
    // A project whose plug-in has one mapping, in the host's record of its component's state.
    juce::MemoryBlock ourState;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (R"(<PARAMETERS><MIDI_MAPPINGS><MAP cc="20" ch="1" param="wet"/></MIDI_MAPPINGS></PARAMETERS>)"),
                                           ourState);
    const auto project = hostRecordOf (ourState);
    instance->setStateInformation (project.getData(), (int) project.getSize());

    ASSERT_TRUE (applyPresetFile (*instance, "005 - Morvek's Lair"));
    QMMorvekUnderwaterEffectAudioProcessor local;
    local.presets.loadFactoryPreset (4);
    expectSameValues (*instance, local, "the preset file");

    // What the plug-in now saves, read out of the host's record of its component.
    juce::MemoryBlock hostState, componentState;
    instance->getStateInformation (hostState);
    const auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (hostXml, nullptr);
    ASSERT_TRUE (componentState.fromBase64Encoding (hostXml->getChildElementAllSubText ("IComponent", {})));
    const auto saved = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("presetIndex", -1), 4);
    const auto* mappings = saved->getChildByName ("MIDI_MAPPINGS");
    ASSERT_NE (mappings, nullptr);
    ASSERT_EQ (mappings->getNumChildElements(), 1);
    EXPECT_EQ (mappings->getChildElement (0)->getIntAttribute ("cc"), 20);
}

// Both sounds and the mix lock, in a project the host saves and restores: the
// host hears the sound playing, and the plug-in's state it keeps holds the
// other, which plays after a switch; a preset file the host applies sets the
// sound playing alone and keeps the locked Mix.
TEST_P (HostedVst3Test, BothSoundsAndTheLockSurviveTheHostsSaveAndRestore)
{
    QMMorvekUnderwaterEffectAudioProcessor project;
    project.presets.loadFactoryPreset (11);
    project.apvts.getParameter ("mix")->setValueNotifyingHost (0.375f);
    project.presets.setMixLocked (true);
    project.presets.switchSound();
    project.presets.loadFactoryPreset (7);
    project.apvts.getParameter ("wet")->setValueNotifyingHost (0.2f);
    juce::MemoryBlock saved;
    project.getStateInformation (saved);
    const auto record = hostRecordOf (saved);
    instance->setStateInformation (record.getData(), (int) record.getSize());
    expectSameValues (*instance, project, "restored");

    // The host saves the project, and opens it in another instance.
    const auto keptByHost = pluginStateIn (*instance);
    juce::String error;
    auto reopened = formats.createPluginInstance (description, 48000.0, 512, error);
    ASSERT_NE (reopened, nullptr) << error;
    const auto keptRecord = hostRecordOf (keptByHost);
    reopened->setStateInformation (keptRecord.getData(), (int) keptRecord.getSize());
    expectSameValues (*reopened, project, "reopened");
    EXPECT_EQ (pluginStateIn (*reopened), keptByHost);

    // A, in what the host kept, plays after a switch.
    const auto expectAIn = [&project] (const juce::MemoryBlock& pluginState, int presetOfB) {
        QMMorvekUnderwaterEffectAudioProcessor read;
        read.setStateInformation (pluginState.getData(), (int) pluginState.getSize());
        EXPECT_EQ (read.presets.playingSound(), PresetManager::Sound::b);
        EXPECT_EQ (read.presets.current().index, presetOfB);
        EXPECT_TRUE (read.presets.isMixLocked());
        read.presets.switchSound();
        project.presets.switchSound();
        EXPECT_EQ (read.presets.current().index, 11);
        for (auto* mine : project.getParameters())
            EXPECT_EQ (read.getParameters()[mine->getParameterIndex()]->getValue(), mine->getValue()) << mine->getName (100);
        project.presets.switchSound();
    };
    expectAIn (keptByHost, 7);

    // A preset file the host applies, on B.
    ASSERT_TRUE (applyPresetFile (*reopened, "005 - Morvek's Lair"));
    QMMorvekUnderwaterEffectAudioProcessor lair;
    lair.presets.loadFactoryPreset (4);
    lair.apvts.getParameter ("mix")->setValueNotifyingHost (0.375f);
    expectSameValues (*reopened, lair, "the preset file, the Mix kept");

    expectAIn (pluginStateIn (*reopened), 4);
}

// A DAW's transport as it hands it to a plug-in each block: tempo, place in the song, playing.
class SongPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    PositionInfo position;
};

// The host's tempo changes during playback: the sweep goes round once per division
// at each tempo.
TEST_P (HostedVst3Test, TheSweepTakesTheDivisionAtEachTempo)
{
    struct Case
    {
        const char* division;
        double quarterNotes;   // the division's length
        double firstBeatsPerMinute, secondBeatsPerMinute;
    };
    constexpr Case cases[] { { "1/4", 1, 90, 140 }, { "1/1", 4, 140, 90 } };
    constexpr double rate = 48000, settleSeconds = 0.5;
    constexpr int blockSize = 512;

    QMMorvekUnderwaterEffectAudioProcessor local;   // for the values' normalised form
    const auto set = [&] (const char* id, float value)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (100) == parameterSpec (id).name)
                p->setValueNotifyingHost (local.apvts.getParameter (id)->convertTo0to1 (value));
    };
    SongPlayHead song;
    instance->setPlayHead (&song);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.division);
        for (const auto& [id, value] : sweep_loudness::sweepOnly())
            set (id, value);
        set ("lfoSync", 1);
        set ("lfoDivision", (float) juce::StringArray (kRateDivisions.data(), parameterSpec ("lfoDivision").numChoices()).indexOf (c.division));
        instance->setPlayConfigDetails (2, 2, rate, blockSize);
        instance->prepareToPlay (rate, blockSize);

        const auto cycleSeconds = [&] (double bpm) { return c.quarterNotes * 60.0 / bpm; };
        song.position.setIsPlaying (true);
        song.position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        double quarter = 6.5;
        std::vector<float> output;
        juce::MidiBuffer midi;
        for (const double bpm : { c.firstBeatsPerMinute, c.secondBeatsPerMinute })
        {
            const auto start = output.size();
            const auto end = start + (size_t) ((settleSeconds + 4 * cycleSeconds (bpm)) * rate);
            const auto input = sweep_loudness::sawtooth (end - start, rate);
            song.position.setBpm (bpm);
            while (output.size() < end)
            {
                const auto frames = (int) std::min<size_t> (blockSize, end - output.size());
                juce::AudioBuffer<float> block (2, frames);
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, input.data() + (output.size() - start), frames);
                song.position.setPpqPosition (quarter);
                instance->processBlock (block, midi);
                output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + frames);
                quarter += frames / rate * bpm / 60.0;
            }

            const auto period = sweep_loudness::periodSeconds (output, start + (size_t) (settleSeconds * rate), end, rate);
            EXPECT_NEAR (period / cycleSeconds (bpm), 1.0, 0.005) << "at " << bpm << " BPM: " << period << " s, "
                                                                   << c.division << " is " << cycleSeconds (bpm) << " s";
        }
        instance->releaseResources();
    }
    instance->setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (BuiltBundle, HostedVst3Test, testing::Values (HostedFormat { "VST3", vst3Bundle, {} }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });

} // namespace
