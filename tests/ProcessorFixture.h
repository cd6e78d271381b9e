#pragma once

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

// A processor prepared as a host would, with helpers to set parameters in their
// own units and to run a buffer through it.
class ProcessorFixture : public testing::Test
{
protected:
    void prepare (double sampleRate, int blockSize, int channels = 2)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // One silent block carrying a controller message, then one tick of the MIDI-learn timer.
    void sendController (juce::uint8 status, juce::uint8 controller, juce::uint8 value)
    {
        juce::MidiBuffer midi;
        const juce::uint8 message[] { status, controller, value };
        midi.addEvent (message, 3, 0);
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        processor.processBlock (buffer, midi);
        processor.midiLearn.timerCallback();
    }

    static juce::AudioBuffer<float> noise (int channels, int samples, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        juce::Random random (1234);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }

    QMMorvekUnderwaterEffectAudioProcessor processor;
};
