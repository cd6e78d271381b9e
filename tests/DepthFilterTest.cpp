#include "EngineFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
using DepthFilterTest = EngineFixture;

TEST (LfoShapeTest, EachShapeHasItsValueAtTheTellingPhases)
{
    const struct { int shape; float phase; float expected; } cases[] {
        { 0, 0.0f, 0.0f }, { 0, 0.25f, 1.0f }, { 0, 0.75f, -1.0f },
        { 1, 0.0f, 1.0f }, { 1, 0.25f, 0.0f }, { 1, 0.5f, -1.0f }, { 1, 0.75f, 0.0f },
        { 2, 0.0f, -1.0f }, { 2, 0.5f, 0.0f }, { 2, 0.75f, 0.5f },
        { 3, 0.0f, 1.0f }, { 3, 0.4999f, 1.0f }, { 3, 0.5f, -1.0f }, { 3, 0.99f, -1.0f },
        { 4, 0.3f, 0.625f },   // random: the held value, whatever the phase
        { 9, 0.9f, 0.625f },   // out of range reads as random
        { -1, 0.1f, 0.625f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (DepthStage::lfoValue (c.shape, c.phase, 0.625f), c.expected, 1.0e-6f)
            << "shape " << c.shape << " at phase " << c.phase;
}

TEST (ModulatedCutoffTest, StaysBetweenTwentyHertzAndTheNyquistGuard)
{
    const float nyquist441 = (float) (0.49 * 44100.0);
    const struct { float lfo, octaves, baseHz, expected; } cases[] {
        { 1.0f, 2.0f, 14000.0f, 21609.0f },   // +2 octaves from 14 kHz is clamped at 0.49 x 44.1 kHz
        { -1.0f, 2.0f, 20.0f, 20.0f },        // the floor
        { -1.0f, 2.0f, 1000.0f, 250.0f },
        { 1.0f, 1.0f, 1000.0f, 2000.0f },
        { 0.5f, 2.0f, 300.0f, 600.0f },
        { 0.7f, 0.0f, 529.0f, 529.0f },       // no depth: the base cutoff
    };
    for (const auto& c : cases)
        EXPECT_NEAR (DepthStage::modulatedCutoffHz (c.lfo, c.octaves, c.baseHz, nyquist441), c.expected, c.expected * 1.0e-5f)
            << c.lfo << " x " << c.octaves << " oct from " << c.baseHz;
}

// The cutoff each sample used is what the first stage holds after a one-sample block.
TEST_F (DepthFilterTest, CutoffFollowsTheLfoSampleBySample)
{
    prepare (48000.0, 1);
    engine.allowResting (false);   // the filter's own cutoff is read, which a resting engine leaves alone
    engine.settings[EngineSetting::cutoffHz] = 1000.0f;
    engine.settings[EngineSetting::lfoDepth] = 50.0f;   // one octave
    engine.settings[EngineSetting::lfoRate] = 480.0f;   // 100 samples a cycle

    const struct { int shape; int sample; float expectedHz; } cases[] {
        { 0, 25, 2000.0f }, { 0, 75, 500.0f },   // sine peak and trough
        { 3, 10, 2000.0f }, { 3, 60, 500.0f },   // square halves
        { 2, 0, 500.0f }, { 2, 95, 1866.1f },     // saw rises, then jumps back at the wrap
        { 2, 110, 574.3f },
    };
    for (const auto& c : cases)
    {
        engine.reset();
        engine.settings[EngineSetting::lfoShape] = (float) c.shape;
        juce::AudioBuffer<float> sample (2, 1);
        for (int i = 0; i <= c.sample; ++i)
        {
            sample.clear();
            engine.process (sample);
        }
        EXPECT_NEAR (engine.getDepthFilter().getStageCutoffFrequency (0), c.expectedHz, c.expectedHz * 0.02f)   // a step of phase either way
            << "shape " << c.shape << " sample " << c.sample;
    }
}

TEST_F (DepthFilterTest, RandomShapeHoldsOneValuePerCycleAndDrawsAtEveryWrap)
{
    prepare (48000.0, 1);
    engine.allowResting (false);
    engine.settings[EngineSetting::cutoffHz] = 1000.0f;
    engine.settings[EngineSetting::lfoRate] = 480.0f;
    engine.settings[EngineSetting::lfoShape] = 4;

    juce::AudioBuffer<float> sample (2, 1);
    std::vector<float> cutoffs;
    for (int i = 0; i < 400; ++i)
    {
        sample.clear();
        engine.process (sample);
        cutoffs.push_back (engine.getDepthFilter().getStageCutoffFrequency (0));
    }

    // After a reset the held value is 0 until the first wrap: the base cutoff.
    EXPECT_FLOAT_EQ (cutoffs[0], 1000.0f);
    std::vector<size_t> changes;
    for (size_t i = 1; i < cutoffs.size(); ++i)
        if (cutoffs[i] != cutoffs[i - 1])
            changes.push_back (i);
    ASSERT_GE (changes.size(), 3u);
    for (size_t k = 1; k < changes.size(); ++k)
        EXPECT_NEAR ((double) (changes[k] - changes[k - 1]), 100.0, 1.0);

    // The draw happens under any shape: a sine cycle still moves the held value.
    engine.settings[EngineSetting::lfoShape] = 0;
    const float held = engine.getRandomHold();
    for (int i = 0; i < 150; ++i)
    {
        sample.clear();
        engine.process (sample);
    }
    EXPECT_NE (engine.getRandomHold(), held);
}

TEST_F (DepthFilterTest, ResonanceRaisesTheQOfTheLastActiveStageOnly)
{
    prepare (48000.0, 64);
    engine.settings[EngineSetting::resonance] = 100.0f;
    const struct { int slope; int lastStage; } cases[] { { 0, 0 }, { 1, 1 }, { 2, 3 }, { -3, 0 }, { 7, 3 } };
    for (const auto& c : cases)
    {
        engine.settings[EngineSetting::slope] = (float) c.slope;
        auto buffer = noise (2, 64);
        engine.process (buffer);
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ (engine.getDepthFilter().getStageResonance (j), j == c.lastStage ? 4.5f : 0.70710677f)
                << "slope " << c.slope << " stage " << j;
    }

    engine.settings[EngineSetting::resonance] = 0.0f;
    auto buffer = noise (2, 64);
    engine.process (buffer);
    EXPECT_FLOAT_EQ (engine.getDepthFilter().getStageResonance (3), 0.5f);
}

// A stage switched off by a lower slope and on again by a higher one starts
// from silence: the audio it held before must neither sound when it returns
// nor keep the engine from resting.
TEST_F (DepthFilterTest, StagesThatComeBackStartFromSilence)
{
    struct Outcome { float loudestAfterReturn; double restsFromSeconds; };
    const auto run = [] (bool switchSlope) {
        constexpr double rate = 48000.0;
        constexpr int blockSize = 512;
        MorvekUnderwaterEffect e;
        useProcessorDefaults (e);
        e.settings[EngineSetting::cutoffHz] = 20.0f;   // depth 100 %
        e.settings[EngineSetting::resonance] = 100.0f;
        e.settings[EngineSetting::lfoDepth] = 0.0f;
        e.settings[EngineSetting::wet] = 0.0f;
        e.settings[EngineSetting::slope] = 2;
        e.prepare (rate, blockSize, 2);

        Outcome outcome { 0.0f, -1.0 };
        auto noiseBlock = noise (2, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        const int blocks = (int) (40.0 * rate) / blockSize;
        for (int b = 0; b < blocks; ++b)
        {
            const double seconds = b * blockSize / rate;
            if (seconds < 1.0)
                block.makeCopyOf (noiseBlock);
            else
                block.clear();
            if (switchSlope)
                e.settings[EngineSetting::slope] = seconds >= 1.0 && seconds < 21.0 ? 0 : 2;
            e.process (block);

            if (seconds >= 21.0)
                outcome.loudestAfterReturn = std::max ({ outcome.loudestAfterReturn, block.getMagnitude (0, 0, blockSize),
                                                        block.getMagnitude (1, 0, blockSize) });
            if (! e.isResting())
                outcome.restsFromSeconds = -1.0;
            else if (outcome.restsFromSeconds < 0.0)
                outcome.restsFromSeconds = seconds;
        }
        return outcome;
    };

    const auto steady = run (false);
    const auto switched = run (true);
    ASSERT_GT (steady.restsFromSeconds, 0.0) << "the steady sequence never rests";
    EXPECT_LT (switched.loudestAfterReturn, 1.0e-6f);   // -120 dBFS
    EXPECT_GT (switched.restsFromSeconds, 0.0) << "the switched sequence never rests";
    EXPECT_LE (switched.restsFromSeconds, steady.restsFromSeconds + 1.0);
}
} // namespace
