// The renderer's reading of audio files, with any bytes: no crash or hang; a
// header it accepts has a rate of 8 to 384 kHz, one or two channels and no
// more frames than the bytes can hold; every sample read is finite.
#include "renderer/AudioInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    AudioInput input;
    if (input.openStream (std::make_unique<juce::MemoryInputStream> (data, size, false), "fuzz input").failed())
        return 0;

    if (! (input.getSampleRate() >= AudioInput::minSampleRate && input.getSampleRate() <= AudioInput::maxSampleRate))
        fail ("accepted a sample rate out of range");
    if (input.getNumChannels() < 1 || input.getNumChannels() > 2)
        fail ("accepted a channel count other than 1 or 2");
    if (input.getLength() < 0 || input.getLength() * input.getNumChannels() > (juce::int64) size)
        fail ("accepted more frames than the bytes hold");

    juce::AudioBuffer<float> block (input.getNumChannels(), 333);
    for (juce::int64 start = 0; start < input.getLength() + block.getNumSamples(); start += block.getNumSamples())
    {
        if (! input.read (block, start))
            break;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (ch, i)))
                    fail ("a sample read is not finite");
    }
    return 0;
}
