#include "EngineFixture.h"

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
        EXPECT_NEAR (MorvekUnderwaterEffect::lfoValue (c.shape, c.phase, 0.625f), c.expected, 1.0e-6f)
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
        EXPECT_NEAR (MorvekUnderwaterEffect::modulatedCutoffHz (c.lfo, c.octaves, c.baseHz, nyquist441), c.expected, c.expected * 1.0e-5f)
            << c.lfo << " x " << c.octaves << " oct from " << c.baseHz;
}

// The cutoff each sample used is what the first stage holds after a one-sample block.
TEST_F (DepthFilterTest, CutoffFollowsTheLfoSampleBySample)
{
    prepare (48000.0, 1);
    engine.allowResting (false);   // the filter's own cutoff is read, which a resting engine leaves alone
    engine.cutoffHz = 1000.0f;
    engine.lfoDepth = 50.0f;   // one octave
    engine.lfoRate = 480.0f;   // 100 samples a cycle

    const struct { int shape; int sample; float expectedHz; } cases[] {
        { 0, 25, 2000.0f }, { 0, 75, 500.0f },   // sine peak and trough
        { 3, 10, 2000.0f }, { 3, 60, 500.0f },   // square halves
        { 2, 0, 500.0f }, { 2, 95, 1866.1f },     // saw rises, then jumps back at the wrap
        { 2, 110, 574.3f },
    };
    for (const auto& c : cases)
    {
        engine.reset();
        engine.lfoShape = c.shape;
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
    engine.cutoffHz = 1000.0f;
    engine.lfoRate = 480.0f;
    engine.lfoShape = 4;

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
    engine.lfoShape = 0;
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
    engine.resonance = 100.0f;
    const struct { int slope; int lastStage; } cases[] { { 0, 0 }, { 1, 1 }, { 2, 3 }, { -3, 0 }, { 7, 3 } };
    for (const auto& c : cases)
    {
        engine.slope = c.slope;
        auto buffer = noise (2, 64);
        engine.process (buffer);
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ (engine.getDepthFilter().getStageResonance (j), j == c.lastStage ? 4.5f : 0.70710677f)
                << "slope " << c.slope << " stage " << j;
    }

    engine.resonance = 0.0f;
    auto buffer = noise (2, 64);
    engine.process (buffer);
    EXPECT_FLOAT_EQ (engine.getDepthFilter().getStageResonance (3), 0.5f);
}

// Going from 48 to 12 dB/oct and back resumes stages 1 to 3 where they stopped:
// their kept memories sound when they come back, unlike stages that ran on.
TEST_F (DepthFilterTest, SlopeSwitchingResumesInactiveStagesWithTheirState)
{
    const auto burstAfterReturning = [] (int slopeWhileSilent, float& stage3CutoffWhileSilent) {
        MorvekUnderwaterEffect e;
        useProcessorDefaults (e);
        e.wavesDepth = 0.0f;   // the depth-filter path alone reaches the output
        e.wet = 0.0f;
        e.lfoDepth = 0.0f;
        e.cutoffHz = 200.0f;
        e.slope = 2;
        e.prepare (48000.0, 24000, 2);

        auto loud = noise (2, 4800);
        e.process (loud);

        e.slope = slopeWhileSilent;
        e.cutoffHz = 5000.0f;
        juce::AudioBuffer<float> silence (2, 24000);   // long enough for every other tail to fade
        silence.clear();
        e.process (silence);
        stage3CutoffWhileSilent = e.getDepthFilter().getStageCutoffFrequency (3);

        e.slope = 2;
        silence.clear();
        e.process (silence);
        return silence.getMagnitude (0, 0, 1000);
    };

    float frozenCutoff = 0.0f, runningCutoff = 0.0f;
    const float resumed = burstAfterReturning (0, frozenCutoff);
    const float ranOn = burstAfterReturning (2, runningCutoff);
    EXPECT_FLOAT_EQ (frozenCutoff, 200.0f);
    EXPECT_FLOAT_EQ (runningCutoff, 5000.0f);
    EXPECT_GT (resumed, 10.0f * ranOn);
}
} // namespace
