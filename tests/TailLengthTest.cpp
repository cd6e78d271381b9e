#include "ProcessorFixture.h"

#include <cmath>
#include <limits>

namespace
{
using TailLengthTest = ProcessorFixture;

constexpr float belowNinetyDb = 3.1622776e-5f;

// Plays 0.3 s of full-scale noise and returns the seconds, from its end, until
// the output last stood at -90 dBFS or above (stopping at the given limit).
double measuredTail (QMMorvekUnderwaterEffectAudioProcessor& processor, double rate, double limitSeconds)
{
    constexpr int blockSize = 512;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    const auto noiseFrames = (juce::int64) (0.3 * rate);
    const auto totalFrames = noiseFrames + (juce::int64) (limitSeconds * rate);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);
    juce::int64 lastLoud = noiseFrames;
    for (juce::int64 start = 0; start < totalFrames; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, start + i < noiseFrames ? random.nextFloat() * 2.0f - 1.0f : 0.0f);
        processor.processBlock (block, midi);
        for (int i = 0; i < blockSize; ++i)
            if (std::abs (block.getSample (0, i)) >= belowNinetyDb || std::abs (block.getSample (1, i)) >= belowNinetyDb)
                lastLoud = start + i;
    }
    return (double) (lastLoud - noiseFrames) / rate;
}

void setParameter (QMMorvekUnderwaterEffectAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The longest tails the controls allow below the feedback where the waves
// sustain themselves: every mode, the longest pre-delay, all of it wet. Hosts
// that stop at the reported tail must never cut sound that is still there.
TEST_F (TailLengthTest, ReportedTailCoversTheMeasuredDecayOfEveryMode)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (int mode = 0; mode < 6; ++mode)
        {
            SCOPED_TRACE ("mode " + juce::String (mode) + " at " + juce::String (rate) + " Hz");
            QMMorvekUnderwaterEffectAudioProcessor fresh;
            setParameter (fresh, "spaceMode", (float) mode);
            setParameter (fresh, "preDelay", 250.0f);
            setParameter (fresh, "wet", 100.0f);
            setParameter (fresh, "wavesFeedback", 50.0f);
            fresh.setRateAndBufferSizeDetails (rate, 512);
            const double reported = fresh.getTailLengthSeconds();
            EXPECT_LE (reported, 60.0);
            EXPECT_LE (measuredTail (fresh, rate, reported + 1.0), reported);
        }
}

// Gain above 0 dB lifts the whole tail: it takes longer to fall to -90 dBFS.
TEST_F (TailLengthTest, GainAboveUnityLengthensTheReportedTail)
{
    QMMorvekUnderwaterEffectAudioProcessor loud;
    setParameter (loud, "spaceMode", 5.0f);
    setParameter (loud, "input", 12.0f);
    setParameter (loud, "output", 12.0f);
    loud.setRateAndBufferSizeDetails (48000.0, 512);
    const double reported = loud.getTailLengthSeconds();

    QMMorvekUnderwaterEffectAudioProcessor unity;
    setParameter (unity, "spaceMode", 5.0f);
    unity.setRateAndBufferSizeDetails (48000.0, 512);
    EXPECT_GT (reported, unity.getTailLengthSeconds());
    EXPECT_LE (measuredTail (loud, 48000.0, reported + 1.0), reported);
}

// The room decays alike at every rate, but the 44.1 kHz family's rings as
// 44.1 kHz's does, a little longer than 48 kHz's: the reported tail follows it.
TEST_F (TailLengthTest, TheTailFollowsTheRoomAtEveryRate)
{
    setParameter (processor, "spaceMode", 3.0f);
    const auto reportedAt = [this] (double rate) {
        processor.setRateAndBufferSizeDetails (rate, 512);
        return processor.getTailLengthSeconds();
    };
    const double at48k = reportedAt (48000.0), at44k = reportedAt (44100.0);
    EXPECT_GT (at44k, at48k);
    for (const double rate : { 32000.0, 50000.0, 64000.0, 96000.0, 192000.0 })
        EXPECT_NEAR (reportedAt (rate), at48k, 1.0e-9 * at48k) << rate << " Hz";
    for (const double rate : { 22050.0, 88200.0, 176400.0 })
        EXPECT_NEAR (reportedAt (rate), at44k, 1.0e-9 * at44k) << rate << " Hz";

    for (const double rate : { 22050.0, 96000.0 })
    {
        const double reported = reportedAt (rate);
        EXPECT_LE (measuredTail (processor, rate, reported + 1.0), reported) << rate << " Hz";
    }
}

// From 52.6 % feedback the resonator's loop gain reaches one: its ringing never ends.
TEST_F (TailLengthTest, SelfSustainingWavesReportAnEndlessTail)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    const struct { float feedback; bool endless; } cases[] { { 52.5f, false }, { 52.6f, true }, { 70.0f, true }, { 100.0f, true } };
    for (const auto& c : cases)
    {
        setParameter (processor, "wavesFeedback", c.feedback);
        EXPECT_EQ (std::isinf (processor.getTailLengthSeconds()), c.endless) << c.feedback;
    }

    // The drone: still sounding a minute after its input stopped.
    setParameter (processor, "wavesFeedback", 60.0f);
    EXPECT_GE (measuredTail (processor, 48000.0, 60.0), 59.0);
}
} // namespace
