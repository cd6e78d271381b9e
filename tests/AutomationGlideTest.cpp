#include "ProcessorFixture.h"

#include <cmath>

namespace
{
using AutomationGlideTest = ProcessorFixture;

constexpr double rate = 48000.0;

// What a click adds: the 3-20 kHz content, through a fourth-order
// Butterworth high-pass at 3 kHz, which leaves a 220 Hz tone 90 dB down.
std::vector<float> aboveThreeKilohertz (const juce::AudioBuffer<float>& buffer, int channel)
{
    std::vector<float> out ((size_t) buffer.getNumSamples());
    juce::IIRFilter first, second;
    first.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 3000.0, 0.5411961));
    second.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 3000.0, 1.3065630));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        out[(size_t) i] = second.processSingleSampleRaw (first.processSingleSampleRaw (buffer.getSample (channel, i)));
    return out;
}

float peakBetween (const std::vector<float>& signal, int from, int to)
{
    float peak = 0.0f;
    for (int i = std::max (0, from); i < std::min ((int) signal.size(), to); ++i)
        peak = std::max (peak, std::abs (signal[(size_t) i]));
    return peak;
}

float decibels (float ratio) { return juce::Decibels::gainToDecibels (ratio, -200.0f); }

struct Jump
{
    const char* id;
    float from, to;
};

// One jump per parameter, each one that changes the sound at the moment it
// happens; the tone has no content of its own above 3 kHz for a brighter
// setting to let through.
const Jump jumps[] {
    { "on", 1, 0 },           { "input", 0, -12 },       { "mix", 100, 20 },        { "output", 0, -12 },
    { "wavesMode", 2, 0 },    { "wavesRate", 0.4f, 12 }, { "wavesDepth", 20, 100 }, { "wavesFeedback", 0, 50 },
    { "wavesSpread", 0, 100 }, { "depth", 80, 40 },      { "resonance", 0, 100 },   { "slope", 0, 2 },
    { "lfoShape", 0, 1 },     { "lfoRate", 0.25f, 12 },  { "lfoDepth", 0, 100 },    { "spaceMode", 5, 0 },
    { "preDelay", 0, 250 },   { "damp", 100, 0 },        { "tone", -100, 100 },     { "wet", 0, 80 },
};

// A steady 220 Hz tone; the jump comes at the first block boundary after one
// second. Around the change, the 3-20 kHz content must stay 50 dB below the
// output's peak, or within 10 dB of what it was before the change.
TEST_F (AutomationGlideTest, NoParameterJumpBetweenBlocksClicks)
{
    for (const int blockSize : { 64, 512, 4096 })
        for (const auto& jump : jumps)
        {
            SCOPED_TRACE (juce::String (jump.id) + " at blocks of " + juce::String (blockSize));
            QMMorvekUnderwaterEffectAudioProcessor fresh;
            auto* parameter = fresh.apvts.getParameter (jump.id);
            ASSERT_NE (parameter, nullptr);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (jump.from));
            fresh.setRateAndBufferSizeDetails (rate, blockSize);
            fresh.prepareToPlay (rate, blockSize);

            const int changeAt = (int) std::ceil (rate / blockSize) * blockSize;
            const int total = changeAt + (int) (0.5 * rate);
            juce::AudioBuffer<float> buffer (2, total);
            for (int i = 0; i < total; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate));

            juce::MidiBuffer midi;
            for (int start = 0; start < total; start += blockSize)
            {
                if (start == changeAt)
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (jump.to));
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (blockSize, total - start));
                fresh.processBlock (block, midi);
            }

            const float outputPeak = buffer.getMagnitude (0, total);
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto high = aboveThreeKilohertz (buffer, ch);
                const int window = (int) (0.1 * rate);
                const float around = peakBetween (high, changeAt - window / 2, changeAt + window);
                const float before = peakBetween (high, changeAt - 4 * window, changeAt - 2 * window);
                const bool belowPeak = decibels (around / outputPeak) < -50.0f;
                const bool nearBefore = decibels (around / before) < 10.0f;
                EXPECT_TRUE (belowPeak || nearBefore)
                    << "channel " << ch << ": " << decibels (around / outputPeak) << " dB re the peak, "
                    << decibels (around / before) << " dB re before the change";
            }
        }
}
// The reset a host calls when it stops processing clears the sound and starts
// every setting at its value, as preparing does: no glide from where it was.
// Both have played a block of silence, which leaves the console (which a reset
// keeps) as it leaves it whatever the settings.
TEST_F (AutomationGlideTest, ResetStartsEverySettingWhereItIsWithNoGlide)
{
    QMMorvekUnderwaterEffectAudioProcessor changedThenReset, setFromTheStart;
    const auto setJumps = [] (QMMorvekUnderwaterEffectAudioProcessor& p)
    {
        for (const auto& jump : jumps)
            if (juce::String (jump.id) != "on")
            {
                auto* parameter = p.apvts.getParameter (jump.id);
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (jump.to));
            }
    };
    setJumps (setFromTheStart);

    juce::MidiBuffer midi;
    for (auto* p : { &changedThenReset, &setFromTheStart })
    {
        p->setRateAndBufferSizeDetails (rate, 512);
        p->prepareToPlay (rate, 512);
        juce::AudioBuffer<float> silence (2, 512);
        silence.clear();
        p->processBlock (silence, midi);
    }
    setJumps (changedThenReset);
    for (auto* p : { &changedThenReset, &setFromTheStart })
    {
        p->reset();
        p->engine.seedRandom (8);
    }

    auto a = noise (2, 512);
    auto b = a;
    changedThenReset.processBlock (a, midi);
    setFromTheStart.processBlock (b, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << ":" << i;
}
} // namespace
