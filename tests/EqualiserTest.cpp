#include "SpectrumProbe.h"
#include "VaryingBlocks.h"
#include "dsp/ChunkHistory.h"
#include "dsp/OrvaneP1AProcessor.h"
#include "reference/ReferenceOrvaneP1AProcessor.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>

namespace
{
constexpr double rate = 48000.0;

// Prepared as the engine prepares it: the fixed program settings.
OrvaneP1AProcessor programEqualiser()
{
    OrvaneP1AProcessor eq;
    eq.sampleRate = rate;
    eq.applyProgramSettings();
    return eq;
}

double gainDbAt (OrvaneP1AProcessor eq, double hz)
{
    const int settle = (int) rate * 2, window = (int) rate;   // one second holds whole cycles of every probe
    auto left = sine (hz, 0.01, rate, settle + window);
    auto right = left;
    eq.processBlock (left.data(), right.data(), (int) left.size());
    const std::vector<double> tail (left.end() - window, left.end());
    return 20.0 * std::log10 (amplitudeAt (tail, hz, rate) / 0.01);
}

TEST (EqualiserTest, ProgramSettingsTiltTheSpectrumAroundFiveHundredHertz)
{
    const struct { double hz, db; } cases[] {
        { 20.0, 7.2 }, { 100.0, 3.4 }, { 500.0, 0.0 }, { 1000.0, -0.8 },
        { 4000.0, -4.1 }, { 10000.0, -6.7 }, { 20000.0, -8.2 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainDbAt (programEqualiser(), c.hz), c.db, 0.3) << c.hz << " Hz";
}

TEST (EqualiserTest, AnImpulsePeaksSeventyNineSamplesLate)
{
    auto eq = programEqualiser();
    std::vector<double> left (400, 0.0), right (400, 0.0);
    left[0] = right[0] = 1.0;
    eq.processBlock (left.data(), right.data(), 400);
    const auto largest = [] (const std::vector<double>& v) {
        return std::max_element (v.begin(), v.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }) - v.begin();
    };
    EXPECT_EQ (largest (left), 79);
    EXPECT_EQ (largest (right), 79);
}

// The bell is flat at hfBoost 0; at full boost it lifts about 9.7 dB (hb squared) at its centre.
TEST (EqualiserTest, HighBellLiftsItsCentreOnlyWhenBoosted)
{
    auto boosted = programEqualiser();
    boosted.hfBoost = 1.0;
    const struct { double hz, liftDb, tolerance; } cases[] { { 2963.0, 9.7, 1.0 }, { 100.0, 0.0, 0.2 } };
    for (const auto& c : cases)
        EXPECT_NEAR (gainDbAt (boosted, c.hz) - gainDbAt (programEqualiser(), c.hz), c.liftDb, c.tolerance) << c.hz << " Hz";
}

// Low host rates put the anti-imaging corner past the oversampled Nyquist.
TEST (EqualiserTest, StaysStableAtLowHostRates)
{
    for (const double lowRate : { 8000.0, 22050.0, 29000.0, 32000.0 })
    {
        auto eq = programEqualiser();
        eq.sampleRate = lowRate;
        std::vector<double> left (48000), right (48000);
        juce::Random random (5);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = random.nextDouble() - 0.5;
        eq.processBlock (left.data(), right.data(), (int) left.size());
        const double peak = std::abs (*std::max_element (left.begin(), left.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }));
        EXPECT_LT (peak, 4.0) << lowRate << " Hz";
    }
}

// Coefficients wait for the first block after a change, then are rebuilt once.
TEST (EqualiserTest, SettingsTakeEffectThroughTheDirtyFlag)
{
    auto eq = programEqualiser();
    double left = 0.0, right = 0.0;
    eq.processBlock (&left, &right, 1);   // builds the program coefficients
    eq.lfBoost = 0.0;
    EXPECT_NEAR (gainDbAt (eq, 20.0), 7.2, 0.3);   // not yet marked dirty
    eq.coeffsDirty = true;
    EXPECT_NEAR (gainDbAt (eq, 20.0), 0.0, 0.3);
}
} // namespace

namespace
{
// The histories are circular; the plain form shifts the whole array back on
// every push. Both must hold the same samples at every age after every push.
// Chunks of varying length written and advanced past, read back at every age
// from every position in the chunk, against an array shifted on every sample.
template <size_t N>
void expectSameAsShiftedArray (int samples)
{
    constexpr size_t chunk = 8;
    ChunkHistory<double, N, chunk> history;
    std::array<double, N + 1> shifted {};   // shifted[age] at the current sample
    juce::Random random ((juce::int64) N);
    for (int written = 0; written < samples;)
    {
        const int length = 1 + random.nextInt ((int) chunk);
        for (int i = 0; i < length; ++i, ++written)
        {
            // Before the sample: the history up to the previous one.
            for (size_t age = 0; age + 1 < N; ++age)
                ASSERT_EQ (history.newest (i - 1)[-(std::ptrdiff_t) age], shifted[age]) << "sample " << written << ", age " << age;
            const double x = random.nextDouble() - 0.5;
            history[i] = x;
            std::copy_backward (shifted.begin(), shifted.end() - 1, shifted.end());
            shifted[0] = x;
            for (size_t age = 0; age < N; ++age)
                ASSERT_EQ (history.newest (i)[-(std::ptrdiff_t) age], shifted[age]) << "sample " << written << ", age " << age;
        }
        history.advance (length);
    }
}

TEST (ChunkHistoryTest, ReadsLikeAnArrayShiftedOnEverySample)
{
    expectSameAsShiftedArray<16> (400);
    expectSameAsShiftedArray<64> (400);
}
} // namespace

namespace
{
// Both channels in one pass, a stage at a time over chunks of the block, and
// the half-bands reduced to the phases that are not zero and summed in four
// parts, against the equaliser as first written: the same samples but for the
// rounding of the reordered sums, whatever the blocks' lengths.
TEST (EqualiserTest, MatchesTheStraightforwardEqualiser)
{
    const struct { double hfBoost, lfAtten; bool oversample; double rate; } cases[] {
        { 0.0, 0.0, true, 48000.0 }, { 1.0, 0.7, true, 44100.0 }, { 0.3, 0.2, false, 96000.0 }, { 0.0, 0.0, true, 22050.0 },
    };
    for (const auto& c : cases)
    {
        OrvaneP1AProcessor fast;
        reference::OrvaneP1AProcessor slow;
        fast.sampleRate = slow.sampleRate = c.rate;
        fast.applyProgramSettings();
        slow.applyProgramSettings();
        fast.hfBoost = slow.hfBoost = c.hfBoost;
        fast.lfAtten = slow.lfAtten = c.lfAtten;
        fast.oversample = slow.oversample = c.oversample;

        std::vector<double> left (20000), right (20000);
        juce::Random random (9);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 2.0 * (random.nextDouble() - 0.5);
            right[i] = i % 3 == 0 ? -1.5 : 0.25 * std::sin ((double) i);
        }
        auto slowLeft = left, slowRight = right;
        forVaryingBlocks ((int) left.size(), [&] (int start, int length) {
            fast.processBlock (left.data() + start, right.data() + start, length);
            slow.processBlock (slowLeft.data() + start, slowRight.data() + start, length);
        });
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_NEAR (left[i], slowLeft[i], 1.0e-13) << "sample " << i << " at " << c.rate << " Hz";
            ASSERT_NEAR (right[i], slowRight[i], 1.0e-13) << "sample " << i << " at " << c.rate << " Hz";
        }
    }
}
} // namespace
