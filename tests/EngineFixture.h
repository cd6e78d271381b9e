#pragma once

#include "dsp/MorvekUnderwaterEffect.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// An engine prepared as the processor prepares it, with the processor's
// default settings, and helpers to feed it.
class EngineFixture : public testing::Test
{
public:
    static void useProcessorDefaults (MorvekUnderwaterEffect& e)
    {
        for (const auto& spec : kParameterTable)
            QMMorvekUnderwaterEffectAudioProcessor::applyEngineSetting (e, spec, spec.defaultValue);
    }

    static juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed = 99)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (seed);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        return buffer;
    }

    static juce::AudioBuffer<float> impulse (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, 0, 1.0f);
        return buffer;
    }

    // Hands the buffer to the function in place, in blocks whose lengths cycle through the pattern.
    template <typename ProcessBlock>
    static void forEachBlock (juce::AudioBuffer<float>& buffer, const std::vector<int>& pattern, ProcessBlock&& processBlock)
    {
        size_t next = 0;
        for (int start = 0; start < buffer.getNumSamples();)
        {
            const int length = juce::jmin (pattern[next++ % pattern.size()], buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processBlock (block);
            start += length;
        }
    }

    // Runs the buffer through both engines and leaves what the first adds over the second.
    static void processDifference (MorvekUnderwaterEffect& a, MorvekUnderwaterEffect& b, juce::AudioBuffer<float>& buffer)
    {
        juce::AudioBuffer<float> other (buffer);
        a.process (buffer);
        b.process (other);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.addFrom (ch, 0, other, ch, 0, buffer.getNumSamples(), -1.0f);
    }

    static float peak (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
    {
        return buffer.getMagnitude (channel, from, to - from);
    }

protected:
    void prepare (double rate, int blockSize, int channels = 2)
    {
        useProcessorDefaults (engine);
        engine.prepare (rate, blockSize, channels);
    }

    MorvekUnderwaterEffect engine;
};
