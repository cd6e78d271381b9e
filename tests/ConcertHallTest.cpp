/*
 * Pins the numbers ConcertHall derives for decay and damping, then measures SarnReverb from its
 * output. The first three tests need no audio: they call an update method, or none, and read the
 * getters. The others prepare a SarnReverb at 48 kHz and drive it with stepPair, which overwrites
 * its four arguments, two successive samples for each side, with the output. Decay and damping are
 * set after prepare and before the first step wherever a test sets them.
 */
#include "dsp/ConcertHall.h"
#include "dsp/SarnReverb.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
using quillmere::ConcertHall;

TEST (ConcertHallTest, DecayGainsFollowTheModeTable)
{
    // High and low gains follow from one another: eight times the reverberation time takes the
    // eighth root, so 0.3798718 in mode 0 (2 s) becomes 0.88604 in mode 5 (16 s). The low band
    // lasts 1.5 times as long, hence 0.3798718^(1/1.5) = 0.52452.
    const struct { int mode; float high, low; } cases[] {
        { 0, 0.3798718f, 0.5245152f }, { 1, 0.6163360f, 0.7242331f }, { 2, 0.7242324f, 0.8064646f },
        { 3, 0.7850696f, 0.8510181f }, { 4, 0.8510177f, 0.8980332f }, { 5, 0.8860409f, 0.9225060f },
        { -2, 0.3798718f, 0.5245152f }, { 17, 0.8860409f, 0.9225060f },   // limited to the table's ends
    };
    ConcertHall hall;
    for (const auto& c : cases)
    {
        hall.updateDecay (c.mode, SarnReverb::tankStepsPerSecond);
        EXPECT_NEAR (hall.getGainHigh(), c.high, 2.0e-6f) << "mode " << c.mode;
        EXPECT_NEAR (hall.getGainLow(), c.low, 2.0e-6f) << "mode " << c.mode;
    }
}

TEST (ConcertHallTest, DampingSetsTheShelf)
{
    // The gain falls by 0.216 dB per unit of damp, limited to 0..100. With a1 as added feedback,
    // each row passes DC unchanged: at 50, (0.657298 + 0.379511) / (1 + 0.036809) = 1. At Nyquist,
    // (b0 - b1) / (1 + a1) = 0.2884, which is -10.8 dB.
    const struct { float damp; float cutoffHz, gainDb, b0, b1, a1; } cases[] {
        { 0.0f, 16642.0f, 0.0f, 1.0f, 0.370766f, -0.370766f },
        { 50.0f, 8223.0f, -10.8f, 0.657298f, 0.379511f, -0.036809f },
        { 100.0f, 2508.0f, -21.6f, 0.309804f, 0.184571f, 0.505625f },
        { -30.0f, 16642.0f, 0.0f, 1.0f, 0.370766f, -0.370766f },
        { 250.0f, 2508.0f, -21.6f, 0.309804f, 0.184571f, 0.505625f },
    };
    ConcertHall hall;
    for (const auto& c : cases)
    {
        hall.updateDamping (c.damp, SarnReverb::tunedHostRate);
        const auto shelf = hall.getShelfCoefficients();
        EXPECT_NEAR (hall.getDampCutoffHz(), c.cutoffHz, 1.0f) << c.damp;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (hall.getDampGain()), c.gainDb, 1.0e-3f) << c.damp;
        EXPECT_NEAR (shelf[0], c.b0, 2.0e-6f) << c.damp;
        EXPECT_NEAR (shelf[1], c.b1, 2.0e-6f) << c.damp;
        EXPECT_NEAR (shelf[2], c.a1, 2.0e-6f) << c.damp;
    }
}

TEST (ConcertHallTest, StartsAtFourSecondsAndASixKilohertzShelf)
{
    // No update is called, so these are the constructor's own values. They are not a table row:
    // the high gain is 7e-6 below that of mode 1, and -24 dB lies below the -21.6 dB that full
    // damping reaches.
    const ConcertHall hall;
    EXPECT_FLOAT_EQ (hall.getGainHigh(), 0.61632884f);
    EXPECT_FLOAT_EQ (hall.getGainLow(), 0.72422749f);
    EXPECT_FLOAT_EQ (hall.getDampCutoffHz(), 6000.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (hall.getDampGain()), -24.0f, 1.0e-4f);
    const auto shelf = hall.getShelfCoefficients();
    EXPECT_FLOAT_EQ (shelf[0], 0.47524056f);
    EXPECT_FLOAT_EQ (shelf[1], 0.40456077f);
    EXPECT_FLOAT_EQ (shelf[2], 0.1201987f);
}

// Runs an impulse (left, right or both) and returns the step at which each
// output first leaves exact zero.
std::pair<int, int> firstSoundingSteps (bool left, bool right)
{
    SarnReverb hall;
    hall.prepare (48000.0);
    hall.updateDecay (2);
    hall.updateDamping (50.0f);
    // -1 stands for an output that stayed silent for all 20000 steps; it fails the lower bounds in
    // the test below.
    int firstL = -1, firstR = -1;
    for (int step = 0; step < 20000 && (firstL < 0 || firstR < 0); ++step)
    {
        float l0 = (step == 0 && left) ? 1.0f : 0.0f, l1 = 0.0f;
        float r0 = (step == 0 && right) ? 1.0f : 0.0f, r1 = 0.0f;
        hall.stepPair (l0, l1, r0, r1);
        if (firstL < 0 && (l0 != 0.0f || l1 != 0.0f))
            firstL = step;
        if (firstR < 0 && (r0 != 0.0f || r1 != 0.0f))
            firstR = step;
    }
    return { firstL, firstR };
}

TEST (ConcertHallTest, AnImpulseWaitsForTheInputDelayAndReachesItsOwnSideFirst)
{
    const auto [leftFromLeft, rightFromLeft] = firstSoundingSteps (true, false);
    // A step is two samples, so 480 steps are 20 ms at 48 kHz and 1200 are 50 ms.
    EXPECT_GE (leftFromLeft, 480);
    EXPECT_LT (leftFromLeft, 1200);
    EXPECT_GT (rightFromLeft, leftFromLeft);

    const auto [leftFromRight, rightFromRight] = firstSoundingSteps (false, true);
    EXPECT_GE (rightFromRight, 480);
    EXPECT_GT (leftFromRight, rightFromRight);
}

TEST (ConcertHallTest, SilenceIntoAResetCoreGivesExactZeros)
{
    SarnReverb hall;
    hall.prepare (48000.0);
    float l0 = 0.3f, l1 = -0.2f, r0 = 0.1f, r1 = 0.5f;
    // Only the first step gets the values above; each later one is fed the previous output.
    for (int step = 0; step < 5000; ++step)
        hall.stepPair (l0, l1, r0, r1);
    hall.reset();

    // More than two loops of 13452 steps, so a remnant anywhere in the loop has time to come out.
    for (int step = 0; step < 30000; ++step)
    {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        hall.stepPair (a, b, c, d);
        ASSERT_TRUE (a == 0.0f && b == 0.0f && c == 0.0f && d == 0.0f) << "step " << step;
    }
}

// Reverberation time from the backward-integrated energy of one band of the
// left impulse response, extrapolated from its -5 to -25 dB stretch.
double measuredT60 (int mode, bool lowBand, double seconds)
{
    constexpr double rate = 48000.0;
    SarnReverb hall;
    hall.prepare (48000.0);
    hall.updateDecay (mode);
    hall.updateDamping (0.0f);   // a flat shelf: the bands decay by their gains alone

    // Two filters in series steepen the band; they share coefficients but each keeps its own
    // state, so samples must pass in time order, l0 before l1.
    juce::dsp::IIR::Filter<float> band1, band2;
    const auto coefficients = lowBand ? juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 120.0f)
                                      : juce::dsp::IIR::Coefficients<float>::makeBandPass (rate, 2000.0f, 0.7f);
    band1.coefficients = band2.coefficients = coefficients;

    const int steps = (int) (seconds * rate / 2);
    std::vector<double> energy ((size_t) steps * 2);
    for (int step = 0; step < steps; ++step)
    {
        float l0 = step == 0 ? 1.0f : 0.0f, l1 = 0.0f, r0 = l0, r1 = 0.0f;
        hall.stepPair (l0, l1, r0, r1);
        const float a = band2.processSample (band1.processSample (l0));
        const float b = band2.processSample (band1.processSample (l1));
        energy[(size_t) step * 2] = (double) a * a;
        energy[(size_t) step * 2 + 1] = (double) b * b;
    }

    std::vector<double> decay (energy.size());
    double sum = 0.0;
    for (size_t i = energy.size(); i-- > 0;)
        decay[i] = (sum += energy[i]);

    const auto timeAtDb = [&] (double db) {
        // Energy, not amplitude, hence db / 10. The sum never rises with time, so the first value
        // under the threshold marks the crossing.
        const double threshold = decay[0] * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < decay.size(); ++i)
            if (decay[i] < threshold)
                return (double) i / rate;
        return seconds;
    };
    // A 20 dB fall times three gives 60 dB: crossings at 0.2 s and 0.9 s would read as 2.1 s.
    return (timeAtDb (-25.0) - timeAtDb (-5.0)) * 3.0;
}

// The gains assume a loop of 13452 steps; the nested all-passes hold energy back
// and lengthen the effective loop by about a quarter, so the measured times run
// up to 35 % over the nominal ones while keeping their proportions.
TEST (ConcertHallTest, ReverberationTimeFollowsTheModeAndTheLowBandDecaysSlower)
{
    // Each run outlasts 1.35 times its nominal time (24 s against 21.6 s), as cutting the tail
    // short would bend the summed decay downwards.
    const double extremeShort = measuredT60 (0, false, 4.0), extremeShortLow = measuredT60 (0, true, 5.0);
    const double extremeLong = measuredT60 (5, false, 24.0), extremeLongLow = measuredT60 (5, true, 34.0);

    const struct { const char* what; double measured, nominal; } cases[] {
        { "Short, upper band", extremeShort, 2.0 },
        { "Short, low band", extremeShortLow, 3.0 },
        { "Extra Long, upper band", extremeLong, 16.0 },
        { "Extra Long, low band", extremeLongLow, 24.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_GE (c.measured, c.nominal) << c.what;
        EXPECT_LE (c.measured, c.nominal * 1.35) << c.what;
    }
    EXPECT_NEAR (extremeLong / extremeShort, 8.0, 0.6);
    EXPECT_NEAR (extremeLongLow / extremeLong, 1.5, 0.15);
}
} // namespace
