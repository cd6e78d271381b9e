// The audio thread against the message thread, as a session has them: the
// message thread moves parameters, learns and clears mappings, saves and
// restores the state and runs the editor's timer while blocks with mapped
// controllers are processed. Hosts also save and restore from threads of their
// own while all that goes on. The sanitizer builds run these for races.
#include "ProcessorFixture.h"
#include "presets/PresetManager.h"
#include "ui/PluginEditor.h"

#include <atomic>
#include <future>
#include <map>
#include <set>

namespace
{
class ConcurrencyTest : public ProcessorFixture
{
protected:
    // Processes blocks of noise with controller messages until stopped, with
    // automation set on the audio thread as an LV2 host's patch messages are;
    // returns how many blocks held a non-finite sample.
    std::future<int> startAudioThread (bool automate = false)
    {
        return std::async (std::launch::async, [this, automate] {
            juce::AudioBuffer<float> buffer (2, 128);
            juce::Random random (3);
            int nonFinite = 0;
            for (int block = 0; ! stop.load() || block < 50; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block % 128), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, (block * 7) % 128), 64);
                if (automate)
                    for (const char* id : { "wet", "damp", "tone", "lfoRate", "wavesDepth", "resonance", "preDelay", "mix" })
                        processor.apvts.getParameter (id)->setValueNotifyingHost (random.nextFloat());
                processor.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
            }
            return nonFinite;
        });
    }

    void learn (int controller, const juce::String& parameterID)
    {
        auto& learn = processor.midiLearn;
        learn.beginLearn();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 0), 0);
        learn.handleIncomingMidi (midi);
        learn.timerCallback();
        learn.assignLearnedTo (parameterID);
    }

    // Saves from a host's thread, count times, then stops the other threads.
    std::future<std::vector<juce::MemoryBlock>> startSaving (int count)
    {
        return std::async (std::launch::async, [this, count] {
            std::vector<juce::MemoryBlock> saved ((size_t) count);
            for (auto& block : saved)
                processor.getStateInformation (block);
            stop = true;
            return saved;
        });
    }

    // A host's thread applying these states in turn and saving after each,
    // 600 times, then stopping the other threads.
    std::future<std::vector<juce::MemoryBlock>> startApplying (const std::vector<juce::MemoryBlock>& states)
    {
        return std::async (std::launch::async, [this, &states] {
            std::vector<juce::MemoryBlock> saved (600);
            for (size_t round = 0; round < saved.size(); ++round)
            {
                restore (states[round % states.size()]);
                processor.getStateInformation (saved[round]);
            }
            stop = true;
            return saved;
        });
    }

    static std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // The saved parameter values and preset index, as text.
    static std::map<juce::String, juce::String> valuesOf (const juce::MemoryBlock& block)
    {
        std::map<juce::String, juce::String> values;
        if (const auto document = documentOf (block))
        {
            values["presetIndex"] = document->getStringAttribute ("presetIndex");
            for (const auto* param : document->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
        }
        return values;
    }

    // The saved mappings as "cc/ch/param" entries in order; "broken" when they are not the document's last child.
    static juce::String mappingsOf (const juce::MemoryBlock& block)
    {
        const auto document = documentOf (block);
        const auto* last = document != nullptr ? document->getChildElement (document->getNumChildElements() - 1) : nullptr;
        if (last == nullptr || ! last->hasTagName ("MIDI_MAPPINGS") || document->getNumChildElements() != numParameters + 1)
            return "broken";
        juce::String list;
        for (const auto* map : last->getChildIterator())
            list << map->getStringAttribute ("cc") << "/" << map->getStringAttribute ("ch") << "/"
                 << map->getStringAttribute ("param") << " ";
        return list;
    }

    // Learning as the window does while blocks arrive: the audio thread, the
    // only one that may feed the manager MIDI, captures one of its controllers.
    void learnWhileBlocksArrive (const juce::String& parameterID)
    {
        auto& learn = processor.midiLearn;
        learn.beginLearn();
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (learn.getLearnState() != MidiLearnManager::capturedController && juce::Time::getMillisecondCounter() < deadline)
            learn.timerCallback();
        learn.assignLearnedTo (parameterID);
        learn.endLearn();
    }

    // One round of what the editor and the framework do on the message thread
    // while blocks arrive: learn and clear mappings, load presets, read the
    // preset index, flush automation into the tree, apply queued controller values.
    void editAsTheWindowDoes (PresetManager& presets, int round)
    {
        learnWhileBlocksArrive (round % 2 == 0 ? "resonance" : "wet");
        if (round % 3 == 0)
            processor.midiLearn.clearAllMappings();
        presets.loadFactoryPreset (round % 250);
        if (round % 7 == 0)
            presets.loadDefaultPreset();
        presets.current();
        processor.apvts.copyState();
        processor.midiLearn.timerCallback();
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    std::atomic<bool> stop { false };
};

TEST_F (ConcurrencyTest, MessageThreadWorkWhileBlocksAreProcessed)
{
    prepare (48000.0, 128);
    learn (7, "mix");
    learn (74, "depth");
    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);
    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> editor (
        dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));

    auto audio = startAudioThread();
    juce::Random random (11);
    for (int round = 0; round < 200; ++round)
    {
        set ("wet", random.nextFloat() * 100.0f);                 // a host automating
        set ("slope", (float) (round % 3));
        processor.midiLearn.timerCallback();                      // queued controller values applied
        editor->timerCallback();                                  // reads the output level
        if (round % 20 == 5)
            learnWhileBlocksArrive ("resonance");                 // the lookup table rebuilt
        if (round % 20 == 10)
            processor.setStateInformation (savedState.getData(), (int) savedState.getSize());
        if (round % 20 == 15)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
        }
        if (round % 50 == 49)
            processor.midiLearn.clearAllMappings();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    stop = true;
    EXPECT_EQ (audio.get(), 0);
    editor.reset();
}

// The framework's timer writes automated values into the live tree on the
// message thread while a host saves from its own; copyState flushes them as the
// timer does.
TEST_F (ConcurrencyTest, AHostSavesWhileAutomationIsWrittenIntoTheState)
{
    prepare (48000.0, 128);
    learn (7, "mix");
    auto audio = startAudioThread (true);
    auto saving = startSaving (1500);
    while (! stop)
        processor.apvts.copyState();
    for (const auto& block : saving.get())
        ASSERT_EQ (mappingsOf (block), "7/1/mix ");
    EXPECT_EQ (audio.get(), 0);
}

TEST_F (ConcurrencyTest, AHostSavesWhileMappingsAreLearnedAndClearedAndPresetsLoaded)
{
    prepare (48000.0, 128);
    auto& presets = processor.presets;
    auto audio = startAudioThread (true);
    auto saving = startSaving (1500);
    for (int round = 0; ! stop; ++round)
        editAsTheWindowDoes (presets, round);
    for (const auto& block : saving.get())
        ASSERT_NE (mappingsOf (block), "broken");
    EXPECT_EQ (audio.get(), 0);
}

TEST_F (ConcurrencyTest, AHostRestoresWhileMappingsAreLearnedAndClearedAndPresetsLoaded)
{
    prepare (48000.0, 128);
    auto& presets = processor.presets;
    learn (7, "mix");
    presets.loadFactoryPreset (12);
    juce::MemoryBlock mapped, plain;
    processor.getStateInformation (mapped);
    processor.midiLearn.clearAllMappings();
    presets.loadDefaultPreset();
    processor.getStateInformation (plain);

    auto audio = startAudioThread (true);
    auto restoring = std::async (std::launch::async, [this, &mapped, &plain] {
        for (int round = 0; round < 600; ++round)
        {
            restore (round % 2 == 0 ? mapped : plain);
            juce::MemoryBlock block;
            processor.getStateInformation (block);
        }
        stop = true;
    });
    for (int round = 0; ! stop; ++round)
        editAsTheWindowDoes (presets, round);
    restoring.get();
    EXPECT_EQ (audio.get(), 0);
    EXPECT_NE (mappingsOf (mapped), "broken");
}

// A host applies its presets (factory states marked as host presets) from its
// own thread: each keeps whatever mappings the window has at that instant.
TEST_F (ConcurrencyTest, AHostAppliesItsPresetsWhileMappingsAreLearnedAndCleared)
{
    prepare (48000.0, 128);
    auto& presets = processor.presets;
    std::vector<juce::MemoryBlock> hostPresets;
    for (const int index : { 3, 40 })
    {
        presets.loadFactoryPreset (index);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        auto document = documentOf (block);
        document->setAttribute (QMMorvekUnderwaterEffectAudioProcessor::hostPresetKey, 1);
        document->deleteAllChildElementsWithTagName ("MIDI_MAPPINGS");
        block.reset();
        juce::AudioProcessor::copyXmlToBinary (*document, block);
        hostPresets.push_back (block);
    }

    auto audio = startAudioThread (true);
    auto applying = startApplying (hostPresets);
    for (int round = 0; ! stop; ++round)
        editAsTheWindowDoes (presets, round);
    for (const auto& block : applying.get())
        ASSERT_NE (mappingsOf (block), "broken");
    EXPECT_EQ (audio.get(), 0);

    processor.midiLearn.clearAllMappings();
    learn (7, "mix");
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    restore (hostPresets[0]);
    processor.getStateInformation (after);
    EXPECT_EQ (mappingsOf (after), mappingsOf (before));
    EXPECT_TRUE (mappingsOf (after).startsWith ("7/")) << mappingsOf (after);
}

// A save is one instant: all of the old sound or all of the new, never parts of both.
TEST_F (ConcurrencyTest, EverySaveDuringPresetChangesHoldsOnePresetWhole)
{
    auto& presets = processor.presets;
    const int first = 0, second = 7;
    const auto savedAfter = [&] (int index) {
        presets.loadFactoryPreset (index);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return valuesOf (block);
    };
    savedAfter (first);
    const auto secondValues = savedAfter (second);
    const auto firstValues = savedAfter (first);
    int differences = 0;
    for (const auto& [id, value] : firstValues)
        differences += secondValues.at (id) != value ? 1 : 0;
    ASSERT_GE (differences, 10);

    auto saving = startSaving (3000);
    while (! stop)
    {
        presets.loadFactoryPreset (second);
        presets.loadFactoryPreset (first);
    }
    int mixed = 0;
    for (const auto& block : saving.get())
    {
        const auto values = valuesOf (block);
        mixed += values != firstValues && values != secondValues ? 1 : 0;
    }
    EXPECT_EQ (mixed, 0);
}

// A switch of sounds is one instant too: each save holds one sound playing and
// the other waiting, each whole, and says which plays.
TEST_F (ConcurrencyTest, EverySaveDuringSwitchesOfSoundsHoldsBothSoundsWhole)
{
    auto& presets = processor.presets;
    presets.loadFactoryPreset (0);
    presets.switchSound();
    presets.loadFactoryPreset (7);
    std::map<juce::String, float> soundOf[2];   // A, B
    for (int sound = 1; sound >= 0; --sound)
    {
        for (const auto& spec : kParameterTable)
            soundOf[sound][spec.id] = processor.apvts.getRawParameterValue (spec.id)->load();
        presets.switchSound();
    }
    ASSERT_NE (soundOf[0], soundOf[1]);
    const auto matches = [] (const std::map<juce::String, float>& sound, const juce::XmlElement& element, bool asParams) {
        for (const auto& [id, value] : sound)
        {
            const auto* param = asParams ? element.getChildByAttribute ("id", id) : &element;
            const auto* key = asParams ? "value" : id.toRawUTF8();
            if (param == nullptr || std::abs ((float) param->getDoubleAttribute (key, -1000.0) - value) > 1.0e-4f)
                return false;
        }
        return true;
    };

    auto saving = startSaving (2000);
    while (! stop)
        presets.switchSound();
    int broken = 0;
    for (const auto& block : saving.get())
    {
        const auto document = documentOf (block);
        const int playing = document->getStringAttribute (QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey) == "B" ? 1 : 0;
        const auto* waiting = document->getChildByName (QMMorvekUnderwaterEffectAudioProcessor::otherSoundType);
        broken += waiting != nullptr && matches (soundOf[playing], *document, true) && matches (soundOf[1 - playing], *waiting, false) ? 0 : 1;
    }
    EXPECT_EQ (broken, 0);
}

// A host applies its presets from its own thread while the window switches
// sounds and turns the lock on and off: every save is whole, and the host's
// presets set the sound playing, keeping the other one.
TEST_F (ConcurrencyTest, AHostAppliesItsPresetsWhileTheWindowSwitchesSoundsAndTheLock)
{
    prepare (48000.0, 128);
    auto& presets = processor.presets;
    const juce::String hostPresets[] { R"(<PARAMETERS hostPreset="1" presetIndex="3"><PARAM id="wet" value="3"/><PARAM id="mix" value="10"/></PARAMETERS>)",
                                       R"(<PARAMETERS hostPreset="1" presetIndex="40"><PARAM id="wet" value="4"/><PARAM id="mix" value="20"/></PARAMETERS>)" };
    std::vector<juce::MemoryBlock> blocks;
    for (const auto& text : hostPresets)
    {
        blocks.emplace_back();
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blocks.back());
    }
    presets.switchSound();
    set ("wet", 90.0f);

    auto audio = startAudioThread (true);
    auto applying = startApplying (blocks);
    for (int round = 0; ! stop; ++round)
    {
        presets.switchSound();
        presets.setMixLocked (round % 3 == 0);
        if (round % 5 == 0)
            presets.copySoundToOther();
        processor.apvts.copyState();
    }
    for (const auto& block : applying.get())
    {
        const auto document = documentOf (block);
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getNumChildElements(), numParameters + 2);
        EXPECT_NE (document->getChildByName (QMMorvekUnderwaterEffectAudioProcessor::otherSoundType), nullptr);
        EXPECT_TRUE (document->getChildElement (numParameters + 1)->hasTagName ("MIDI_MAPPINGS"));
    }
    EXPECT_EQ (audio.get(), 0);

    // Settled, a host's preset sets the sound playing and leaves the other.
    presets.setMixLocked (false);
    set ("wet", 55.0f);
    presets.copySoundToOther();
    set ("wet", 66.0f);
    restore (blocks[0]);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 3.0f);
    presets.switchSound();
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 55.0f);
}

TEST_F (ConcurrencyTest, EverySaveDuringARestoreHoldsTheOldOrTheNewDocument)
{
    // Documents as this program saves them. A value reaches the saved tree once it
    // has changed, so a second round through both gives documents that restoring
    // and saving reproduce.
    const auto canonical = [this] (const juce::MemoryBlock& block) {
        restore (block);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        return saved;
    };
    const auto wrap = [] (const char* xml) {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    };
    auto first = canonical (wrap ("<PARAMETERS presetIndex=\"3\"><PARAM id=\"mix\" value=\"20\"/><PARAM id=\"depth\" value=\"10\"/>"
                                  "<MIDI_MAPPINGS><MAP cc=\"7\" ch=\"1\" param=\"mix\"/></MIDI_MAPPINGS></PARAMETERS>"));
    auto second = canonical (wrap ("<PARAMETERS presetIndex=\"9\"><PARAM id=\"wet\" value=\"90\"/><PARAM id=\"slope\" value=\"2\"/>"
                                   "<PARAM id=\"tone\" value=\"-50\"/><MIDI_MAPPINGS><MAP cc=\"1\" ch=\"2\" param=\"wet\"/>"
                                   "<MAP cc=\"3\" ch=\"4\" param=\"tone\"/></MIDI_MAPPINGS></PARAMETERS>"));
    first = canonical (first);
    second = canonical (second);
    ASSERT_EQ (canonical (first), first);
    ASSERT_EQ (canonical (second), second);

    auto saving = startSaving (2000);
    for (int round = 0; ! stop; ++round)
        restore (round % 2 == 0 ? second : first);
    int neither = 0;
    for (const auto& block : saving.get())
        neither += block != first && block != second ? 1 : 0;
    EXPECT_EQ (neither, 0);
}

TEST_F (ConcurrencyTest, EverySaveDuringMappingChangesHoldsTheOldOrTheNewList)
{
    const std::set<juce::String> lists { "", "1/1/mix ", "1/1/mix 2/1/depth ", "1/1/mix 2/1/depth 3/1/wet " };
    auto saving = startSaving (3000);
    while (! stop)
    {
        learn (1, "mix");
        learn (2, "depth");
        learn (3, "wet");
        processor.midiLearn.clearAllMappings();
    }
    int strays = 0;
    for (const auto& block : saving.get())
        strays += lists.count (mappingsOf (block)) == 0 ? 1 : 0;
    EXPECT_EQ (strays, 0);
}

// The audio thread captures the first controller while listening; the message
// thread takes it over and listens again, over and over.
TEST_F (ConcurrencyTest, ACapturedControllerIsHandedOverWhileBlocksArrive)
{
    prepare (48000.0, 128);
    auto audio = startAudioThread();
    auto& learn = processor.midiLearn;
    for (int round = 0; round < 100; ++round)
    {
        learn.beginLearn();
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (learn.getLearnState() != MidiLearnManager::capturedController && juce::Time::getMillisecondCounter() < deadline)
            learn.timerCallback();
        if (learn.getLearnState() != MidiLearnManager::capturedController)
        {
            ADD_FAILURE() << "nothing captured in round " << round;
            break;   // the audio thread must still be stopped
        }
        EXPECT_TRUE (learn.getPendingCc() == 7 || learn.getPendingCc() == 74) << learn.getPendingCc();
        EXPECT_EQ (learn.getPendingCh(), 1);
        learn.endLearn();
    }
    stop = true;
    EXPECT_EQ (audio.get(), 0);
}
} // namespace
