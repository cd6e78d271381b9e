#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A WAV file written beside its target and renamed over it when complete, so
// a failed or interrupted run never leaves a half-written file nor destroys an
// existing one.
class PendingWavFile
{
public:
    PendingWavFile() = default;
    ~PendingWavFile();

    juce::Result open (const juce::File& targetFile, double sampleRate, int numChannels, bool floatOutput);
    bool write (const juce::AudioBuffer<float>& block, int numSamples);
    juce::Result finish();

private:
    juce::File target, temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (PendingWavFile)
};
