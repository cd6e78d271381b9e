#include "EngineFixture.h"

namespace
{
using EngineFrameTest = EngineFixture;

// With constant settings and a non-random LFO, how the host slices the audio
// must not change a single sample; odd lengths exercise the reverb's pairing,
// at a rate the hall runs at as designed and at one it must be adapted to.
TEST_F (EngineFrameTest, OutputDoesNotDependOnTheBlockSize)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const auto input = noise (2, 9000);
        std::vector<juce::AudioBuffer<float>> outputs;
        const std::vector<std::vector<int>> patterns { { 4096 }, { 1 }, { 7 }, { 64 }, { 3, 8, 1, 64, 5 } };
        for (const auto& pattern : patterns)
        {
            MorvekUnderwaterEffect e;
            useProcessorDefaults (e);
            e.settings[EngineSetting::wavesFeedback] = 70.0f;
            e.settings[EngineSetting::wavesSpread] = 80.0f;
            e.settings[EngineSetting::lfoRate] = 20.0f;

            e.settings[EngineSetting::preDelayMs] = 3.3f;
            e.prepare (rate, 4096, 2);

            auto buffer = input;
            forEachBlock (buffer, pattern, [&e] (auto& block) { e.process (block); });
            outputs.push_back (buffer);
        }

        for (size_t k = 1; k < outputs.size(); ++k)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 9000; ++i)
                    ASSERT_EQ (outputs[k].getSample (ch, i), outputs[0].getSample (ch, i)) << "run " << k << " ch " << ch << " sample " << i;
    }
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

// Reset clears every memory and both phases but keeps the settings; only the
// console keeps its history, which fades within a few milliseconds.
TEST_F (EngineFrameTest, ResetSoundsLikeAFreshEngine)
{
    prepare (48000.0, 2048);
    engine.settings[EngineSetting::wavesFeedback] = 80.0f;
    engine.settings[EngineSetting::slope] = 2;

    auto warmUp = noise (2, 2048, 5);
    engine.process (warmUp);
    engine.reset();
    EXPECT_EQ (engine.getLfoPhase(), 0.0f);
    EXPECT_EQ (engine.getRandomHold(), 0.0f);
    EXPECT_EQ (engine.settings.choice (EngineSetting::slope), 2);

    MorvekUnderwaterEffect fresh;
    useProcessorDefaults (fresh);
    fresh.settings[EngineSetting::wavesFeedback] = 80.0f;
    fresh.settings[EngineSetting::slope] = 2;
    fresh.prepare (48000.0, 2048, 2);

    auto a = noise (2, 2048, 6);
    auto b = a;
    engine.process (a);
    fresh.process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 480; i < 2048; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1.0e-6f) << ch << ":" << i;
}

TEST_F (EngineFrameTest, SilenceIntoAFreshEngineGivesTheConsolesOffset)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    engine.process (silence);
    for (int i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (silence.getSample (ch, i), i % 2 == 0 ? 1.0e-15f : -1.0e-15f) << ch << ":" << i;
}

// Without spread or reverb (whose tank is not symmetric) a mono engine is the
// left side of a stereo engine fed the same signal twice: every stage's mono
// path keeps its left state.
TEST_F (EngineFrameTest, MonoIsTheLeftSideOfAStereoEngineFedTwice)
{
    MorvekUnderwaterEffect mono, stereo;
    for (auto* e : { &mono, &stereo })
    {
        useProcessorDefaults (*e);
        e->settings[EngineSetting::wavesSpread] = 0.0f;
        e->settings[EngineSetting::wet] = 0.0f;
        e->settings[EngineSetting::wavesFeedback] = 60.0f;
    }
    mono.prepare (48000.0, 1000, 1);
    stereo.prepare (48000.0, 1000, 2);

    const auto input = noise (1, 1000);
    juce::AudioBuffer<float> doubled (2, 1000);
    for (int block = 0; block < 5; ++block)
    {
        auto monoBlock = input;
        doubled.copyFrom (0, 0, input, 0, 0, 1000);
        doubled.copyFrom (1, 0, input, 0, 0, 1000);
        mono.process (monoBlock);
        stereo.process (doubled);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (monoBlock.getSample (0, i), doubled.getSample (0, i)) << block << ":" << i;
    }
}

// Whatever the settings, the output stays finite and bounded.
TEST_F (EngineFrameTest, ExtremeSettingsStayFiniteAtEveryRate)
{
    for (const double rate : { 22050.0, 44100.0, 192000.0 })
    {
        prepare (rate, 1024);
        engine.settings[EngineSetting::cutoffHz] = 14000.0f;
        engine.settings[EngineSetting::resonance] = 100.0f;
        engine.settings[EngineSetting::slope] = 2;
        engine.settings[EngineSetting::lfoDepth] = 100.0f;
        engine.settings[EngineSetting::lfoRate] = 20.0f;
        engine.settings[EngineSetting::lfoShape] = 3;
        engine.settings[EngineSetting::wavesFeedback] = 100.0f;
        engine.settings[EngineSetting::wavesDepth] = 100.0f;
        engine.settings[EngineSetting::wavesRate] = 20.0f;
        engine.settings[EngineSetting::wavesMode] = 3;
        engine.settings[EngineSetting::wavesSpread] = 100.0f;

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
