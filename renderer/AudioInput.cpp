#include "AudioInput.h"

#include <cstring>

#include "DemoClip.h"

#include <cmath>

namespace
{
// Every chunk of a RIFF or FORM file must end inside the stream, and an AIFF
// comment or marker chunk must hold the entries it counts (8 bytes at least
// each). The readers trust what a chunk claims: a 26-byte comment chunk can
// announce 46,080 notes, which the reader then gathers one by one, reading
// past the chunk, for seconds.
bool chunksEndInside (juce::InputStream& stream)
{
    char magic[4] {};
    if (! stream.setPosition (0) || stream.read (magic, 4) != 4)
        return true;
    const bool bigEndian = std::memcmp (magic, "FORM", 4) == 0;
    if (! bigEndian && std::memcmp (magic, "RIFF", 4) != 0)
        return true;   // not a file these readers walk chunk by chunk

    const auto total = stream.getTotalLength();
    for (juce::int64 position = 12; position + 8 <= total;)
    {
        char id[4] {};
        if (! stream.setPosition (position) || stream.read (id, 4) != 4)
            return false;
        const auto size = (juce::int64) (juce::uint32) (bigEndian ? stream.readIntBigEndian() : stream.readInt());
        if (bigEndian && (std::memcmp (id, "COMT", 4) == 0 || std::memcmp (id, "MARK", 4) == 0)
            && 2 + 8 * (juce::int64) (juce::uint16) stream.readShortBigEndian() > size)
            return false;
        position += 8 + size;
        if (position > total)
            return false;
        position += size & 1;   // chunks are padded to an even length
    }
    return true;
}
} // namespace

juce::Result AudioInput::openStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name)
{
    const auto streamBytes = stream != nullptr ? stream->getTotalLength() : 0;
    if (stream != nullptr && ! chunksEndInside (*stream))
        return juce::Result::fail ("input claims more than the file holds: " + name);
    std::unique_ptr<juce::AudioFormatReader> opened;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    for (juce::AudioFormat* format : { static_cast<juce::AudioFormat*> (&wav), static_cast<juce::AudioFormat*> (&aiff) })
    {
        if (stream == nullptr || ! stream->setPosition (0))
            break;
        // The reader takes the stream only when it accepts it.
        opened.reset (format->createReaderFor (stream.get(), false));
        if (opened != nullptr)
        {
            stream.release();
            break;
        }
    }
    if (opened == nullptr)
        return juce::Result::fail ("cannot read " + name + " as WAV or AIFF audio");

    const auto rate = opened->sampleRate;
    if (! (rate >= minSampleRate && rate <= maxSampleRate))
    {
        const bool whole = std::abs (rate) < 1.0e15 && rate == std::floor (rate);
        return juce::Result::fail ("input has a sample rate of " + (whole ? juce::String ((juce::int64) rate) : juce::String (rate))
                                   + " Hz; 8000 to 384000 Hz are supported: " + name);
    }
    if (opened->numChannels < 1 || opened->numChannels > 2)
        return juce::Result::fail ("input has " + juce::String (opened->numChannels) + " channels; only mono and stereo are supported: " + name);

    // The readers decode only these sizes; another one made them spin for minutes.
    const auto bits = opened->bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return juce::Result::fail ("input has " + juce::String (bits) + "-bit samples; 8, 16, 24 and 32 bits are supported: " + name);

    const auto bytesPerFrame = (juce::int64) opened->numChannels * (bits / 8);
    if (opened->lengthInSamples < 0 || opened->lengthInSamples > streamBytes / bytesPerFrame)
        return juce::Result::fail ("input claims more than the file holds: " + name);

    reader = std::move (opened);
    sampleRate = rate;
    numChannels = (int) reader->numChannels;
    length = reader->lengthInSamples;
    return juce::Result::ok();
}

void AudioInput::openDemoClip (double rate)
{
    reader.reset();
    demoClip = makeDemoClip (rate);
    sampleRate = rate;
    numChannels = demoClip.getNumChannels();
    length = demoClip.getNumSamples();
}

bool AudioInput::read (juce::AudioBuffer<float>& block, juce::int64 start)
{
    block.clear();
    const int available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) block.getNumSamples(), length - start);
    if (available == 0)
        return true;

    if (reader == nullptr)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            block.copyFrom (ch, 0, demoClip, ch, (int) start, available);
        return true;
    }

    if (! reader->read (&block, 0, available, start, true, true))
        return false;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = block.getWritePointer (ch);
        for (int i = 0; i < available; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
    return true;
}
