#include "PresetSurvey.h"
#include "SoundMeasures.h"
#include "SurveyReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

std::vector<float> sine (double hz, double seconds, double amplitude = 1.0)
{
    std::vector<float> s ((size_t) (seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (amplitude * std::sin (twoPi * hz * (double) i / rate));
    return s;
}

std::vector<float> noise (double seconds, int seed = 7)
{
    juce::Random random (seed);
    std::vector<float> s ((size_t) (seconds * rate));
    for (auto& x : s)
        x = random.nextFloat() * 2.0f - 1.0f;
    return s;
}

std::vector<float> plus (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

std::vector<double> spectrumOf (const std::vector<float>& s, int order = 13)
{
    return SoundMeasures::averagePowerSpectrum (s, 0, (int) s.size(), order);
}

// A second-order section from JUCE's designs, run in double precision.
std::vector<float> filtered (const std::vector<float>& s, const juce::IIRCoefficients& c)
{
    juce::IIRFilter filter;
    filter.setCoefficients (c);
    std::vector<float> out (s);
    filter.processSamples (out.data(), (int) out.size());
    return out;
}

TEST (SoundMeasuresTest, LoudnessReadsTheStandardsReferenceTone)
{
    // BS.1770: a full-scale 997 Hz sine in one channel reads -3.01 LUFS.
    const auto tone = sine (997.0, 2.0), silence = std::vector<float> (tone.size(), 0.0f);
    const int n = (int) tone.size();
    EXPECT_NEAR (SoundMeasures::loudnessLufs (stereo (tone, silence), 0, n, rate), -3.01, 0.05);
    EXPECT_NEAR (SoundMeasures::loudnessLufs (stereo (tone, tone), 0, n, rate), 0.0, 0.05);
    // The K-weighting's low cut: 30 Hz reads well below 1 kHz at the same level.
    const auto low = sine (30.0, 2.0);
    EXPECT_LT (SoundMeasures::loudnessLufs (stereo (low, low), 0, n, rate), -3.0);
}

TEST (SoundMeasuresTest, SpectralFiguresFollowWhereThePowerIs)
{
    struct Case
    {
        std::vector<float> signal;
        double centroidHz, shareAbove3k;
    };
    const Case cases[] {
        { sine (1000.0, 1.0), 1000.0, 0.0 },
        { plus (sine (500.0, 1.0), sine (2000.0, 1.0)), 1250.0, 0.0 },
        { plus (sine (1000.0, 1.0), sine (5000.0, 1.0)), 3000.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        const auto power = spectrumOf (c.signal);
        EXPECT_NEAR (SoundMeasures::centroidHz (power, rate), c.centroidHz, 0.02 * c.centroidHz);
        EXPECT_NEAR (SoundMeasures::shareAbove (power, rate, 3000.0), c.shareAbove3k, 0.01);
    }
}

TEST (SoundMeasuresTest, WidthIsTheSideAgainstTheMid)
{
    const auto a = noise (1.0, 1), b = noise (1.0, 2);
    auto inverted = a;
    for (auto& x : inverted)
        x = -x;
    EXPECT_LT (SoundMeasures::widthDb (stereo (a, a)), -100.0);               // mono
    EXPECT_NEAR (SoundMeasures::widthDb (stereo (a, b)), 0.0, 0.2);          // unrelated channels
    EXPECT_NEAR (SoundMeasures::widthDb (stereo (a, std::vector<float> (a.size(), 0.0f))), 0.0, 0.01);
    EXPECT_GT (SoundMeasures::widthDb (stereo (a, inverted)), 100.0);
}

TEST (SoundMeasuresTest, DecayTimeOfAnExponentialTail)
{
    constexpr int frame = 960;   // 20 ms
    for (const double t60 : { 0.8, 2.0, 5.0 })
    {
        auto tail = noise (8.0);
        for (size_t i = 0; i < tail.size(); ++i)
            tail[i] *= (float) std::pow (10.0, -3.0 * (double) i / rate / t60);
        const auto levels = SoundMeasures::frameLevelsDb (tail, frame);
        EXPECT_NEAR (SoundMeasures::decaySeconds (levels, rate / frame, 0.0), t60, 0.05 * t60);
    }
    const auto held = SoundMeasures::frameLevelsDb (noise (8.0), frame);
    EXPECT_EQ (SoundMeasures::decaySeconds (held, rate / frame, 0.0), SoundMeasures::notDecaying);
}

TEST (SoundMeasuresTest, ModulationIsTheSwingAgainstTheHeldSound)
{
    constexpr int frame = 960;
    // Drum-like bursts twice a second, the same in both: only the 0.7 Hz swell of +-3 dB differs.
    auto held = noise (14.0);
    for (size_t i = 0; i < held.size(); ++i)
        held[i] *= (float) std::exp (-std::fmod ((double) i / rate, 0.5) / 0.1);
    auto moving = held;
    for (size_t i = 0; i < moving.size(); ++i)
        moving[i] *= (float) std::pow (10.0, 3.0 / 20.0 * std::sin (twoPi * 0.7 * (double) i / rate));

    const auto m = SoundMeasures::modulation (SoundMeasures::frameLevelsDb (moving, frame),
                                              SoundMeasures::frameLevelsDb (held, frame), rate / frame);
    EXPECT_NEAR (m.rateHz, 0.7, 0.05);
    EXPECT_NEAR (m.depthDb, 6.0 * std::sin (0.4 * juce::MathConstants<double>::pi), 0.6);   // 10th to 90th percentile of a sine

    const auto still = SoundMeasures::modulation (SoundMeasures::frameLevelsDb (held, frame),
                                                  SoundMeasures::frameLevelsDb (held, frame), rate / frame);
    EXPECT_EQ (still.depthDb, 0.0);
}

TEST (SoundMeasuresTest, ResonantPeakOfATransfer)
{
    const auto input = noise (6.0);
    const auto inputPower = spectrumOf (input, 15);
    struct Case
    {
        const char* what;
        juce::IIRCoefficients filter;
        double low, high;
    };
    // A peak is read against its surroundings, so a broad one reads below its gain.
    const Case cases[] {
        { "plain low-pass", juce::IIRCoefficients::makeLowPass (rate, 1000.0, 0.7071), -0.5, 1.0 },
        { "+6 dB bell at 500 Hz", juce::IIRCoefficients::makePeakFilter (rate, 500.0, 2.0, 2.0f), 2.5, 6.0 },
        { "+12 dB bell at 500 Hz", juce::IIRCoefficients::makePeakFilter (rate, 500.0, 2.0, 4.0f), 7.0, 12.0 },
        { "resonant low-pass, Q 4", juce::IIRCoefficients::makeLowPass (rate, 200.0, 4.0), 6.0, 12.0 },
        { "+12 dB bell at 50 Hz", juce::IIRCoefficients::makePeakFilter (rate, 50.0, 2.0, 4.0f), 7.0, 12.0 },
    };
    for (const auto& c : cases)
    {
        const double peak = SoundMeasures::resonantPeakDb (spectrumOf (filtered (input, c.filter), 15), inputPower, rate);
        EXPECT_GE (peak, c.low) << c.what;
        EXPECT_LE (peak, c.high) << c.what;
    }
}

TEST (SurveyReportTest, NamesAreJudgedOnTheirWordGroups)
{
    const auto groupsOf = [] (const char* name) {
        std::string joined;
        for (const auto* p : SurveyReport::promisesOf (name))
            joined += std::string (joined.empty() ? "" : " ") + p->group;
        return joined;
    };
    EXPECT_EQ (groupsOf ("Deep Trench"), "dark");
    EXPECT_EQ (groupsOf ("Echoing Echo"), "big distant");
    EXPECT_EQ (groupsOf ("Whale Song"), "ringing");
    EXPECT_EQ (groupsOf ("Morvek's Lair"), "");
    // Opposite promises in one name cancel each other, and only each other.
    EXPECT_EQ (groupsOf ("Restless Lullaby"), "");
    EXPECT_EQ (groupsOf ("Boundless Crypt"), "");
    EXPECT_EQ (groupsOf ("Shallow Crypt"), "bright small");
    EXPECT_EQ (groupsOf ("Cold Hymn"), "bright ringing");
}

TEST (SurveyReportTest, NearDuplicatesDifferInNoFeatureBeyondItsTolerance)
{
    PresetSound a;
    a.centroidHz = 200, a.decaySeconds = 10, a.tailDb = -20, a.widthDb = -8, a.modulationDepthDb = 6,
    a.modulationRateHz = 0.4, a.resonanceDb = 5;
    EXPECT_TRUE (SurveyReport::nearDuplicates (a, a));

    struct Case
    {
        const char* what;
        double PresetSound::* feature;
        double within, beyond;
    };
    const Case cases[] {
        { "centroid", &PresetSound::centroidHz, 200 * std::pow (2.0, 0.09), 200 * std::pow (2.0, 0.12) },
        { "decay", &PresetSound::decaySeconds, 11.5, 12.0 },
        { "tail", &PresetSound::tailDb, -18.5, -17.5 },
        { "width", &PresetSound::widthDb, -6.5, -5.5 },
        { "motion depth", &PresetSound::modulationDepthDb, 7.5, 8.5 },
        { "motion rate", &PresetSound::modulationRateHz, 0.55, 0.6 },
        { "resonance", &PresetSound::resonanceDb, 6.5, 7.5 },
    };
    for (const auto& c : cases)
    {
        auto b = a;
        b.*c.feature = c.within;
        EXPECT_TRUE (SurveyReport::nearDuplicates (a, b)) << c.what;
        b.*c.feature = c.beyond;
        EXPECT_FALSE (SurveyReport::nearDuplicates (a, b)) << c.what;
    }
}

// The tool itself on a few presets whose characters are not in doubt.
TEST (PresetSurveyTest, TellsPresetsApartAsAListenerWould)
{
    const auto surveyed = PresetSurvey().survey ({ { 0, {} }, { 3, {} }, { 5, {} }, { 10, {} } }, 2);
    ASSERT_EQ (surveyed.size(), 4u);
    const auto& defaultSound = surveyed[0].sound;
    const auto& deepTrench = surveyed[1].sound;
    const auto& morveksLair = surveyed[2].sound;
    const auto& surfaceShimmer = surveyed[3].sound;
    EXPECT_EQ (surveyed[2].name, "Morvek's Lair");

    for (const auto& p : surveyed)
    {
        EXPECT_TRUE (p.sound.finite) << p.name;
        EXPECT_LT (p.sound.peakDbfs, 0.0) << p.name;
        EXPECT_EQ (p.sound.selfOscillating, p.number == 5) << p.name;
    }
    EXPECT_GT (surfaceShimmer.centroidHz, 2.0 * deepTrench.centroidHz);
    EXPECT_GT (deepTrench.decaySeconds, 2.0 * surfaceShimmer.decaySeconds);
    EXPECT_EQ (morveksLair.decaySeconds, SoundMeasures::notDecaying);
    EXPECT_GT (morveksLair.loudnessDb, defaultSound.loudnessDb + 6.0);

    // The same preset surveyed again reads the same: the random LFO is seeded.
    const auto again = PresetSurvey().survey ({ { 5, {} } }, 1);
    EXPECT_EQ (again[0].sound.modulationDepthDb, morveksLair.modulationDepthDb);
    EXPECT_EQ (again[0].sound.loudnessDb, morveksLair.loudnessDb);
}
} // namespace
