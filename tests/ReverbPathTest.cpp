/*
 * Checks the reverb at two levels: the hall on its own, then its return inside the whole engine.
 * The first tests run noise through a fresh SarnReverb in blocks of varying length and demand
 * bit-exact agreement, with direct stepPair calls or with a second run. The later ones work on
 * engine settings, process calls and the hall's gains, and obtain the wet signal by subtracting a
 * dry engine's output from a wet one's.
 */
#include "EngineFixture.h"

namespace
{
// What the hall alone returns for a stereo input, pair by pair, with no pairing of blocks.
juce::AudioBuffer<float> hallPairs (const juce::AudioBuffer<float>& input)
{
    // These settings must match those in throughAdapter, since the two outputs are compared with
    // exact equality.
    SarnReverb hall;
    hall.prepare (48000.0);
    hall.updateDecay (3);
    hall.updateDamping (40.0f);
    juce::AudioBuffer<float> out (input);
    const int right = input.getNumChannels() > 1 ? 1 : 0;
    // Stops at the last whole pair; with an odd length the final sample of out would still hold
    // the input copied into it.
    for (int i = 0; i + 1 < out.getNumSamples(); i += 2)
    {
        float l0 = input.getSample (0, i), l1 = input.getSample (0, i + 1);
        float r0 = input.getSample (right, i), r1 = input.getSample (right, i + 1);
        // Works in place: the four inputs are overwritten with the outputs stored below.
        hall.stepPair (l0, l1, r0, r1);
        out.setSample (0, i, l0);
        out.setSample (0, i + 1, l1);
        if (out.getNumChannels() > 1)
        {
            out.setSample (1, i, r0);
            out.setSample (1, i + 1, r1);
        }
    }
    return out;
}

juce::AudioBuffer<float> throughAdapter (const juce::AudioBuffer<float>& input, const std::vector<int>& blockPattern)
{
    SarnReverb reverb;
    reverb.prepare (48000.0);
    reverb.updateDecay (3);
    reverb.updateDamping (40.0f);

    juce::AudioBuffer<float> out (input);
    EngineFixture::forEachBlock (out, blockPattern, [&reverb] (auto& block) {
        reverb.process (block, 0, block.getNumSamples(), block.getNumChannels());
    });
    return out;
}

// Whatever the block lengths, the adapter returns the hall's output exactly one sample late.
TEST (SarnReverbTest, ReturnIsTheHallExactlyOneSampleLateForAnyBlockLengths)
{
    const auto input = EngineFixture::noise (2, 6000);
    const auto reference = hallPairs (input);

    // Odd lengths end a block in the middle of a pair, so the adapter has to carry the unpaired
    // sample into the next call.
    const std::vector<std::vector<int>> patterns { { 1 }, { 2 }, { 3, 8 }, { 7, 1, 64, 2, 5 }, { 64 } };
    for (const auto& pattern : patterns)
    {
        const auto out = throughAdapter (input, pattern);
        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (out.getSample (ch, 0), 0.0f);
            for (int i = 1; i < 6000; ++i)
                ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i - 1))
                    << "pattern of " << pattern.size() << " lengths, ch " << ch << " sample " << i;
        }
    }
}

// Mono feeds channel 0 to both hall inputs and returns only the left output.
TEST (SarnReverbTest, MonoUsesTheLeftInputTwiceAndReturnsTheLeftOutput)
{
    const auto mono = EngineFixture::noise (1, 3000);
    juce::AudioBuffer<float> doubled (2, 3000);
    doubled.copyFrom (0, 0, mono, 0, 0, 3000);
    doubled.copyFrom (1, 0, mono, 0, 0, 3000);

    // Both runs share one block pattern and differ only in channel count, which allows exact
    // comparison.
    const auto monoOut = throughAdapter (mono, { 5, 2 });
    const auto stereoOut = throughAdapter (doubled, { 5, 2 });
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << i;
}

class ReverbPathTest : public EngineFixture
{
protected:
    // The engine's output minus its direct signal: the toned, wet reverb return,
    // up to what the console's curve makes of the sum.
    juce::AudioBuffer<float> reverbReturn (float preDelayMs, const juce::AudioBuffer<float>& input)
    {
        // Two engines alike in everything but wet, so the direct signal cancels in the difference.
        MorvekUnderwaterEffect withReverb, dryOnly;
        for (auto* e : { &withReverb, &dryOnly })
        {
            useProcessorDefaults (*e);
            e->settings[EngineSetting::preDelayMs] = preDelayMs;
            e->prepare (48000.0, input.getNumSamples(), input.getNumChannels());
        }
        withReverb.settings[EngineSetting::wet] = 100.0f;
        dryOnly.settings[EngineSetting::wet] = 0.0f;

        auto out = input;
        processDifference (withReverb, dryOnly, out);
        return out;
    }
};

TEST_F (ReverbPathTest, PreDelayShiftsTheReturnByWholeSamples)
{
    const auto input = impulse (2, 30000);
    const auto undelayed = reverbReturn (0.0f, input);
    // Without this check, two silent returns would agree at any shift.
    ASSERT_GT (undelayed.getMagnitude (0, 30000), 1.0e-3f);
    // At 48 samples per ms, 250 ms gives 12000. A fraction of a sample is dropped (0.01 ms is
    // 0.48, so 0), a negative time counts as 0, and 400 ms, which would be 19200, stops at the
    // limit of 12004.
    const struct { float ms; int samples; } cases[] { { 250.0f, 12000 }, { 10.0f, 480 }, { 0.01f, 0 }, { 400.0f, 12004 }, { -5.0f, 0 } };
    for (const auto& c : cases)
    {
        const auto delayed = reverbReturn (c.ms, input);
        for (int i = 0; i + c.samples < 30000; ++i)
            ASSERT_NEAR (delayed.getSample (0, i + c.samples), undelayed.getSample (0, i), 1.0e-5f) << c.ms << " ms, sample " << i;
    }
}

// With wet at 0 the reverb keeps running: its tail is there when wet comes up.
TEST_F (ReverbPathTest, WetZeroStillBuildsTheTail)
{
    prepare (48000.0, 4800);
    engine.settings[EngineSetting::wet] = 0.0f;
    auto burst = noise (2, 4800);
    engine.process (burst);

    engine.settings[EngineSetting::wet] = 100.0f;
    engine.settings[EngineSetting::wavesDepth] = 0.0f;
    juce::AudioBuffer<float> silence (2, 4800);
    // A new AudioBuffer's samples are uninitialised, and any leftover input would pass for a tail.
    silence.clear();
    engine.process (silence);
    EXPECT_GT (silence.getMagnitude (0, 4800), 1.0e-3f);
}

TEST_F (ReverbPathTest, ToneSetsTheReturnLowPass)
{
    // Each 100 of tone multiplies the cutoff by 20, starting from 20 Hz at -100: tone 40 gives 20
    // * 20^1.4, about 1325.9 Hz.
    const struct { float tone; float cutoffHz; } cases[] { { -100.0f, 20.0f }, { 0.0f, 400.0f }, { 40.0f, 1325.9f }, { 100.0f, 8000.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (HallSend::toneCutoffHz (c.tone, 21609.0f), c.cutoffHz, c.cutoffHz * 1.0e-4f) << c.tone;
    // The second argument is the ceiling. Tone itself is not held to 100 first, or 500 would give
    // 8000 here.
    EXPECT_EQ (HallSend::toneCutoffHz (500.0f, 10000.0f), 10000.0f);
    EXPECT_EQ (HallSend::toneCutoffHz (-900.0f, 10000.0f), 20.0f);
}

// Decay and damping are recomputed after a reset even when the settings are unchanged.
TEST_F (ReverbPathTest, ResetReappliesTheSpaceSettings)
{
    prepare (48000.0, 256);
    engine.settings[EngineSetting::spaceMode] = 0;
    engine.settings[EngineSetting::damp] = 100.0f;
    auto buffer = noise (2, 256);
    engine.process (buffer);
    EXPECT_NEAR (engine.getHall().getGainHigh(), 0.3798718f, 2.0e-6f);

    engine.reset();
    EXPECT_NEAR (engine.getHall().getGainHigh(), 0.3798718f, 2.0e-6f);   // reset keeps the gains
    // Damp stays at 100, so the move from 0.3798718 to 0.8860409 comes from the space mode alone.
    engine.settings[EngineSetting::spaceMode] = 5;
    engine.process (buffer);
    EXPECT_NEAR (engine.getHall().getGainHigh(), 0.8860409f, 2.0e-6f);
}
} // namespace
