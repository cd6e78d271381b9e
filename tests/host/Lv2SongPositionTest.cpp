// The LV2 locked to a host's song, the host saying where the song stands as
// Ardour and jalv do: a time:Position on the first block and when the tempo
// changes, none in between; bar and beat in the meter's beat units.

#include "PlainLv2Host.h"
#include "../SweepLoudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr double sampleRate = 48000;
constexpr int blockSize = 512;

using Transport = PlainLv2Host::Instance::Transport;

std::string parameterUri (const std::string& id)
{
    return std::string (MORVEK_LV2_URI) + ":" + id;
}

// How a host words its position.
struct HostStyle
{
    const char* name;
    int beatUnit;
    float beatsPerBar;
    bool sendsRunningBeat;
};

constexpr HostStyle ardourIn4_4 { "Ardour in 4/4", 4, 4, false };
constexpr HostStyle ardourIn6_8 { "Ardour in 6/8", 8, 6, false };
constexpr HostStyle runningBeatIn6_8 { "running beat in 6/8", 8, 6, true };

std::ostream& operator<< (std::ostream& os, const HostStyle& style) { return os << style.name; }

// The value a host's list offers for a division's label, as a user picks it there.
float divisionValue (const PlainLv2Host& host, const std::string& divisionLabel)
{
    for (const auto& property : host.writableProperties())
        if (property.uri == parameterUri ("lfoDivision"))
            for (size_t i = 0; i < property.scalePointLabels.size(); ++i)
                if (property.scalePointLabels[i] == divisionLabel)
                    return property.scalePoints[i];
    throw std::runtime_error ("no LFO division " + divisionLabel);
}

// A stretch of the song at one tempo.
struct Segment
{
    double beatsPerMinute;
    double seconds;
};

// The host's side: the plug-in swept in time with the song, the song starting at
// startQuarter (in quarter notes) and rolling through the segments, one
// time:Position at each segment's start. Returns the left output.
std::vector<float> playSong (PlainLv2Host& host, const HostStyle& style, const std::string& division, double startQuarter,
                             const std::vector<Segment>& segments, const std::vector<float>& input)
{
    auto instance = host.instantiate (sampleRate, blockSize);
    for (const auto& [id, value] : sweep_loudness::sweepOnly())
        instance->setProperty (parameterUri (id), value);
    instance->setProperty (parameterUri ("lfoSync"), 1);
    instance->setProperty (parameterUri ("lfoDivision"), divisionValue (host, division));
    instance->activate();

    const double quartersPerBeat = 4.0 / style.beatUnit;
    Transport song { true, 0, style.beatUnit, style.beatsPerBar, startQuarter / quartersPerBeat, style.sendsRunningBeat };
    std::vector<float> output;
    std::vector<float> left (blockSize), right (blockSize);
    for (const auto& segment : segments)
    {
        song.beatsPerMinute = segment.beatsPerMinute;
        instance->sendTransport (song);
        const auto end = output.size() + static_cast<size_t> (segment.seconds * sampleRate);
        while (output.size() < end)
        {
            const auto frames = static_cast<int> (std::min<size_t> (blockSize, end - output.size()));
            const float* in[] { input.data() + output.size(), input.data() + output.size() };
            float* out[] { left.data(), right.data() };
            instance->run (in, out, frames);
            output.insert (output.end(), left.begin(), left.begin() + frames);
            song.beat += frames / sampleRate * segment.beatsPerMinute / 60.0 / quartersPerBeat;
        }
    }
    return output;
}

struct PeriodCase
{
    HostStyle host;
    const char* division;
    double quarterNotes;   // the division's length
    double firstBeatsPerMinute, secondBeatsPerMinute;
};

std::ostream& operator<< (std::ostream& os, const PeriodCase& c)
{
    return os << c.host << ", " << c.division << ", " << c.firstBeatsPerMinute << " then " << c.secondBeatsPerMinute << " BPM";
}

class Lv2SongPeriodTest : public testing::TestWithParam<PeriodCase> {};

// Told the tempo twice, the sweep goes round once per division at each tempo.
TEST_P (Lv2SongPeriodTest, TheSweepTakesTheDivisionAtEachTempo)
{
    const auto& c = GetParam();
    PlainLv2Host host (MORVEK_LV2_BUNDLE);

    // Half a second for the filter to settle, then four cycles at each tempo.
    constexpr double settleSeconds = 0.5;
    const auto cycleSeconds = [&] (double bpm) { return c.quarterNotes * 60.0 / bpm; };
    const std::vector<Segment> segments { { c.firstBeatsPerMinute, settleSeconds + 4 * cycleSeconds (c.firstBeatsPerMinute) },
                                          { c.secondBeatsPerMinute, settleSeconds + 4 * cycleSeconds (c.secondBeatsPerMinute) } };
    const auto totalFrames = static_cast<size_t> ((segments[0].seconds + segments[1].seconds) * sampleRate) + 1;
    const auto output = playSong (host, c.host, c.division, 6.5, segments, sweep_loudness::sawtooth (totalFrames, sampleRate));

    size_t segmentStart = 0;
    for (const auto& segment : segments)
    {
        const auto segmentEnd = segmentStart + static_cast<size_t> (segment.seconds * sampleRate);
        const auto period = sweep_loudness::periodSeconds (output, segmentStart + static_cast<size_t> (settleSeconds * sampleRate),
                                                           segmentEnd, sampleRate);
        const auto expected = cycleSeconds (segment.beatsPerMinute);
        EXPECT_NEAR (period / expected, 1.0, 0.005) << "at " << segment.beatsPerMinute << " BPM: " << period << " s, "
                                                    << c.division << " is " << expected << " s";
        segmentStart = segmentEnd;
    }
}

INSTANTIATE_TEST_SUITE_P (Divisions, Lv2SongPeriodTest,
                          testing::Values (PeriodCase { ardourIn4_4, "1/4", 1, 90, 140 },
                                           PeriodCase { ardourIn4_4, "1/1", 4, 140, 90 },
                                           PeriodCase { ardourIn6_8, "1/4", 1, 140, 90 },
                                           PeriodCase { runningBeatIn6_8, "1/1", 4, 90, 140 }));

class Lv2SongPhaseTest : public testing::TestWithParam<HostStyle> {};

// Playback started in the middle of a bar sweeps as it does there when the song
// plays from its start: the host's bar and beat, in its beat units, are the song's
// place in quarter notes.
TEST_P (Lv2SongPhaseTest, PlaybackStartedMidBarSweepsAsTheWholeSongDoesThere)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    constexpr double bpm = 120;
    constexpr double startQuarter = 10.25;   // in the third bar in 4/4, the fourth in 6/8
    constexpr auto startFrame = static_cast<size_t> (startQuarter * 60.0 / bpm * sampleRate);
    constexpr double laterSeconds = 6;   // three cycles of "1/1"
    const auto input = sweep_loudness::sawtooth (startFrame + static_cast<size_t> (laterSeconds * sampleRate), sampleRate);

    const auto whole = playSong (host, GetParam(), "1/1", 0, { { bpm, static_cast<double> (input.size()) / sampleRate } }, input);
    const std::vector<float> inputFromStart (input.begin() + static_cast<long> (startFrame), input.end());
    const auto fromStart = playSong (host, GetParam(), "1/1", startQuarter, { { bpm, laterSeconds } }, inputFromStart);

    const std::vector<float> wholeFromStart (whole.begin() + static_cast<long> (startFrame), whole.end());
    const auto settled = static_cast<size_t> (0.5 * sampleRate);
    const auto expected = sweep_loudness::envelope (wholeFromStart, settled, wholeFromStart.size(), sampleRate);
    const auto heard = sweep_loudness::envelope (fromStart, settled, fromStart.size(), sampleRate);
    ASSERT_EQ (heard.size(), expected.size());

    double mean = 0;
    for (const auto level : expected)
        mean += level / static_cast<double> (expected.size());
    double swing = 0, difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        swing = std::max (swing, std::abs (expected[i] - mean));
        difference = std::max (difference, std::abs (heard[i] - expected[i]));
    }
    EXPECT_LT (difference, 0.02 * swing) << "the loudness differs by up to " << difference << " where it swings by " << swing;
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2SongPhaseTest, testing::Values (ardourIn4_4, ardourIn6_8, runningBeatIn6_8),
                          [] (const auto& testInfo) { return std::string (testInfo.param.sendsRunningBeat ? "RunningBeat" : "BarAndBeat")
                                                         + (testInfo.param.beatUnit == 4 ? "In4_4" : "In6_8"); });
} // namespace
