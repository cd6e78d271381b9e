#include "EngineFixture.h"

namespace
{
using EngineFrameTest = EngineFixture;

// With constant settings and a non-random LFO, how the host slices the audio
// must not change a single sample; odd lengths exercise the reverb's pairing.
TEST_F (EngineFrameTest, OutputDoesNotDependOnTheBlockSize)
{
    const auto input = noise (2, 9000);
    std::vector<juce::AudioBuffer<float>> outputs;
    const std::vector<std::vector<int>> patterns { { 4096 }, { 1 }, { 7 }, { 64 }, { 3, 8, 1, 64, 5 } };
    for (const auto& pattern : patterns)
    {
        MorvekUnderwaterEffect e;
        useProcessorDefaults (e);
        e.wavesFeedback = 70.0f;
        e.wavesSpread = 80.0f;
        e.lfoRate = 20.0f;

        e.preDelayMs = 3.3f;
        e.prepare (48000.0, 4096, 2);

        auto buffer = input;
        forEachBlock (buffer, pattern, [&e] (auto& block) { e.process (block); });
        outputs.push_back (buffer);
    }

    for (size_t k = 1; k < outputs.size(); ++k)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 9000; ++i)
                ASSERT_EQ (outputs[k].getSample (ch, i), outputs[0].getSample (ch, i)) << "run " << k << " ch " << ch << " sample " << i;
}

TEST_F (EngineFrameTest, EmptyBlocksAreLeftUntouched)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float> noSamples (2, 0);
    engine.process (noSamples);
    juce::AudioBuffer<float> noChannels (0, 512);
    engine.process (noChannels);
    EXPECT_EQ (engine.getLfoPhase(), 0.0f);
}

// Reset clears every memory and both phases but keeps the settings.
TEST_F (EngineFrameTest, ResetSoundsLikeAFreshEngine)
{
    prepare (48000.0, 2048);
    engine.wavesFeedback = 80.0f;
    engine.slope = 2;

    auto warmUp = noise (2, 2048, 5);
    engine.process (warmUp);
    engine.reset();
    EXPECT_EQ (engine.getLfoPhase(), 0.0f);
    EXPECT_EQ (engine.getRandomHold(), 0.0f);
    EXPECT_EQ (engine.slope.load(), 2);

    MorvekUnderwaterEffect fresh;
    useProcessorDefaults (fresh);
    fresh.wavesFeedback = 80.0f;
    fresh.slope = 2;
    fresh.prepare (48000.0, 2048, 2);

    auto a = noise (2, 2048, 6);
    auto b = a;
    engine.process (a);
    fresh.process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << ":" << i;
}

// Whatever the settings, the output stays finite and bounded.
TEST_F (EngineFrameTest, ExtremeSettingsStayFiniteAtEveryRate)
{
    for (const double rate : { 22050.0, 44100.0, 192000.0 })
    {
        prepare (rate, 1024);
        engine.cutoffHz = 14000.0f;
        engine.resonance = 100.0f;
        engine.slope = 2;
        engine.lfoDepth = 100.0f;
        engine.lfoRate = 20.0f;
        engine.lfoShape = 3;
        engine.wavesFeedback = 100.0f;
        engine.wavesDepth = 100.0f;
        engine.wavesRate = 20.0f;
        engine.wavesMode = 3;
        engine.wavesSpread = 100.0f;

        for (int block = 0; block < 50; ++block)
        {
            auto buffer = noise (2, 1024, block);
            engine.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 1024; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) < 100.0f)
                        << rate << " Hz, block " << block;
        }
    }
}
} // namespace
