// Counts heap allocations made by the calling thread, so a test can prove that
// the audio path allocates nothing once it is running.
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingAllocations = false;
thread_local int allocationCount = 0;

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

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    const auto fill = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    };

    fill();
    processor.processBlock (buffer, midi);

    AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        if (block == 50)
            setParameter (processor, onID, 0.0f);      // a crossfade
        if (block == 100)
            setParameter (processor, slopeID, 2.0f);   // settings change mid-stream
        if (block == 120)
            setParameter (processor, onID, 1.0f);
        fill();
        processor.processBlock (buffer, midi);
        // Shorter blocks than announced are normal too.
        juce::AudioBuffer<float> shorter (buffer.getArrayOfWritePointers(), 2, 0, 100);
        processor.processBlock (shorter, midi);
    }
    EXPECT_EQ (counter.count(), 0);
}
} // namespace
