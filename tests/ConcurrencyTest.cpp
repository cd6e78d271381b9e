// The audio thread against the message thread, as a session has them: the
// message thread moves parameters, learns and clears mappings, saves and
// restores the state and runs the editor's timer while blocks with mapped
// controllers are processed. The ThreadSanitizer build runs these for races.
#include "ProcessorFixture.h"
#include "ui/PluginEditor.h"

#include <atomic>
#include <future>

namespace
{
class ConcurrencyTest : public ProcessorFixture
{
protected:
    // Processes blocks of noise with controller messages until stopped; returns
    // how many blocks held a non-finite sample.
    std::future<int> startAudioThread()
    {
        return std::async (std::launch::async, [this] {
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

    std::atomic<bool> stop { false };
};

TEST_F (ConcurrencyTest, MessageThreadWorkWhileBlocksAreProcessed)
{
    prepare (48000.0, 128);
    learn (7, mixID);
    learn (74, depthID);
    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);
    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> editor (
        dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));

    auto audio = startAudioThread();
    juce::Random random (11);
    for (int round = 0; round < 200; ++round)
    {
        set (wetID, random.nextFloat() * 100.0f);                 // a host automating
        set (slopeID, (float) (round % 3));
        processor.midiLearn.timerCallback();                      // queued controller values applied
        editor->timerCallback();                                  // reads the output level
        if (round % 20 == 5)
            learn (1 + round % 100, resonanceID);                 // the lookup table rebuilt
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
