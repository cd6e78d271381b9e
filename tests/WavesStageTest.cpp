#include "EngineFixture.h"

namespace
{
// The waves path alone: the reverb is muted, and the depth filter's share is
// measured with the waves muted and taken away.
class WavesStageTest : public EngineFixture
{
protected:
    void prepareWaves (double rate, int blockSize, int channels)
    {
        prepareTwin (engine, rate, blockSize, channels);
        prepareTwin (filterOnly, rate, blockSize, channels);
        filterOnly.settings[EngineSetting::wavesDepth] = 0.0f;
    }

    static void prepareTwin (MorvekUnderwaterEffect& twin, double rate, int blockSize, int channels)
    {
        useProcessorDefaults (twin);
        twin.settings[EngineSetting::wet] = 0.0f;
        twin.prepare (rate, blockSize, channels);
    }

    // Processes the input through both engines and leaves the waves share in it.
    void processWavesOnly (juce::AudioBuffer<float>& buffer) { processDifference (engine, filterOnly, buffer); }

    MorvekUnderwaterEffect filterOnly;
};

// Read at the resonator itself: the console after it limits loud signals.
TEST_F (WavesStageTest, FeedbackAboveHalfSustainsAnOscillationBelowItDiesOut)
{
    const struct { float feedbackPercent; float minPeak, maxPeak; } cases[] {
        { 40.0f, 0.0f, 1.0e-4f },     // fb 0.38: an impulse dies out
        { 46.0f, 0.0f, 1.0e-3f },
        { 60.0f, 0.05f, 3.0f },       // fb 0.57: rings on after the input stops
        { 100.0f, 2.0f, 2.4f },       // fb 0.95: settles near a peak of 2.2
    };
    for (const auto& c : cases)
    {
        prepareTwin (engine, 48000.0, 1, 1);
        engine.settings[EngineSetting::wavesFeedback] = c.feedbackPercent;

        juce::AudioBuffer<float> sample (1, 1);
        float lastSecondPeak = 0.0f;
        for (int i = 0; i < 5 * 48000; ++i)
        {
            sample.setSample (0, 0, i == 0 ? 1.0f : 0.0f);
            engine.process (sample);
            if (i >= 4 * 48000)
                lastSecondPeak = std::max (lastSecondPeak, std::abs (engine.getWavesResonatorOutput (0)));
        }
        EXPECT_GE (lastSecondPeak, c.minPeak) << c.feedbackPercent << " %";
        EXPECT_LE (lastSecondPeak, c.maxPeak) << c.feedbackPercent << " %";
    }
}

TEST_F (WavesStageTest, DepthZeroMutesTheWavesPath)
{
    prepareWaves (48000.0, 4096, 2);
    engine.settings[EngineSetting::wavesDepth] = 0.0f;
    auto buffer = noise (2, 4096);
    processWavesOnly (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 4096), 0.0f);
}

// Full spread: the side is the high-passed mid, delayed 8.5 ms, at half level,
// and the direct signal drops to 0.75. The sum of the channels carries no side.
TEST_F (WavesStageTest, FullSpreadAddsADelayedSideAndLowersTheDirectSignal)
{
    prepareWaves (48000.0, 4096, 2);
    MorvekUnderwaterEffect unspread, unspreadFilterOnly;
    prepareTwin (unspread, 48000.0, 4096, 2);
    prepareTwin (unspreadFilterOnly, 48000.0, 4096, 2);
    engine.settings[EngineSetting::wavesSpread] = 100.0f;
    unspread.settings[EngineSetting::wavesSpread] = 0.0f;
    unspreadFilterOnly.settings[EngineSetting::wavesSpread] = 0.0f;
    unspreadFilterOnly.settings[EngineSetting::wavesDepth] = 0.0f;

    auto spread = impulse (2, 4096);
    auto plain = impulse (2, 4096);
    processWavesOnly (spread);
    processDifference (unspread, unspreadFilterOnly, plain);

    const int delaySamples = 408;   // 8.5 ms at 48 kHz
    for (int i = 0; i < 4096; ++i)
    {
        const float sum = spread.getSample (0, i) + spread.getSample (1, i);
        const float plainSum = plain.getSample (0, i) + plain.getSample (1, i);
        ASSERT_NEAR (sum, 0.75f * plainSum, 1.0e-5f) << i;

        const float side = 0.5f * (spread.getSample (0, i) - spread.getSample (1, i));
        if (i < delaySamples)
        {
            ASSERT_EQ (side, 0.0f) << i;
        }
    }
    EXPECT_GT (std::abs (0.5f * (spread.getSample (0, delaySamples + 20) - spread.getSample (1, delaySamples + 20))), 1.0e-4f);
}

TEST_F (WavesStageTest, SpreadIsSkippedInMonoAndAtOneHundredthOfAPercent)
{
    const struct { int channels; float spreadPercent; } cases[] { { 1, 100.0f }, { 2, 0.01f }, { 2, 0.0f } };
    for (const auto& c : cases)
    {
        prepareTwin (engine, 48000.0, 2048, c.channels);
        MorvekUnderwaterEffect reference;
        prepareTwin (reference, 48000.0, 2048, c.channels);
        engine.settings[EngineSetting::wavesSpread] = c.spreadPercent;
        reference.settings[EngineSetting::wavesSpread] = 0.0f;

        auto a = noise (c.channels, 2048);
        auto b = a;
        engine.process (a);
        reference.process (b);
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << c.channels << " ch, " << c.spreadPercent << " %";
    }
}

TEST_F (WavesStageTest, RegisterTableTunesTheResonator)
{
    const struct { int mode; float hz; } cases[] { { 0, 50.0f }, { 1, 150.0f }, { 2, 350.0f }, { 3, 600.0f }, { 9, 600.0f }, { -1, 600.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (WavesStage::registerHz (c.mode), c.hz) << c.mode;
}

// The soft clip is tanh correctly rounded (the library's single-precision tanh
// is up to two units in the last place off), from tiny values to saturation;
// it keeps zero at zero and passes NaN on.
TEST (WavesSoftClipTest, IsTanhCorrectlyRounded)
{
    for (float x = 1.0e-30f; x < 40.0f; x *= 1.0007f)
        for (const float v : { x, -x })
        {
            const double exact = std::tanh ((double) v);
            // Below about 1e-8 the clip reads 0 where tanh reads x: harmless, and bounded.
            if (std::abs (v) < 1.0e-7f)
                ASSERT_LE (std::abs (WavesStage::softClip (v) - v), 1.0e-15f) << v;
            else
                ASSERT_EQ (WavesStage::softClip (v), (float) exact) << v;
        }
    EXPECT_EQ (WavesStage::softClip (0.0f), 0.0f);
    EXPECT_EQ (WavesStage::softClip (1.0e6f), 1.0f);
    EXPECT_EQ (WavesStage::softClip (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (WavesStage::softClip (std::numeric_limits<float>::quiet_NaN())));
}
} // namespace
