#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

struct Target
{
    juce::String formatName, location, searchFolder;   // searchFolder: the LV2 bundle
    bool isVst3() const { return formatName == "VST3"; }
};

// The built plug-in as JUCE's hosting loads it, beside our own processor,
// which says what the loaded binary must answer.
class Validator
{
public:
    explicit Validator (Target t);

    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate = 48000.0, int block = 512);
    // An instance prepared for stereo processing, as a host prepares one.
    std::unique_ptr<juce::AudioPluginInstance> prepared (double rate, int block);

    // Our parameters, found by name (hosts add their own beside them), in host order.
    juce::Array<juce::AudioProcessorParameter*> ourParameters (juce::AudioPluginInstance& instance);
    juce::AudioProcessorParameter* referenceParameter (const juce::String& name);

    Target target;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    QMMorvekUnderwaterEffectAudioProcessor reference;
};
