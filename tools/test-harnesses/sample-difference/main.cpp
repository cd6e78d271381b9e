// The largest difference between two audio files, sample by sample: for the
// tests that compare a render of one build with another's.
//
// Usage: morvek-sample-difference A.wav B.wav LIMIT
// Prints "largest difference D (L dB) at S s, channel C: within LIMIT" (or
// "beyond LIMIT") and exits 0 within the limit, 1 beyond it or when the files
// differ in rate, channels or length, 2 when one cannot be read.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
std::unique_ptr<juce::AudioFormatReader> open (juce::AudioFormatManager& formats, const char* path)
{
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (juce::CharPointer_UTF8 (path))));
    if (reader == nullptr)
        std::fprintf (stderr, "cannot read %s\n", path);
    return reader;
}

juce::String shape (const juce::AudioFormatReader& reader)
{
    return juce::String (reader.sampleRate) + " Hz, " + juce::String (reader.numChannels) + " channels, "
         + juce::String (reader.lengthInSamples) + " samples";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fputs ("usage: morvek-sample-difference A.wav B.wav LIMIT\n", stderr);
        return 2;
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto a = open (formats, argv[1]);
    const auto b = open (formats, argv[2]);
    if (a == nullptr || b == nullptr)
        return 2;
    if (shape (*a) != shape (*b))
    {
        std::printf ("the files differ: %s against %s\n", shape (*a).toRawUTF8(), shape (*b).toRawUTF8());
        return 1;
    }

    constexpr int chunk = 65536;
    const auto channels = (int) a->numChannels;
    juce::AudioBuffer<float> left (channels, chunk), right (channels, chunk);
    double largest = 0.0;
    juce::int64 where = 0;
    int whichChannel = 0;
    for (juce::int64 start = 0; start < a->lengthInSamples; start += chunk)
    {
        const auto length = (int) juce::jmin ((juce::int64) chunk, a->lengthInSamples - start);
        a->read (&left, 0, length, start, true, true);
        b->read (&right, 0, length, start, true, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const double difference = std::abs ((double) left.getSample (ch, i) - (double) right.getSample (ch, i));
                // A NaN on either side is as far off as can be.
                if (! (difference <= largest))
                {
                    largest = std::isnan (difference) ? HUGE_VAL : difference;
                    where = start + i;
                    whichChannel = ch;
                }
            }
    }

    const double limit = std::atof (argv[3]);
    const bool within = largest <= limit;
    std::printf ("largest difference %.3g (%.1f dB) at %.4f s, channel %d: %s %g\n", largest,
                 largest > 0.0 ? 20.0 * std::log10 (largest) : -HUGE_VAL, (double) where / a->sampleRate, whichChannel + 1,
                 within ? "within" : "beyond", limit);
    return within ? 0 : 1;
}
