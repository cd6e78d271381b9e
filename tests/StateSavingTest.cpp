// Saving reads the live state and never changes it: hosts save from their own
// threads while the message thread edits the same tree. The saved documents
// stay byte for byte what projects already hold.
#include "ProcessorFixture.h"
#include "presets/PresetManager.h"

#include <functional>

namespace
{
class StateSavingTest : public ProcessorFixture, public testing::WithParamInterface<std::string>
{
protected:
    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // beginLearn has to come before the controller message, so that the message is taken as the
    // one to learn; assignLearnedTo then ties that controller and channel to the parameter.
    void learn (juce::uint8 status, juce::uint8 controller, const juce::String& parameterID)
    {
        processor.midiLearn.beginLearn();
        sendController (status, controller, 0);
        processor.midiLearn.assignLearnedTo (parameterID);
        processor.midiLearn.endLearn();
    }

    // The instances the saved documents of the fixtures were taken from.
    void arrange (const std::string& name)
    {
        if (name == "fresh")
            return;
        if (name == "mapped-with-preset")
        {
            auto& presets = processor.presets;
            presets.loadFactoryPreset (4);
            set ("wet", 61.5f);
            learn (0xB0, 7, "mix");
            learn (0xBF, 74, "depth");
            return;
        }
        restore ("<parameters presetIndex=\"12\" vendor=\"kept\">"
                 "<FOREIGN a=\"1\"><INNER b=\"two\"/></FOREIGN>"
                 "<MIDI_MAPPINGS><MAP cc=\"1\" ch=\"2\" param=\"wet\"/><MAP cc=\"200\" ch=\"0\"/></MIDI_MAPPINGS>"
                 "<PARAM id=\"mix\" value=\"40\" note=\"mine\"/><EXTRA/>"
                 "<MIDI_MAPPINGS><MAP cc=\"3\" ch=\"4\" param=\"tone\"/></MIDI_MAPPINGS></parameters>");
    }

    static juce::String expectedDocument (const std::string& name)
    {
        return juce::File (MORVEK_SAVED_STATES).getChildFile (name + ".xml").loadFileAsString();
    }

    // Counts every callback the live tree gives its listeners.
    struct TreeWatcher : juce::ValueTree::Listener
    {
        int calls = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++calls; }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++calls; }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++calls; }
        void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++calls; }
        void valueTreeParentChanged (juce::ValueTree&) override { ++calls; }
        void valueTreeRedirected (juce::ValueTree&) override { ++calls; }
    };
};

TEST_P (StateSavingTest, TheSavedDocumentIsTheOneProjectsAlreadyHold)
{
    arrange (GetParam());
    const auto block = save();
    // Eight header bytes and the closing zero make nine, so more than that must be there before
    // the text is cut out.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9), expectedDocument (GetParam()));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
}

TEST_P (StateSavingTest, SavingLeavesTheLiveTreeUntouched)
{
    arrange (GetParam());
    processor.apvts.copyState();   // what the framework's timer would have flushed by now
    TreeWatcher watcher;
    // Attached after the instance is arranged and the values flushed, so only what save does is
    // counted.
    processor.apvts.state.addListener (&watcher);
    const auto before = processor.apvts.state.toXmlString();
    save();
    save();
    processor.apvts.state.removeListener (&watcher);
    EXPECT_EQ (watcher.calls, 0);
    EXPECT_EQ (processor.apvts.state.toXmlString(), before);
}

// What an instance does short of using B leaves the document as it was before
// there were two sounds and a lock: the lock turned on and off again, the
// document itself restored.
TEST_P (StateSavingTest, AnInstanceThatNeverUsedBSavesTheDocumentAsBefore)
{
    arrange (GetParam());
    auto& presets = processor.presets;
    const auto expected = expectedDocument (GetParam());
    const struct { const char* what; std::function<void()> act; } steps[] {
        { "the lock turned on and off", [&] { presets.setMixLocked (true); presets.setMixLocked (false); } },
        { "the document restored", [&] { restore (expected); } },
    };
    for (const auto& step : steps)
    {
        step.act();
        const auto block = save();
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9), expected) << step.what;
    }
}

// A document from before restored over an instance that used B and the lock
// leaves none of either: it saves as in an instance whose values went the same
// way without them (the framework writes a value it has set since its last restore).
TEST_P (StateSavingTest, ADocumentFromBeforeRestoredOverBKeepsNothingOfIt)
{
    arrange (GetParam());
    const auto document = expectedDocument (GetParam());
    QMMorvekUnderwaterEffectAudioProcessor twin;
    twin.presets.restoreSound (twin.presets.captureSound());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
    twin.setStateInformation (block.getData(), (int) block.getSize());
    juce::MemoryBlock expected;
    twin.getStateInformation (expected);

    processor.presets.switchSound();
    processor.presets.setMixLocked (true);
    restore (document);
    EXPECT_EQ (save(), expected);
    EXPECT_EQ (processor.presets.playingSound(), PresetManager::Sound::a);
    EXPECT_FALSE (processor.presets.isMixLocked());
}

// The test framework allows only letters, digits and underscores in these names, so the hyphens
// go: "mapped-with-preset" becomes mappedwithpreset. The file lookup keeps them.
INSTANTIATE_TEST_SUITE_P (Instances, StateSavingTest, testing::Values ("fresh", "mapped-with-preset", "restored-foreign"),
                          [] (const auto& instance) { return juce::String (instance.param).removeCharacters ("-").toStdString(); });
} // namespace
