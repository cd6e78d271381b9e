// Counts heap allocations made by the calling thread, so a test can prove that
// the audio path allocates nothing once it is running.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;

// Counts what the calling thread allocates while it lives.
struct AllocationCounter
{
    AllocationCounter() { allocationCount = 0; countingAllocations = true; }
    ~AllocationCounter() { countingAllocations = false; }
    int count() const { return allocationCount; }
};
} // namespace

void* operator new (std::size_t size)
{
    if (countingAllocations)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
void setParameter (QMMorvekUnderwaterEffectAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

TEST (RealtimeTest, ProcessBlockAllocatesNothingInTheSteadyState)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    // Controllers on two mapped cells and one unmapped, as a busy MIDI track sends them.
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS><MIDI_MAPPINGS><MAP cc=\"7\" ch=\"1\" param=\"mix\"/>"
                                                           "<MAP cc=\"1\" ch=\"2\" param=\"depth\"/></MIDI_MAPPINGS></PARAMETERS>"),
                                           state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    juce::MidiBuffer midi;
    for (int i = 0; i < 300; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + i % 3, (i % 3 == 0) ? 7 : 1, i % 128), i % 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (3);
    const auto fill = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    };

    fill();
    processor.processBlock (buffer, midi);

    int audioThreadAllocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        if (block == 50)
            setParameter (processor, "on", 0.0f);      // a crossfade
        if (block == 100)
            setParameter (processor, "slope", 2.0f);   // settings change mid-stream
        if (block == 120)
            setParameter (processor, "on", 1.0f);
        fill();
        juce::AudioBuffer<float> shorter (buffer.getArrayOfWritePointers(), 2, 0, 100);
        {
            AllocationCounter counter;
            processor.processBlock (buffer, midi);
            processor.processBlock (shorter, midi);   // shorter blocks than announced are normal too
            audioThreadAllocations += counter.count();
        }
        if (block % 2 == 0)
            processor.midiLearn.timerCallback();   // the message thread drains the queue now and then
    }

    // Silence until the engine rests, then music again, which wakes it.
    juce::MidiBuffer noMidi;
    bool rested = false;
    for (int block = 0; block < 4000; ++block)
    {
        if (block < 3990)
            buffer.clear();
        else
            fill();
        AllocationCounter counter;
        processor.processBlock (buffer, noMidi);
        audioThreadAllocations += counter.count();
        rested = rested || processor.engine.isResting();
    }
    EXPECT_TRUE (rested);
    EXPECT_FALSE (processor.engine.isResting());
    EXPECT_EQ (audioThreadAllocations, 0);
}

// Hosts that break their promise of a block size or a channel count: the block
// is processed in pieces of the prepared size and the extra channels are
// silenced, without allocating and without losing the reverb's tail.
class MisbehavingHostTest : public ProcessorFixture
{
protected:
    static constexpr int preparedBlock = 512;

    void SetUp() override
    {
        prepare (48000.0, preparedBlock);
        reference.setRateAndBufferSizeDetails (48000.0, preparedBlock);
        reference.prepareToPlay (48000.0, preparedBlock);
        for (auto* p : { &processor, &reference })
        {
            setParameter (*p, "wet", 80.0f);
            setParameter (*p, "input", 3.0f);
            setParameter (*p, "mix", 70.0f);
            // A block of the prepared size first, so that the reverb carries a tail into the next.
            auto buffer = noise (2, preparedBlock);
            juce::MidiBuffer midi;
            p->processBlock (buffer, midi);
        }
    }

    // The same audio in blocks no longer than prepared, as a well-behaved host sends it.
    void processInPreparedBlocks (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += preparedBlock)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, start,
                                            juce::jmin (preparedBlock, buffer.getNumSamples() - start));
            reference.processBlock (piece, midi);
        }
    }

    static float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        float difference = 0.0f;
        for (int i = 0; i < a.getNumSamples(); ++i)
            difference = juce::jmax (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
        return difference;
    }

    QMMorvekUnderwaterEffectAudioProcessor reference;
};

TEST_F (MisbehavingHostTest, ABlockLongerThanPreparedIsProcessedInPreparedPieces)
{
    for (const int length : { 4096, 1000, 513 })
    {
        auto longBlock = noise (2, length, 0.3f);
        auto expected = longBlock;
        processInPreparedBlocks (expected);

        juce::MidiBuffer midi;
        AllocationCounter counter;
        processor.processBlock (longBlock, midi);
        EXPECT_EQ (counter.count(), 0) << length;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (maxDifference (longBlock, expected, ch), 0.0f) << length;
    }
}

TEST_F (MisbehavingHostTest, ChannelsBeyondThosePreparedAreSilenced)
{
    auto wide = noise (4, preparedBlock);
    auto expected = noise (2, preparedBlock);
    processInPreparedBlocks (expected);

    juce::MidiBuffer midi;
    AllocationCounter counter;
    processor.processBlock (wide, midi);
    EXPECT_EQ (counter.count(), 0);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (maxDifference (wide, expected, ch), 0.0f) << ch;
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (wide.getMagnitude (ch, 0, preparedBlock), 0.0f) << ch;
}
} // namespace

namespace
{
// The audio path takes no lock of ours: with the message thread holding the locks
// a host or the framework may hold (the callback lock, the value-tree state's
// lock during a restore), blocks still complete.
TEST (RealtimeTest, ProcessBlockCompletesWhileTheMessageThreadHoldsLocks)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const juce::ScopedLock callbackLock (processor.getCallbackLock());

    auto audio = std::async (std::launch::async, [&processor] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0);
        for (int block = 0; block < 100; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });
    ASSERT_EQ (audio.wait_for (std::chrono::seconds (10)), std::future_status::ready);
}
} // namespace
