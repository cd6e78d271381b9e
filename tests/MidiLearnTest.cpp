/*
 * Drives the processor's MIDI learn from end to end: raw controller messages go in through
 * processBlock, a hand-run timer callback follows, and the tests then read parameter values, learn
 * state and the mapping list. The order matters, since a parameter or state is checked only after
 * both the block and the tick. Learning runs through states 1 (listening), 2 (controller
 * captured), 3 (assigned) and back to 0 (idle).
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
        // Positions stay inside the 64 samples: two messages land at 0 and 32, while 600 share
        // samples and keep their order. An empty list skips the loop, so the division never sees
        // zero.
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
        auto& learnManager = processor.midiLearn;
        learnManager.beginLearn();
        sendBlock ({ { status, controller, 1 } });
        // The tick has to come before the assignment, because assigning while still listening does
        // nothing.
        tick();
        learnManager.assignLearnedTo (parameterID);
        learnManager.endLearn();
    }

    // Gives the value in the parameter's own units, not 0 to 1. The ID must exist, since JUCE
    // returns a null pointer for an unknown one.
    float value (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }
};

TEST_F (MidiLearnTest, AMappedControllerMovesItsParameterOnTheNormalisedScale)
{
    learn (0xB0, 7, "mix");
    // 64 / 127 is 0.50394, and the tight tolerance expects it rounded to 50.39. The cases share
    // one processor, so the last expects the value left by the third; if it were applied, 100
    // would give about 78.74.
    const struct { juce::uint8 status, data; float expected; } cases[] {
        { 0xB0, 127, 100.0f }, { 0xB0, 0, 0.0f }, { 0xB0, 64, 50.39f },
        { 0xB1, 100, 50.39f },   // another channel: nothing moves
    };
    for (const auto& c : cases)
    {
        sendBlock ({ { c.status, 7, c.data } });
        tick();
        EXPECT_NEAR (value ("mix"), c.expected, 1.0e-4f) << std::hex << (int) c.status << " 07 " << std::dec << (int) c.data;
    }
}

TEST_F (MidiLearnTest, TheSwitchTurnsOnFromHalfWay)
{
    learn (0xB0, 20, "on");
    // 63 / 127 is about 0.496 and 64 / 127 about 0.504, so these two values straddle the half.
    const struct { juce::uint8 data; float expected; } cases[] { { 63, 0.0f }, { 64, 1.0f }, { 0, 0.0f }, { 127, 1.0f } };
    for (const auto& c : cases)
    {
        sendBlock ({ { 0xB0, 20, c.data } });
        tick();
        EXPECT_EQ (value ("on"), c.expected) << (int) c.data;
    }
}

TEST_F (MidiLearnTest, ListeningCapturesTheFirstControllerAndMovesNothing)
{
    learn (0xB0, 10, "damp");
    const float dampBefore = value ("damp");
    auto& learnManager = processor.midiLearn;
    learnManager.beginLearn();
    EXPECT_EQ (learnManager.getLearnState(), 1);

    sendBlock ({ { 0xB0, 7, 64 }, { 0xB0, 10, 16 } });
    tick();
    EXPECT_EQ (learnManager.getLearnState(), 2);
    EXPECT_EQ (learnManager.getPendingCc(), 7);
    EXPECT_EQ (learnManager.getPendingCh(), 1);
    EXPECT_EQ (value ("damp"), dampBefore);   // CC 10 is mapped, yet ignored while listening
}

TEST_F (MidiLearnTest, LearningReplacesMappingsOfTheSameControllerOrParameter)
{
    learn (0xB0, 7, "mix");
    learn (0xB2, 9, "damp");
    // Shares its controller with the first mapping and its parameter with the second, so both go
    // and one remains.
    learn (0xB0, 7, "damp");

    const auto& mappings = processor.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 1u);
    EXPECT_EQ (mappings[0].cc, 7);
    EXPECT_EQ (mappings[0].ch, 1);
    EXPECT_EQ (mappings[0].param, "damp");
    EXPECT_EQ (processor.midiLearn.getLastLearnedParamId(), "damp");
    EXPECT_EQ (processor.midiLearn.getLearnState(), 0);
}

TEST_F (MidiLearnTest, LearnStatesMoveOnlyAlongTheirPaths)
{
    auto& learnManager = processor.midiLearn;
    std::vector<int> reported;
    learnManager.onStateChanged = [&] { reported.push_back (learnManager.getLearnState()); };

    learnManager.assignLearnedTo ("mix");   // idle: nothing happens
    learnManager.beginLearn();
    learnManager.assignLearnedTo ("mix");   // still listening: nothing happens
    // A controller at value 0 is captured too. Status 0xB5 carries channel index 5, reported as
    // channel 6.
    sendBlock ({ { 0xB5, 1, 0 } });
    tick();
    learnManager.assignLearnedTo ({});      // empty ID: nothing happens
    learnManager.assignLearnedTo ("wet");
    learnManager.endLearn();

    EXPECT_EQ (reported, (std::vector<int> { 1, 2, 3, 0 }));
    ASSERT_EQ (learnManager.getMappings().size(), 1u);
    EXPECT_EQ (learnManager.getMappings()[0].ch, 6);
}

TEST_F (MidiLearnTest, ClearingRemovesEveryMappingAndItsEffect)
{
    learn (0xB0, 7, "mix");
    processor.midiLearn.clearAllMappings();
    sendBlock ({ { 0xB0, 7, 0 } });
    tick();
    // Learning did not move the parameter, so it still has its initial 100; a surviving mapping
    // would have pulled it to 0.
    EXPECT_EQ (value ("mix"), 100.0f);

    const auto mappingsTree = processor.apvts.state.getChildWithName ("MIDI_MAPPINGS");
    ASSERT_TRUE (mappingsTree.isValid());
    EXPECT_EQ (mappingsTree.getNumChildren(), 0);
}

// The queue holds 511 values; a flood is cut there and nothing blocks.
TEST_F (MidiLearnTest, AFloodOfControllersQueuesFiveHundredElevenValues)
{
    learn (0xB0, 1, "wavesRate");
    learn (0xB0, 2, "lfoRate");
    std::vector<std::array<juce::uint8, 3>> flood;
    // Messages 0 to 510 fill the queue with controller 1, leaving 511 to 599 for controller 2.
    for (int i = 0; i < 600; ++i)
        flood.push_back ({ 0xB0, (juce::uint8) (i < 511 ? 1 : 2), (juce::uint8) (i % 128) });

    int changes = 0;
    // One counter listens to both parameters, so a change to either would show in the total.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
    } counter (changes);
    processor.apvts.getParameter ("wavesRate")->addListener (&counter);
    processor.apvts.getParameter ("lfoRate")->addListener (&counter);

    const float lfoRateBefore = value ("lfoRate");
    sendBlock (flood);
    tick();
    EXPECT_EQ (changes, 511);
    EXPECT_EQ (value ("lfoRate"), lfoRateBefore);   // the 89 values behind the full queue were dropped

    sendBlock ({ { 0xB0, 2, 127 } });   // the drained queue takes values again
    tick();
    EXPECT_EQ (value ("lfoRate"), 20.0f);

    // The parameters hold plain pointers to the local counter, so it must be detached before it
    // goes out of scope.
    processor.apvts.getParameter ("wavesRate")->removeListener (&counter);
    processor.apvts.getParameter ("lfoRate")->removeListener (&counter);
}

TEST_F (MidiLearnTest, OtherMessagesAreIgnoredInEveryState)
{
    learn (0xB0, 7, "mix");
    // Most carry 7 as their first data byte, like the mapped controller, so only the status byte
    // tells them apart.
    const std::vector<std::array<juce::uint8, 3>> others { { 0x90, 7, 100 }, { 0x80, 7, 0 }, { 0xC0, 7, 0 },
                                                           { 0xE0, 0, 64 }, { 0xA0, 7, 50 }, { 0xD0, 7, 0 } };
    sendBlock (others);
    tick();
    EXPECT_EQ (value ("mix"), 100.0f);

    processor.midiLearn.beginLearn();
    sendBlock (others);
    tick();
    EXPECT_EQ (processor.midiLearn.getLearnState(), 1);
}
} // namespace
