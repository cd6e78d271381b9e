#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The processor's output for settings that never change, as a fingerprint of
// every sample's bits. tests/saved-outputs/constant-settings.txt holds those
// of the program before settings learned to glide: with nothing to glide, the
// output must stay exactly what it was. The 48 kHz cases were added later, from
// a program whose 44.1 and 96 kHz outputs were still these.
// MORVEK_WRITE_SAVED_OUTPUTS=1 rewrites it.
struct Case
{
    int preset;          // a factory preset's index; -1 for the defaults
    double sampleRate;
    int channels;
    int blockSize;
};

juce::String describe (const Case& c)
{
    return "preset " + juce::String (c.preset) + ", " + juce::String (c.sampleRate) + " Hz, "
           + juce::String (c.channels) + " ch, blocks of " + juce::String (c.blockSize);
}

juce::uint64 fingerprint (const Case& c)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    if (c.preset >= 0)
    {
        auto& presets = processor.presets;
        presets.loadFactoryPreset (c.preset);
    }
    const auto set = juce::AudioChannelSet::canonicalChannelSet (c.channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.engine.seedRandom (77);
    processor.setRateAndBufferSizeDetails (c.sampleRate, c.blockSize);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    // Half a second of noise, then half a second of its tail.
    const int total = (int) c.sampleRate;
    juce::AudioBuffer<float> buffer (c.channels, total);
    buffer.clear();
    juce::Random random (5);
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < total / 2; ++i)
            buffer.setSample (ch, i, 0.6f * (random.nextFloat() * 2.0f - 1.0f));

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += c.blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), c.channels, start, std::min (c.blockSize, total - start));
        processor.processBlock (block, midi);
    }

    juce::uint64 hash = 14695981039346656037ull;   // FNV-1a over the samples' bits
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < total; ++i)
        {
            const float sample = buffer.getSample (ch, i);
            juce::uint32 bits;
            std::memcpy (&bits, &sample, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    // The defaults, "Morvek's Lair" (a drone), "Whale Song" (the longest hall), "Riptide" (a random LFO).
    for (const int preset : { -1, 4, 7, 11 })
        for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
            for (const int channels : { 1, 2 })
                for (const int blockSize : { 64, 1000 })
                    all.push_back ({ preset, sampleRate, channels, blockSize });
    return all;
}

TEST (ConstantSettingsTest, OutputIsBitIdenticalToBeforeSettingsGlided)
{
    const auto savedFile = juce::File (MORVEK_SAVED_OUTPUTS).getChildFile ("constant-settings.txt");
    if (juce::SystemStats::getEnvironmentVariable ("MORVEK_WRITE_SAVED_OUTPUTS", {}) == "1")
    {
        juce::StringArray lines;
        for (const auto& c : cases())
            lines.add (describe (c) + ": " + juce::String::toHexString ((juce::int64) fingerprint (c)));
        ASSERT_TRUE (savedFile.replaceWithText (lines.joinIntoString ("\n") + "\n"));
    }

    juce::StringArray saved;
    saved.addLines (savedFile.loadFileAsString());
    saved.removeEmptyStrings();
    const auto all = cases();
    ASSERT_EQ (saved.size(), (int) all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (describe (all[i]) + ": " + juce::String::toHexString ((juce::int64) fingerprint (all[i])), saved[(int) i]);
}
} // namespace
