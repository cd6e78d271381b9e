/*
 * Feeds synthetic signals through freshly prepared console engines and holds the output to fixed
 * numbers, to bounds or to a slower reference engine. Processing overwrites the frames in place,
 * so the helpers work on copies and hand back the result. Engine state carries over between calls,
 * so each measurement starts from a new engine, and level measurements read only the end of a long
 * signal, after the start-up has passed. The last test leaves the engine aside and checks the
 * lookup tables against their curve shapes.
 */
#include "SpectrumProbe.h"
#include "VaryingBlocks.h"
#include "dsp/ConsoleCurves.h"
#include "dsp/VConsoleEngine.h"
#include "reference/ReferenceVConsoleEngine.h"
#include "tools/generators/console-curves/CurveShapes.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
constexpr double rate = 48000.0;

StereoSample processOne (VConsoleEngine& console, StereoSample x)
{
    // A block of one overwrites the by-value copy, so the caller's sample stays as it was.
    console.process (&x, 1);
    return x;
}

// Runs a stereo signal (the same on both sides) and returns the left output.
std::vector<double> throughConsole (const std::vector<double>& input)
{
    VConsoleEngine console;
    console.prepare (rate);
    std::vector<StereoSample> frames;
    for (const double x : input)
        frames.push_back (StereoSample { x, x });
    console.process (frames.data(), (int) frames.size());
    std::vector<double> out;
    for (const auto& y : frames)
        out.push_back (y[0]);
    return out;
}

std::vector<double> lastSamples (const std::vector<double>& signal, size_t count)
{
    // The count must not exceed the signal's length, or the range would start before its first
    // sample.
    return { signal.end() - (std::ptrdiff_t) count, signal.end() };
}

TEST (ConsoleTest, SilenceGivesTheAlternatingOffsetOnBothSides)
{
    VConsoleEngine console;
    console.prepare (rate);
    for (int i = 0; i < 1000; ++i)
    {
        // The sign must keep alternating across separate one-sample calls, so the engine has to
        // remember its position between blocks.
        const double expected = (i % 2 == 0) ? 1.0e-15 : -1.0e-15;
        const StereoSample y = processOne (console, StereoSample {});
        ASSERT_EQ (y[0], expected) << i;
        ASSERT_EQ (y[1], expected) << i;
    }
}

TEST (ConsoleTest, ConstantsSettleAsymmetrically)
{
    // The two magnitudes differ by 0.0008, more than the 0.0005 tolerance, so a symmetric curve
    // could not meet both values.
    const struct { double in, out; } cases[] { { 0.1, 0.0836 }, { -0.1, -0.0828 } };
    for (const auto& c : cases)
    {
        const auto out = throughConsole (std::vector<double> (96000, c.in));
        EXPECT_NEAR (out.back(), c.out, 0.0005) << c.in;
    }
}

TEST (ConsoleTest, SinesKeepTheirLevelAndGainMostlySecondHarmonic)
{
    // An empty optional skips that check. Levels are relative to the fundamental: -43 dB is about
    // 0.7 % of it.
    const struct { double amplitude; std::optional<double> gain; double h2Db; std::optional<double> h3Db; } cases[] {
        { 0.01, 0.81, -72.0, std::nullopt },
        { 0.3, std::nullopt, -43.0, -50.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amplitude);
        // Of two seconds the last is kept. It holds whole cycles of 1, 2 and 3 kHz, so no partial
        // cycle blurs the amplitudes.
        const auto out = lastSamples (throughConsole (sine (1000.0, c.amplitude, rate, 96000)), 48000);
        const double fundamental = amplitudeAt (out, 1000.0, rate);
        const auto harmonicDb = [&] (double hz) { return 20.0 * std::log10 (amplitudeAt (out, hz, rate) / fundamental); };
        EXPECT_NEAR (harmonicDb (2000.0), c.h2Db, 2.0);
        if (c.gain)
        {
            EXPECT_NEAR (fundamental / c.amplitude, *c.gain, 0.01);
        }
        if (c.h3Db)
        {
            EXPECT_NEAR (harmonicDb (3000.0), *c.h3Db, 2.0);
        }
    }
}

TEST (ConsoleTest, LoudInputIsLimitedAsymmetrically)
{
    const auto out = lastSamples (throughConsole (sine (200.0, 3.0, rate, 48000)), 24000);
    EXPECT_NEAR (*std::max_element (out.begin(), out.end()), 0.555, 0.01);
    EXPECT_NEAR (*std::min_element (out.begin(), out.end()), -0.522, 0.01);
}

// Whatever reaches the console, its lookups stay inside the curves and the
// output stays within the curves' limits.
// Both channels in one pass, a stage at a time over blocks of any length,
// against the console as first written, a channel and a sample at a time: every
// sample the same, on signals that reach every curve segment.
TEST (ConsoleTest, MatchesTheStraightforwardConsoleExactly)
{
    for (const double sampleRate : { 44100.0, 96000.0 })
    {
        VConsoleEngine fast;
        reference::VConsoleEngine slow;
        fast.prepare (sampleRate);
        slow.prepare (sampleRate);
        juce::Random random (3);
        std::vector<StereoSample> frames;
        for (int i = 0; i < 20000; ++i)
        {
            // The left side spans -2 to 2. The right side switches every 1000 samples between a
            // tiny copy, within 0.002, and a slow full-scale sine, so small and large levels both
            // occur.
            const double left = 4.0 * (random.nextDouble() - 0.5);
            frames.push_back (StereoSample { left, (i / 1000) % 2 == 0 ? 0.001 * left : std::sin (0.01 * i) });
        }
        // The fast engine overwrites the frames, so the reference needs this untouched copy.
        const auto input = frames;
        forVaryingBlocks ((int) frames.size(), [&] (int start, int length) { fast.process (frames.data() + start, length); });
        for (size_t i = 0; i < frames.size(); ++i)
        {
            // The reference takes one sample and a flag for the side, true for left. Equality is
            // exact, so even a reordered addition that rounds differently can fail here.
            ASSERT_EQ (frames[i][0], slow.one (input[i][0], true)) << i;
            ASSERT_EQ (frames[i][1], slow.one (input[i][1], false)) << i;
        }
    }
}

TEST (ConsoleTest, HugeOrNonFiniteInputSaturates)
{
    for (const double x : { 1.0e12, -1.0e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        // A new engine per value keeps what one input leaves behind from affecting the next.
        // Repeating the value 100 times also tests the state it builds up.
        VConsoleEngine console;
        console.prepare (rate);
        for (int i = 0; i < 100; ++i)
        {
            const double y = processOne (console, StereoSample { x, x })[0];
            ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 1.0) << x << " gives " << y;
        }
    }
}

struct CurveCase
{
    const std::array<float, 200>& table;
    const vc::shapes::CurveShape& shape;
};

TEST (ConsoleCurvesTest, TablesRiseFromZeroThroughTheMeasuredRowsAlongTheirQuartics)
{
    // Both kPOST tables are held to one shape, so they must agree exactly at the telling rows. The
    // signs cross for the other pair: kM0_neg goes with kTransferPositive.
    const CurveCase cases[] { { vc::kPOST_pos, vc::shapes::kPost }, { vc::kPOST_neg, vc::shapes::kPost },
                              { vc::kM0_neg, vc::shapes::kTransferPositive }, { vc::kM0_pos, vc::shapes::kTransferNegative } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape.name);
        EXPECT_EQ (c.table[0], 0.0f);
        for (size_t k = 0; k < vc::shapes::kTellingRows.size(); ++k)
            EXPECT_EQ (c.table[(size_t) vc::shapes::kTellingRows[k]], c.shape.tellingMagnitudes[k]) << "row " << vc::shapes::kTellingRows[k];

        for (int row = 1; row < vc::shapes::kRows; ++row)
        {
            // Rows must rise strictly; two equal neighbours fail.
            EXPECT_GT (c.table[(size_t) row], c.table[(size_t) row - 1]) << "row " << row;
            const bool measured = std::find (vc::shapes::kTellingRows.begin(), vc::shapes::kTellingRows.end(), row)
                               != vc::shapes::kTellingRows.end();
            if (! measured)
            {
                // Measured rows were compared exactly above and may lie off the polynomial, so
                // only the rows between them are held to its tolerance.
                EXPECT_LE (std::abs (c.table[(size_t) row] - vc::shapes::polynomialAt (c.shape, row)), c.shape.tolerance) << "row " << row;
            }
        }
    }
}
} // namespace
