/*
 * Checks the preset survey from the bottom up: the sound measures on signals whose figures can be
 * worked out by hand, then the programmes fed to the presets, then the report's judgements on
 * made-up results, and last the whole tool on four presets. Each layer relies on the one before,
 * so a failure in the measures should be settled first. The helpers build signals at one shared
 * sample rate, and noise comes from fixed seeds, so every run sees the same samples.
 */
#include "PresetSurvey.h"
#include "SoundMeasures.h"
#include "SurveyInput.h"
#include "SurveyReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The programmes from SurveyInput are measured at this rate as well, not only the signals built
// here.
constexpr double rate = 48000.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

std::vector<float> sine (double hz, double seconds, double amplitude = 1.0)
{
    std::vector<float> s ((size_t) (seconds * rate));
    // The phase is computed from the sample index instead of being summed up, so no rounding error
    // builds up over long tones.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (amplitude * std::sin (twoPi * hz * (double) i / rate));
    return s;
}

// Uniform values from -1 up to but not including 1. Equal seeds give identical signals and
// different seeds unrelated ones, which the width test uses for its two channels.
std::vector<float> noise (double seconds, int seed = 7)
{
    juce::Random random (seed);
    std::vector<float> s ((size_t) (seconds * rate));
    for (auto& x : s)
        x = random.nextFloat() * 2.0f - 1.0f;
    return s;
}

// Takes a by value and changes that copy. The result has the length of a, so b must be at least as
// long.
std::vector<float> plus (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

// The buffer is sized from the left channel alone, so both channels must have the same length.
juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

// Averages over the whole signal. Tests that look for narrow or low peaks pass 15 as the order
// instead of the default.
std::vector<double> spectrumOf (const std::vector<float>& s, int order = 13)
{
    return SoundMeasures::averagePowerSpectrum (s, 0, (int) s.size(), order);
}

// A second-order section from JUCE's designs, run in double precision.
std::vector<float> filtered (const std::vector<float>& s, const juce::IIRCoefficients& c)
{
    // A new filter for each call starts with cleared state, so no case hears the end of the one
    // before.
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
    // Channel powers add up: a second equal channel brings 10 * log10 (2) = 3.01 dB, which lifts
    // -3.01 to 0.
    EXPECT_NEAR (SoundMeasures::loudnessLufs (stereo (tone, tone), 0, n, rate), 0.0, 0.05);
    // The K-weighting's low cut: 30 Hz reads well below 1 kHz at the same level.
    const auto low = sine (30.0, 2.0);
    // Without the weighting this pair would read about 0 like the one above, so the bound asks for
    // at least 3 dB of cut at 30 Hz.
    EXPECT_LT (SoundMeasures::loudnessLufs (stereo (low, low), 0, n, rate), -3.0);
}

TEST (SoundMeasuresTest, SpectralFiguresFollowWhereThePowerIs)
{
    struct Case
    {
        std::vector<float> signal;
        double centroidHz, shareAbove3k;
    };
    // The centroid is the mean frequency weighted by power. Two equal sines land midway, (500 +
    // 2000) / 2 = 1250 and (1000 + 5000) / 2 = 3000, and in the last pair one of the two lies
    // above 3 kHz, which makes the share 0.5.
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
    // Unrelated channels put equal power into sum and difference, which is 0 dB but for chance
    // correlation, hence the tolerance of 0.2. With one channel silent, sum and difference have
    // the same size at every sample, so 0.01 is enough.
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
        // The gain is 10^(-3 t / t60), which at t = t60 has reached 0.001, or -60 dB. The slowest
        // case, 5 s, still falls by 96 dB within the 8 s of noise.
        for (size_t i = 0; i < tail.size(); ++i)
            tail[i] *= (float) std::pow (10.0, -3.0 * (double) i / rate / t60);
        const auto levels = SoundMeasures::frameLevelsDb (tail, frame);
        // Levels come once per 960 samples, so rate / frame tells the measure that there are 50 of
        // them per second.
        EXPECT_NEAR (SoundMeasures::decaySeconds (levels, rate / frame, 0.0), t60, 0.05 * t60);
    }
    const auto held = SoundMeasures::frameLevelsDb (noise (8.0), frame);
    // Steady noise must give the notDecaying marker itself, not some very long time, because the
    // survey compares against it exactly.
    EXPECT_EQ (SoundMeasures::decaySeconds (held, rate / frame, 0.0), SoundMeasures::notDecaying);
}

TEST (SoundMeasuresTest, ModulationIsTheSwingAgainstTheHeldSound)
{
    constexpr int frame = 960;
    // Drum-like bursts twice a second, the same in both: only the 0.7 Hz swell of +-3 dB differs.
    auto held = noise (14.0);
    // Each burst starts at full level and falls with a time constant of 0.1 s until the next one
    // 0.5 s later.
    for (size_t i = 0; i < held.size(); ++i)
        held[i] *= (float) std::exp (-std::fmod ((double) i / rate, 0.5) / 0.1);
    auto moving = held;
    for (size_t i = 0; i < moving.size(); ++i)
        moving[i] *= (float) std::pow (10.0, 3.0 / 20.0 * std::sin (twoPi * 0.7 * (double) i / rate));

    // The held sound is the reference: the bursts are in both level series and cancel, leaving the
    // swell. Taken alone, the moving sound would show the much deeper swing of the bursts.
    const auto m = SoundMeasures::modulation (SoundMeasures::frameLevelsDb (moving, frame),
                                              SoundMeasures::frameLevelsDb (held, frame), rate / frame);
    EXPECT_NEAR (m.rateHz, 0.7, 0.05);
    // A sine spends much of its time near its extremes, so its 90th percentile sits at sin (0.4
    // pi) = 0.951 of the peak. The full swing of 6 dB therefore reads as about 5.7 dB.
    EXPECT_NEAR (m.depthDb, 6.0 * std::sin (0.4 * juce::MathConstants<double>::pi), 0.6);   // 10th to 90th percentile of a sine

    const auto still = SoundMeasures::modulation (SoundMeasures::frameLevelsDb (held, frame),
                                                  SoundMeasures::frameLevelsDb (held, frame), rate / frame);
    EXPECT_EQ (still.depthDb, 0.0);
}

TEST (SoundMeasuresTest, ResonantPeakOfATransfer)
{
    const auto input = noise (6.0);
    // Dividing by the spectrum of the very same noise takes its random ripple out, so what remains
    // is the filter's response.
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

TEST (SurveyInputTest, EveryProgrammeIsAtTheSurveysLoudnessAndTheSameEachTime)
{
    for (int k = 0; k < SurveyInput::programmeCount; ++k)
    {
        const auto programme = (SurveyInput::Programme) k;
        const auto sound = SurveyInput::make (programme);
        // Only this opening stretch is brought to the survey's loudness. The sound may run on
        // after it, so measuring its full length could give another figure.
        const int measured = SurveyInput::musicSamples();
        ASSERT_GE (sound.getNumSamples(), measured) << SurveyInput::nameOf (programme);
        EXPECT_NEAR (SoundMeasures::loudnessLufs (sound, 0, measured, rate), SurveyInput::loudnessLufs, 0.01) << SurveyInput::nameOf (programme);
        EXPECT_LT (SoundMeasures::widthDb (sound), -100.0) << SurveyInput::nameOf (programme);

        const auto again = SurveyInput::make (programme);
        bool same = again.getNumSamples() == sound.getNumSamples();
        // The test on same comes first, so sounds of different length are never read past their
        // end. Comparing channel 0 is enough, as the width check above has shown both channels to
        // be alike.
        for (int i = 0; same && i < sound.getNumSamples(); ++i)
            same = again.getSample (0, i) == sound.getSample (0, i);
        EXPECT_TRUE (same) << SurveyInput::nameOf (programme);
    }
}

// Power in the third of an octave around a frequency.
double bandPower (const std::vector<double>& power, double centreHz)
{
    // The spectrum runs from 0 to half the rate inclusive, so size - 1 bins span 24 kHz. The edge
    // factor is a sixth of an octave, 1.122, which makes the band around 150 Hz reach from about
    // 134 to 168 Hz.
    const double binHz = rate / (2.0 * (double) (power.size() - 1)), edge = std::pow (2.0, 1.0 / 6.0);
    double sum = 0.0;
    // The lower edge is included and the upper one is not, so touching bands share no bin. The
    // loop does not test the size of power, so centreHz * edge must stay below half the rate.
    for (auto bin = (size_t) std::ceil (centreHz / edge / binHz); (double) bin * binHz < centreHz * edge; ++bin)
        sum += power[bin];
    return sum;
}

TEST (SurveyInputTest, ProgrammesHoldWhatTheirNamesSay)
{
    const auto spectrumOfProgramme = [] (SurveyInput::Programme programme) {
        return spectrumOf (SoundMeasures::midOf (SurveyInput::make (programme)), 15);
    };
    const auto pink = spectrumOfProgramme (SurveyInput::pinkNoise);

    // Notes at each of the waves resonator's registers and up to 2 kHz, none far weaker than the strongest.
    const auto notes = spectrumOfProgramme (SurveyInput::notes);
    const double registersAndAbove[] { 50.0, 150.0, 350.0, 600.0, 1000.0, 2000.0 };
    double strongest = 0.0;
    for (const double hz : registersAndAbove)
        strongest = std::max (strongest, bandPower (notes, hz));
    // The strongest band reads 0 dB against itself; every other one may lie at most 10 dB below
    // it.
    for (const double hz : registersAndAbove)
        EXPECT_GT (10.0 * std::log10 (bandPower (notes, hz) / strongest), -10.0) << hz << " Hz";

    // Pitch shows as narrow peaks above the spectrum's surroundings; pink noise
    // and the noise drums have none, the notes are nothing else.
    const auto white = spectrumOf (noise (10.0), 15);
    EXPECT_LT (SoundMeasures::resonantPeakDb (pink, white, rate), 4.5);
    EXPECT_LT (SoundMeasures::resonantPeakDb (spectrumOfProgramme (SurveyInput::drums), white, rate), 4.5);
    EXPECT_GT (SoundMeasures::resonantPeakDb (notes, white, rate), 7.0);

    // Pink: the same power in every octave.
    EXPECT_NEAR (10.0 * std::log10 (bandPower (pink, 2400.0) / bandPower (pink, 150.0)), 0.0, 1.5);

    // Speech: about four syllables a second, each rising out of a near
    // silence, voiced in the voice's band, with some hiss.
    const auto speech = SoundMeasures::midOf (SurveyInput::make (SurveyInput::speech));
    const auto frames = SoundMeasures::frameLevelsDb (speech, 960);
    // Measured from the loudest frame, so the count of syllables does not depend on the overall
    // level.
    const double threshold = *std::max_element (frames.begin(), frames.end()) - 20.0;
    int onsets = 0;
    // Counts upward crossings only: a syllable that stays above the threshold for many frames adds
    // one. Starting at frame 1 leaves out a sound that is already loud at frame 0.
    for (size_t f = 1; f < frames.size(); ++f)
        onsets += frames[f - 1] < threshold && frames[f] >= threshold;
    EXPECT_NEAR (onsets / SurveyInput::musicSeconds, 4.1, 0.5);
    const auto speechPower = spectrumOf (speech);
    EXPECT_GT (SoundMeasures::centroidHz (speechPower, rate), 300.0);
    EXPECT_LT (SoundMeasures::centroidHz (speechPower, rate), 1500.0);
    EXPECT_GT (SoundMeasures::shareAbove (speechPower, rate, 3000.0), 0.005);
}

TEST (SurveyReportTest, NamesAreJudgedOnTheirWordGroups)
{
    // Joins the group names in the order promisesOf returns them, so the expected strings fix that
    // order as well.
    const auto groupsOf = [] (const char* name) {
        std::string joined;
        for (const auto* p : SurveyReport::promisesOf (name))
            joined += std::string (joined.empty() ? "" : " ") + p->group;
        return joined;
    };
    EXPECT_EQ (groupsOf ("Deep Trench"), "dark");
    // A group is listed once, however many words of the name point to it.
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
    // Each pair brackets a tolerance from both sides. The centroid is compared as a ratio: 0.09
    // octave above 200 Hz, about 213 Hz, still matches, and 0.12 octave, about 217 Hz, does not.
    // The tail at -20 dB may move by 1.5 dB but not by 2.5.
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
        // Starting again from a keeps the other features equal, so one feature out of tolerance is
        // shown to be enough to tell two presets apart.
        auto b = a;
        b.*c.feature = c.within;
        EXPECT_TRUE (SurveyReport::nearDuplicates (a, b)) << c.what;
        b.*c.feature = c.beyond;
        EXPECT_FALSE (SurveyReport::nearDuplicates (a, b)) << c.what;
    }
}

TEST (SurveyReportTest, LevelsAreJudgedAgainstTheCataloguesMedianOnEveryProgramme)
{
    struct Case
    {
        int number;
        SurveyInput::Programme programme;
        double fromMedianDb;
        bool missed;
    };
    // The limit lies between 5.9 and 6.5 dB and holds in both directions, for too loud as for too
    // quiet.
    const Case cases[] {
        { 7, SurveyInput::speech, 6.5, true },     { 8, SurveyInput::notes, -6.5, true },
        { 9, SurveyInput::drums, 5.9, false },     { 10, SurveyInput::pinkNoise, -5.9, false },
        { 11, SurveyInput::music, 7.0, true },
        { 1, SurveyInput::music, -20.0, false },   { 5, SurveyInput::notes, 15.0, false },   // given whole
        { 250, SurveyInput::speech, 9.0, false },
    };
    std::vector<SurveyedPreset> presets;
    // Runs from 0 to 250 so that a preset's position equals its number, which the lookup by
    // c.number further down relies on.
    for (int n = 0; n <= 250; ++n)
    {
        SurveyedPreset p { n, "Preset " + juce::String (n), {} };
        // Every programme at its own median: the judged offsets are what the cases add.
        for (int k = 0; k < SurveyInput::programmeCount; ++k)
            p.sound.loudnessDb[(size_t) k] = -3.0 * k;
        presets.push_back (p);
    }
    // At most two of the 251 presets are shifted on any one programme, so the medians stay where
    // they were and the offsets are judged as written.
    for (const auto& c : cases)
        presets[(size_t) c.number].sound.loudnessDb[c.programme] += c.fromMedianDb;

    const SurveyReport report (presets);
    // rfind with position 0 can match only at the start, so this picks the goal whose description
    // begins with "loudness".
    const auto levels = std::find_if (report.goals().begin(), report.goals().end(),
                                      [] (const SurveyReport::Goal& g) { return g.description.rfind ("loudness", 0) == 0; });
    ASSERT_NE (levels, report.goals().end());
    EXPECT_FALSE (levels->met);
    for (const auto& c : cases)
    {
        const auto label = juce::String (c.number).paddedLeft ('0', 3) + " Preset " + juce::String (c.number);
        // A miss has to name both the preset and the programme it failed on. The space after the
        // label keeps the name from matching as the beginning of a longer one.
        const bool listed = std::any_of (levels->misses.begin(), levels->misses.end(), [&] (const std::string& miss) {
            return juce::String (miss).startsWith (label + " ") && juce::String (miss).endsWith (SurveyInput::nameOf (c.programme));
        });
        EXPECT_EQ (listed, c.missed) << c.number;
    }
    // Presets 7, 8 and 11 and no others: the loop above looks only at the listed cases, so this is
    // what catches a miss on any of the rest.
    EXPECT_EQ (levels->misses.size(), 3u);
}

// The tool itself on a few presets whose characters are not in doubt.
TEST (PresetSurveyTest, TellsPresetsApartAsAListenerWould)
{
    // Number 0 is the default sound and the others count from 1, so 5 is the preset the manager
    // holds at index 4. Results are read by position, in the order asked for.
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
    // A factor of two asks for a gap of more than an octave, far beyond the tenth or so at which
    // two centroids still count as alike.
    EXPECT_GT (surfaceShimmer.centroidHz, 2.0 * deepTrench.centroidHz);
    EXPECT_GT (deepTrench.decaySeconds, 2.0 * surfaceShimmer.decaySeconds);
    EXPECT_EQ (morveksLair.decaySeconds, SoundMeasures::notDecaying);
    EXPECT_GT (morveksLair.loudnessDb[SurveyInput::music], defaultSound.loudnessDb[SurveyInput::music] + 6.0);

    // The same preset surveyed again reads the same: the random LFO is seeded.
    const auto again = PresetSurvey().survey ({ { 5, {} } }, 1);
    // Compared exactly, without tolerance. This run has one preset and another second argument, so
    // neither the neighbours in a survey nor that argument may influence a result.
    EXPECT_EQ (again[0].sound.modulationDepthDb, morveksLair.modulationDepthDb);
    EXPECT_EQ (again[0].sound.loudnessDb, morveksLair.loudnessDb);
}
} // namespace
