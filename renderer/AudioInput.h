#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// What the renderer processes: a WAV or AIFF stream, checked before anything
// is sized from its header and read a block at a time, or the demo clip.
class AudioInput
{
public:
    static constexpr double minSampleRate = 8000.0, maxSampleRate = 384000.0;

    // A header the renderer cannot take leaves the input empty and says why
    // in one line: a rate outside 8 to 384 kHz, other than 1 or 2 channels,
    // samples other than 8, 16, 24 or 32 bits, more frames than the stream's
    // bytes can hold, or a chunk running past the end of the stream.
    juce::Result openStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name);
    void openDemoClip (double sampleRate);

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }
    juce::int64 getLength() const noexcept { return length; }

    // Fills the block with the frames from start on: silence past the end, and
    // where a float file holds NaN or infinity. False when the stream fails.
    bool read (juce::AudioBuffer<float>& block, juce::int64 start);

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demoClip;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 length = 0;
};
