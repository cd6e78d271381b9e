/*
 * Drives MIDI learn from raw controller messages through to parameter values. A block passes its
 * messages to processBlock, and the timer callback, run by hand, then applies what was queued, so
 * checks on values come after a tick. Learning moves through states 1 (listening), 2 (controller
 * captured) and 3 (assigned), and endLearn returns it to 0. The tests share the fixture's
 * processor and begin from its default parameter values.
 */
#include "ProcessorFixture.h"

namespace
{
class MidiLearnTest : public ProcessorFixture
{
protected:
    void SetUp() override { prepare (48000.0, 64); }

    // One block carrying the given raw three-byte messages; the timer is run by hand.
    void sendBlock (const std::vector<std::array<juce::uint8, 3>>& messages)
    {
        juce::MidiBuffer midi;
        // The offset stays inside the 64 samples: with 600 messages the last lands at 599 * 64 /
        // 600 = 63. Messages that share an offset keep the order in which they were added.
        for (size_t i = 0; i < messages.size(); ++i)   // spread over the block, in order
            midi.addEvent (messages[i].data(), 3, (int) (i * 64 / messages.size()));
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    void tick() { processor.midiLearn.timerCallback(); }

    // The whole learn sequence: listen, move the controller, click the control.
    void learn (juce::uint8 status, juce::uint8 controller, const juce::String& parameterID)
    {
        // The tick has to come before the assignment, which does nothing while the manager is
        // still listening. The captured value 1 does not move the parameter.
        auto& learnManager = processor.midiLearn;
        learnManager.beginLearn();
        sendBlock ({ { status, controller, 1 } });
        tick();
        learnManager.assignLearnedTo (parameterID);
        learnManager.endLearn();
    }

    float value (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }
};

TEST_F (MidiLearnTest, AMappedControllerMovesItsParameterOnTheNormalisedScale)
{
    learn (0xB0, 7, mixID);
    // 64 / 127 of the range is 50.3937, which the parameter's 0.01 step turns into 50.39. The low
    // half of the status byte is the channel less one, so 0xB1 is channel 2; on channel 1 its 100
    // would have given 78.74.
    const struct { juce::uint8 status, data; float expected; } cases[] {
        { 0xB0, 127, 100.0f }, { 0xB0, 0, 0.0f }, { 0xB0, 64, 50.39f },
        { 0xB1, 100, 50.39f },   // another channel: nothing moves
    };
    for (const auto& c : cases)
    {
        sendBlock ({ { c.status, 7, c.data } });
        tick();
        EXPECT_NEAR (value (mixID), c.expected, 1.0e-4f) << std::hex << (int) c.status << " 07 " << std::dec << (int) c.data;
    }
}

TEST_F (MidiLearnTest, TheSwitchTurnsOnFromHalfWay)
{
    learn (0xB0, 20, onID);
    // Each value flips the switch from its previous state, starting from the default on, so a
    // mapping that did nothing would fail at the first case.
    const struct { juce::uint8 data; float expected; } cases[] { { 63, 0.0f }, { 64, 1.0f }, { 0, 0.0f }, { 127, 1.0f } };
    for (const auto& c : cases)
    {
        sendBlock ({ { 0xB0, 20, c.data } });
        tick();
        EXPECT_EQ (value (onID), c.expected) << (int) c.data;
    }
}

TEST_F (MidiLearnTest, ListeningCapturesTheFirstControllerAndMovesNothing)
{
    learn (0xB0, 10, dampID);
    const float dampBefore = value (dampID);
    auto& learnManager = processor.midiLearn;
    learnManager.beginLearn();
    EXPECT_EQ (learnManager.getLearnState(), 1);

    // Controller 10 would take damp from 50 to about 12.6 if its mapping were applied, so an
    // unchanged value shows it was held back.
    sendBlock ({ { 0xB0, 7, 64 }, { 0xB0, 10, 16 } });
    tick();
    EXPECT_EQ (learnManager.getLearnState(), 2);
    EXPECT_EQ (learnManager.getPendingCc(), 7);
    EXPECT_EQ (learnManager.getPendingCh(), 1);
    EXPECT_EQ (value (dampID), dampBefore);   // CC 10 is mapped, yet ignored while listening
}

TEST_F (MidiLearnTest, LearningReplacesMappingsOfTheSameControllerOrParameter)
{
    learn (0xB0, 7, mixID);
    learn (0xB2, 9, dampID);
    // Clashes with both earlier mappings: with the first by controller and channel, with the
    // second by parameter. Both must go, leaving one.
    learn (0xB0, 7, dampID);

    const auto& mappings = processor.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 1u);
    EXPECT_EQ (mappings[0].cc, 7);
    EXPECT_EQ (mappings[0].ch, 1);
    EXPECT_EQ (mappings[0].param, dampID);
    EXPECT_EQ (processor.midiLearn.getLastLearnedParamId(), dampID);
    EXPECT_EQ (processor.midiLearn.getLearnState(), 0);
}

TEST_F (MidiLearnTest, LearnStatesMoveOnlyAlongTheirPaths)
{
    auto& learnManager = processor.midiLearn;
    std::vector<int> reported;
    // Records the state at each notification, so a call that should do nothing would show up as an
    // extra entry.
    learnManager.onStateChanged = [&] { reported.push_back (learnManager.getLearnState()); };

    learnManager.assignLearnedTo (mixID);   // idle: nothing happens
    learnManager.beginLearn();
    learnManager.assignLearnedTo (mixID);   // still listening: nothing happens
    sendBlock ({ { 0xB5, 1, 0 } });
    tick();
    learnManager.assignLearnedTo ({});      // empty ID: nothing happens
    learnManager.assignLearnedTo (wetID);
    learnManager.endLearn();

    EXPECT_EQ (reported, (std::vector<int> { 1, 2, 3, 0 }));
    ASSERT_EQ (learnManager.getMappings().size(), 1u);
    EXPECT_EQ (learnManager.getMappings()[0].ch, 6);
}

TEST_F (MidiLearnTest, ClearingRemovesEveryMappingAndItsEffect)
{
    learn (0xB0, 7, mixID);
    processor.midiLearn.clearAllMappings();
    // Value 0 would pull mix down to 0 if the mapping were still there, so 100 proves it is gone.
    // The MIDI_MAPPINGS node itself stays in the state, empty.
    sendBlock ({ { 0xB0, 7, 0 } });
    tick();
    EXPECT_EQ (value (mixID), 100.0f);

    const auto mappingsTree = processor.apvts.state.getChildWithName ("MIDI_MAPPINGS");
    ASSERT_TRUE (mappingsTree.isValid());
    EXPECT_EQ (mappingsTree.getNumChildren(), 0);
}

// The queue holds 511 values; a flood is cut there and nothing blocks.
TEST_F (MidiLearnTest, AFloodOfControllersQueuesFiveHundredElevenValues)
{
    learn (0xB0, 1, wavesRateID);
    learn (0xB0, 2, lfoRateID);
    // The first 511 messages use controller 1 and the other 89 controller 2, so a change in the
    // LFO rate would reveal a value that got past the limit. Neighbouring values always differ,
    // even at the wrap from 127 to 0.
    std::vector<std::array<juce::uint8, 3>> flood;
    for (int i = 0; i < 600; ++i)
        flood.push_back ({ 0xB0, (juce::uint8) (i < 511 ? 1 : 2), (juce::uint8) (i % 128) });

    int changes = 0;
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
    } counter (changes);
    processor.apvts.getParameter (wavesRateID)->addListener (&counter);
    processor.apvts.getParameter (lfoRateID)->addListener (&counter);

    const float lfoRateBefore = value (lfoRateID);
    sendBlock (flood);
    tick();
    EXPECT_EQ (changes, 511);
    EXPECT_EQ (value (lfoRateID), lfoRateBefore);   // the 89 values behind the full queue were dropped

    sendBlock ({ { 0xB0, 2, 127 } });   // the drained queue takes values again
    tick();
    EXPECT_EQ (value (lfoRateID), 20.0f);

    // The counter is a local and dies before the fixture's processor, so it must be detached
    // first.
    processor.apvts.getParameter (wavesRateID)->removeListener (&counter);
    processor.apvts.getParameter (lfoRateID)->removeListener (&counter);
}

TEST_F (MidiLearnTest, OtherMessagesAreIgnoredInEveryState)
{
    learn (0xB0, 7, mixID);
    // Most of these carry 7 as their first data byte, so code that looked at the number but not
    // the message type would take them for the mapped controller.
    const std::vector<std::array<juce::uint8, 3>> others { { 0x90, 7, 100 }, { 0x80, 7, 0 }, { 0xC0, 7, 0 },
                                                           { 0xE0, 0, 64 }, { 0xA0, 7, 50 }, { 0xD0, 7, 0 } };
    sendBlock (others);
    tick();
    EXPECT_EQ (value (mixID), 100.0f);

    processor.midiLearn.beginLearn();
    sendBlock (others);
    tick();
    EXPECT_EQ (processor.midiLearn.getLearnState(), 1);
}
} // namespace
