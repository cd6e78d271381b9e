// A project must sound the same at whatever rate the host runs it: the room's
// decay and colour, and the default sound on pink noise, against 48 kHz.
#include "EngineFixture.h"
#include "HallAlone.h"
#include "OctaveBands.h"
#include "SpectrumProbe.h"

#include <malloc.h>

#include <cmath>
#include <map>
#include <random>

namespace
{
constexpr double referenceRate = 48000.0;
constexpr int blockSize = 512;

using octave_bands::Stereo;
using Sound = std::vector<std::pair<const char*, float>>;   // parameter values by ID

class PreparedProcessor
{
public:
    PreparedProcessor (double rate, const Sound& sound)
    {
        for (const auto& [id, value] : sound)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    void process (float* left, float* right, int length)
    {
        float* channels[] { left, right };
        juce::AudioBuffer<float> block (channels, 2, length);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    // Runs the frames [start, start + length) of the input, appending the output.
    void process (const Stereo& input, size_t start, int length, Stereo& output)
    {
        juce::AudioBuffer<float> block (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                block.setSample (ch, i, start + (size_t) i < input[(size_t) ch].size() ? (float) input[(size_t) ch][start + (size_t) i] : 0.0f);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                output[(size_t) ch].push_back (block.getSample (ch, i));
    }

private:
    QMMorvekUnderwaterEffectAudioProcessor processor;
};

Stereo throughProcessor (double rate, const Sound& sound, const Stereo& input)
{
    PreparedProcessor prepared (rate, sound);
    Stereo output (2);
    for (size_t start = 0; start < input[0].size(); start += blockSize)
        prepared.process (input, start, (int) std::min<size_t> (blockSize, input[0].size() - start), output);
    return output;
}

std::vector<double> octaveCentres (double lowestHz, double highestHz)
{
    std::vector<double> centres;
    for (const double hz : { 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0 })
        if (hz >= lowestHz && hz <= highestHz)
            centres.push_back (hz);
    return centres;
}

// The hall, at its lowest tank rate, passes a quarter of the host's rate.
bool hallPasses (double centreHz, double rate)
{
    return centreHz * std::sqrt (2.0) < 0.25 * rate;
}

struct BandFigures
{
    double t30Seconds, earlyLevelDb;
};

// By band from 250 Hz: T30, and the level of the first 1.5 s relative to the 1 kHz band's.
std::map<double, BandFigures> roomFigures (double rate, int spaceMode)
{
    PreparedProcessor prepared (rate, hallAlone (spaceMode));
    const auto response = octave_bands::clickResponse (rate, blockSize, 0.0, [&] (float* left, float* right, int frames) {
        prepared.process (left, right, frames);
    });
    const auto early = (size_t) (1.5 * rate);
    std::map<double, BandFigures> figures;
    for (const double hz : octaveCentres (250.0, 4000.0))
    {
        if (! hallPasses (hz, rate))
            continue;
        const auto energy = octave_bands::bandEnergy (response, hz, rate);
        figures[hz] = { octave_bands::t30Seconds (energy, rate), octave_bands::levelDb (energy, 0, early) };
    }
    const double oneKilohertzDb = figures.at (1000.0).earlyLevelDb;
    for (auto& [hz, band] : figures)
        band.earlyLevelDb -= oneKilohertzDb;
    return figures;
}

const std::map<double, BandFigures>& roomFiguresAt48k (int spaceMode)
{
    static std::map<int, std::map<double, BandFigures>> measured;
    if (measured.count (spaceMode) == 0)
        measured[spaceMode] = roomFigures (referenceRate, spaceMode);
    return measured[spaceMode];
}

struct RoomCase
{
    const char* modeName;
    int spaceMode;
    double rate;
};

void PrintTo (const RoomCase& c, std::ostream* os)
{
    *os << c.modeName << " at " << c.rate << " Hz";
}

class RoomAtEveryRateTest : public testing::TestWithParam<RoomCase> {};

// A click through "Long" and "Extra Long" decays in every band within 10 % of
// its time at 48 kHz, and keeps its colour within 1.5 dB.
TEST_P (RoomAtEveryRateTest, DecaysAndColoursAsAt48kHz)
{
    const auto& c = GetParam();
    const auto reference = roomFiguresAt48k (c.spaceMode);
    const auto figures = roomFigures (c.rate, c.spaceMode);
    for (const auto& [hz, band] : figures)
    {
        const auto& wanted = reference.at (hz);
        const double ratio = band.t30Seconds / wanted.t30Seconds;
        std::printf ("%s at %g Hz, %g Hz band: T30 %.2f s (48 kHz: %.2f s, x%.3f), early level %+.2f dB re 1 kHz (48 kHz: %+.2f dB, %+.2f dB)\n",
                     c.modeName, c.rate, hz, band.t30Seconds, wanted.t30Seconds, ratio, band.earlyLevelDb, wanted.earlyLevelDb,
                     band.earlyLevelDb - wanted.earlyLevelDb);
        EXPECT_LE (std::abs (ratio - 1.0), 0.1) << hz << " Hz band: T30 x" << ratio << " of 48 kHz's";
        EXPECT_LE (std::abs (band.earlyLevelDb - wanted.earlyLevelDb), 1.5) << hz << " Hz band: early level re 1 kHz off by "
                                                                             << band.earlyLevelDb - wanted.earlyLevelDb << " dB";
    }
}

constexpr double tableRates[] { 22050.0, 32000.0, 44100.0, 50000.0, 64000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

std::vector<RoomCase> roomCases()
{
    std::vector<RoomCase> cases;
    for (const auto& [name, mode] : { std::pair { "Long", 3 }, std::pair { "ExtraLong", 5 } })
        for (const double rate : tableRates)
            cases.push_back ({ name, mode, rate });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Rates, RoomAtEveryRateTest, testing::ValuesIn (roomCases()),
                          [] (const testing::TestParamInfo<RoomCase>& param) {
                              return std::string (param.param.modeName) + "_" + std::to_string ((int) param.param.rate);
                          });

// Pink noise from 20 Hz to 10 kHz (or to 0.45 of a lower rate) as the same sum
// of sines at every rate: equal amplitudes at logarithmically spaced
// frequencies carry equal energy per octave. Each sine runs by the recurrence
// s[n] = 2 cos(w) s[n-1] - s[n-2].
Stereo pinkNoise (double rate, double seconds)
{
    constexpr int sines = 480;
    std::mt19937 phases (17);
    std::uniform_real_distribution<double> phase (0.0, 2.0 * 3.141592653589793);
    const auto length = (size_t) (seconds * rate);
    Stereo noise (2, std::vector<double> (length, 0.0));
    for (auto& channel : noise)
    {
        std::vector<double> previous (sines), current (sines), twiceCos (sines);
        for (int k = 0; k < sines; ++k)
        {
            const double hz = 20.0 * std::pow (500.0, (k + 0.5) / sines);
            const double w = 2.0 * 3.141592653589793 * hz / rate, p = phase (phases);
            const double amplitude = hz < 0.45 * rate ? 1.0 : 0.0;
            previous[(size_t) k] = amplitude * std::sin (p - w);
            current[(size_t) k] = amplitude * std::sin (p);
            twiceCos[(size_t) k] = 2.0 * std::cos (w);
        }
        for (size_t i = 0; i < length; ++i)
        {
            double sum = 0.0;
            for (size_t k = 0; k < (size_t) sines; ++k)
            {
                const double next = twiceCos[k] * current[k] - previous[k];
                sum += current[k];
                previous[k] = current[k];
                current[k] = next;
            }
            channel[i] = 0.006 * sum;
        }
    }
    return noise;
}

// The default sound's octave bands over one cycle of its LFO (4 s), after a second of build-up.
std::map<double, double> defaultSoundBandsDb (double rate)
{
    const auto output = throughProcessor (rate, {}, pinkNoise (rate, 5.0));
    const auto from = (size_t) rate, to = output[0].size();
    std::map<double, double> levels;
    for (const double hz : octaveCentres (63.0, 4000.0))
        levels[hz] = octave_bands::levelDb (octave_bands::bandEnergy (output, hz, rate), from, to) - 10.0 * std::log10 ((double) (to - from));
    return levels;
}

class DefaultSoundAtEveryRateTest : public testing::TestWithParam<double> {};

TEST_P (DefaultSoundAtEveryRateTest, OnPinkNoiseEveryOctaveIsAsLoudAsAt48kHz)
{
    static const auto reference = defaultSoundBandsDb (referenceRate);
    for (const auto& [hz, levelDb] : defaultSoundBandsDb (GetParam()))
    {
        std::printf ("default sound at %g Hz, %g Hz band: %+.2f dB re 48 kHz\n", GetParam(), hz, levelDb - reference.at (hz));
        EXPECT_LE (std::abs (levelDb - reference.at (hz)), 1.5) << hz << " Hz band off by " << levelDb - reference.at (hz) << " dB";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, DefaultSoundAtEveryRateTest, testing::ValuesIn (tableRates),
                          [] (const testing::TestParamInfo<double>& param) { return std::to_string ((int) param.param); });

// The hall's return of a steady sine at a rate: the amplitude at a frequency
// over the second after half a second's build-up, in dB re the sine's.
double hallReturnAtDb (double rate, double sineHz, double measuredHz)
{
    constexpr double amplitude = 0.5;
    SarnReverb reverb;
    reverb.prepare (rate);
    reverb.updateDecay (0);
    reverb.updateDamping (50.0f);
    const auto input = sine (sineHz, amplitude, rate, (int) (1.5 * rate));
    std::vector<double> returned;
    juce::AudioBuffer<float> block (2, blockSize);
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int length = (int) std::min<size_t> (blockSize, input.size() - start);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                block.setSample (ch, i, (float) input[start + (size_t) i]);
        reverb.process (block, 0, length, 2);
        for (int i = 0; i < length; ++i)
            returned.push_back (block.getSample (0, i));
    }
    returned.erase (returned.begin(), returned.begin() + (std::ptrdiff_t) (0.5 * rate));
    return juce::Decibels::gainToDecibels (amplitudeAt (returned, measuredHz, rate) / amplitude, -300.0);
}

class HallImageAtEveryRateTest : public testing::TestWithParam<double> {};

// However many host samples make a tank step, the return of a sine holds its
// mirror about the tank's rate no louder than the emphasised pair lets through
// at 48 kHz: the doubling from the tank's rate up to the host's images nothing.
TEST_P (HallImageAtEveryRateTest, ASinesReturnHoldsNoMirrorAboutTheTanksRate)
{
    const double rate = GetParam();
    const double tankRate = SarnReverb::RatePlan::forHostRate (rate).tankRate;
    for (const double hz : { 1000.0, 5000.0 })
    {
        const double mirrorHz = tankRate - hz;
        if (hz >= 0.4 * tankRate || mirrorHz >= 0.5 * rate)
            continue;
        const double levelDb = hallReturnAtDb (rate, hz, mirrorHz);
        std::printf ("at %g Hz, a %g Hz sine's mirror at %g Hz: %.1f dB\n", rate, hz, mirrorHz, levelDb);
        EXPECT_LT (levelDb, -90.0) << "a " << hz << " Hz sine's mirror at " << mirrorHz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, HallImageAtEveryRateTest, testing::ValuesIn (tableRates),
                          [] (const testing::TestParamInfo<double>& param) { return std::to_string ((int) param.param); });

// Heap bytes an engine prepared at the rate holds.
size_t preparedEngineBytes (double rate)
{
    const auto inUse = [] { const auto info = mallinfo2(); return info.uordblks + info.hblkhd; };
    const auto before = inUse();
    auto engine = std::make_unique<MorvekUnderwaterEffect>();
    EngineFixture::useProcessorDefaults (*engine);
    engine->prepare (rate, blockSize, 2);
    return inUse() - before;
}

class RateOutsideTheTableTest : public testing::TestWithParam<double> {};

// A rate no host of the table sets, which the renderer accepts: memory that
// grows no faster than the rate, and finite sound that still rings once the input stops.
TEST_P (RateOutsideTheTableTest, RunsWithBoundedMemoryAndFiniteOutput)
{
    const double rate = GetParam();
    EXPECT_LE ((double) preparedEngineBytes (rate), std::max (1.0, rate / referenceRate) * (double) preparedEngineBytes (referenceRate));

    for (const auto& sound : { Sound {}, hallAlone (5) })
    {
        auto input = pinkNoise (rate, 1.0);
        for (auto& channel : input)
            channel.resize ((size_t) (2.0 * rate), 0.0);
        const auto output = throughProcessor (rate, sound, input);
        double ringingEnergy = 0.0;
        for (const auto& channel : output)
            for (size_t i = 0; i < channel.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (channel[i])) << "sample " << i;
                ringingEnergy += i >= (size_t) (1.5 * rate) ? channel[i] * channel[i] : 0.0;
            }
        EXPECT_GT (ringingEnergy / (0.5 * rate), 1.0e-8) << "nothing left half a second after the input stopped";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, RateOutsideTheTableTest, testing::Values (8000.0, 384000.0),
                          [] (const testing::TestParamInfo<double>& param) { return std::to_string ((int) param.param); });
} // namespace
