#include "SweepLoudness.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// A host's transport, told block by block what to say.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    double beatsPerMinute = 120.0;
    double quarters = 0.0;
    bool playing = true;
    bool saysNothing = false;   // a block without a position, as LV2 hosts send between changes
    bool withoutPlace = false;  // a host that marks only its tempo valid

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (saysNothing)
            return {};
        PositionInfo info;
        info.setBpm (beatsPerMinute);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        if (! withoutPlace)
            info.setPpqPosition (quarters);
        return info;
    }

    void moveOn (int samples)
    {
        if (playing)
            quarters += samples * beatsPerMinute / (60.0 * rate);
    }
};

// A steady tone rich in harmonics, which a resonant sweep makes louder and softer.
float sawAt (juce::int64 sample)
{
    const double cycles = (double) sample * 110.0 / rate;
    return (float) (0.3 * (2.0 * (cycles - std::floor (cycles)) - 1.0));
}

float sineAt (juce::int64 sample)
{
    return (float) (0.03 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) sample / rate));
}

// The largest 3 to 20 kHz content in a window, in dB against the whole signal's peak.
double highBandPeakDb (const std::vector<float>& signal, size_t start, size_t length)
{
    auto coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 3000.0f);
    juce::dsp::IIR::Filter<float> first (coefficients), second (coefficients);
    float peak = 1.0e-9f, band = 0.0f;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        peak = std::max (peak, std::abs (signal[i]));
        const float high = second.processSample (first.processSample (signal[i]));
        if (i >= start && i < start + length)
            band = std::max (band, std::abs (high));
    }
    return juce::Decibels::gainToDecibels (band / peak, -200.0f);
}

// A deep, resonant sweep with nothing else moving: no waves, no hall.
const std::pair<const char*, float> deepSweep[] {
    { "depth", 60.0f }, { "resonance", 90.0f }, { "lfoDepth", 100.0f }, { "lfoShape", 0.0f },
    { "wavesDepth", 0.0f }, { "wet", 0.0f }, { "lfoSync", 1.0f },
};

// Everything that moves with the song at once, the hall included.
const std::pair<const char*, float> allSynced[] {
    { "lfoSync", 1.0f }, { "lfoDivision", 7.0f }, { "lfoDepth", 80.0f }, { "resonance", 60.0f },
    { "wavesSync", 1.0f }, { "wavesDivision", 4.0f }, { "wavesDepth", 70.0f }, { "wavesFeedback", 30.0f },
    { "preDelaySync", 1.0f }, { "preDelayDivision", 4.0f }, { "wet", 40.0f },
};

int divisionIndex (const char* parameterId, const char* text)
{
    const auto& spec = parameterSpec (parameterId);
    for (int i = 0; i < spec.numChoices(); ++i)
        if (juce::String (spec.choices[(size_t) i]) == text)
            return i;
    ADD_FAILURE() << text;
    return 0;
}

// An instance in a host whose transport the test steers, block by block.
class Session
{
public:
    template <typename Settings = std::initializer_list<std::pair<const char*, float>>>
    explicit Session (const Settings& settings = {}, double beatsPerMinute = 120.0, double startQuarter = 0.0)
    {
        head.beatsPerMinute = beatsPerMinute;
        head.quarters = startQuarter;
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        setAll (settings);
    }

    void set (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    template <typename Settings>
    void setAll (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            set (id, value);
    }

    float value (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // Runs the source through in blocks, the play head moving on with them;
    // beforeBlock may change the host's song at any block's start. The left channel.
    std::vector<float> render (int samples, const std::function<float (juce::int64)>& source,
                               const std::function<void (juce::int64)>& beforeBlock = {}, int blockLength = blockSize)
    {
        std::vector<float> left;
        for (juce::int64 done = 0; done < samples; done += blockLength)
        {
            if (beforeBlock)
                beforeBlock (done);
            const int length = (int) std::min<juce::int64> (blockLength, samples - done);
            juce::AudioBuffer<float> buffer (2, length);
            for (int i = 0; i < length; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, source (sampleOffset + done + i));
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            head.moveOn (length);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        }
        sampleOffset += samples;
        return left;
    }

    double lfoPhase() const { return processor.engine.getLfoPhase(); }

    QMMorvekUnderwaterEffectAudioProcessor processor;
    TestPlayHead head;
    juce::int64 sampleOffset = 0;   // where the source goes on from
};

float silence (juce::int64) { return 0.0f; }

// How far apart two phases are, the shorter way round.
double phaseDistance (double phase, double expected)
{
    const double d = std::abs (phase - expected) - std::floor (std::abs (phase - expected));
    return std::min (d, 1.0 - d);
}
} // namespace

// The period of the sweep, measured in what is heard, is the division at the tempo.
TEST (TempoSyncTest, TheSweepsPeriodIsTheDivisionAtTheHostsTempo)
{
    const struct { double bpm; const char* division; } cases[] { { 90, "1/4" }, { 90, "1/1" }, { 140, "1/4" }, { 140, "1/1" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM " + c.division);
        Session session (deepSweep, c.bpm);
        session.set ("lfoDivision", (float) divisionIndex ("lfoDivision", c.division));
        session.set ("lfoRate", 3.7f);   // kept, unheard
        const double period = quarterNotesOf (c.division) * 60.0 / c.bpm;
        const auto output = session.render ((int) (period * 5.5 * rate), sawAt);
        EXPECT_NEAR (sweep_loudness::periodSeconds (output, 0, output.size(), rate) / period, 1.0, 0.005);
    }
}

// Phases are functions of the song's position: every bar line finds a cycle
// that divides the bar at its start, wherever playback began and whatever the blocks.
TEST (TempoSyncTest, EveryBarLineFindsTheCycleAtItsStart)
{
    constexpr double bpm = 90.0;   // a bar is 128,000 samples at 48 kHz
    for (const char* division : { "1/1", "1/4T", "1/16T" })
    {
        SCOPED_TRACE (division);
        Session session ({ { "lfoSync", 1.0f }, { "wavesSync", 1.0f } }, bpm, 9.3);   // from within the third bar
        session.set ("lfoDivision", (float) divisionIndex ("lfoDivision", division));
        session.set ("wavesDivision", (float) divisionIndex ("wavesDivision", division));

        juce::int64 position = (juce::int64) std::llround (9.3 * 60.0 / bpm * rate);
        for (int bar = 3; bar <= 5; ++bar)
        {
            const juce::int64 barLine = (juce::int64) bar * 128000;
            session.render ((int) (barLine - position), silence, {}, 333);
            position = barLine;
            EXPECT_LT (phaseDistance (session.lfoPhase(), 0.0), 1.0e-4) << "bar " << bar;
            EXPECT_LT (phaseDistance (session.processor.engine.getSwellPhase(), 0.0), 1.0e-4) << "bar " << bar;
        }
    }
}

// Whatever played before, a bar sounds the same: a render silent up to beat 16
// equals, from there, a render that starts at beat 16.
TEST (TempoSyncTest, StartingPlaybackAtABeatSoundsAsPlayingThroughToIt)
{
    constexpr double bpm = 90.0;   // a beat is 32,000 samples
    const juce::int64 beat16 = 16 * 32000;
    Session throughToIt (allSynced, bpm);
    throughToIt.render ((int) beat16, silence);
    throughToIt.sampleOffset = 0;
    const auto played = throughToIt.render (4 * 48000, sawAt);

    Session startingThere (allSynced, bpm, 16.0);
    const auto started = startingThere.render (4 * 48000, sawAt);
    float worst = 0.0f;
    for (size_t i = 0; i < played.size(); ++i)
        worst = std::max (worst, std::abs (played[i] - started[i]));
    EXPECT_LE (worst, 1.0e-6f);
}

// A tempo ramp keeps the phase continuous; a locate or a loop glides to the
// new phase: neither clicks. A tone soft enough to leave the console's
// saturation out, so that the sweep alone is heard; each jump goes from one
// end of the sweep to the other. 3 to 20 kHz within 150 ms stays 65 dB below
// the peak (the steady sweep: -87 dB; a jump without the glide: -54 dB).
TEST (TempoSyncTest, TempoRampsAndJumpsOfTheSongDoNotClick)
{
    Session session (deepSweep, 90.0);
    session.set ("lfoDivision", (float) divisionIndex ("lfoDivision", "1/4"));
    session.render (48000, sineAt);   // the filter settles first

    auto& head = session.head;
    const auto phase = [&head] { return head.quarters - std::floor (head.quarters); };
    std::vector<juce::int64> events { 0 };
    const auto output = session.render (3 * 96000, sineAt, [&] (juce::int64 at) {
        if (at < 96000)
            head.beatsPerMinute = 90.0 + 50.0 * (double) at / 96000.0;   // 90 to 140 BPM in 2 s
        // A locate from the top of the sweep to its bottom, then a loop back from the bottom to the top.
        if (events.size() == 1 && at >= 96000 && std::abs (phase() - 0.25) < 0.05)
        {
            head.quarters += 16.5;
            events.push_back (at);
        }
        if (events.size() == 2 && at >= 2 * 96000 && std::abs (phase() - 0.75) < 0.05)
        {
            head.quarters -= 8.5;
            events.push_back (at);
        }
    });
    ASSERT_EQ (events.size(), 3u);
    events[0] = 48000;   // the ramp, well under way
    for (const auto event : events)
        EXPECT_LT (highBandPeakDb (output, (size_t) event, (size_t) (0.15 * rate)), -65.0) << "at " << event;
}

// Stopping the transport keeps the sweep moving at the tempo from where it is.
TEST (TempoSyncTest, StoppingKeepsTheMotionGoingFromWhereItIs)
{
    Session session (deepSweep, 100.0);   // a 1/1 cycle is 2.4 s
    session.set ("lfoDivision", (float) divisionIndex ("lfoDivision", "1/1"));
    session.render (48000, sineAt);
    const double atStop = session.lfoPhase();
    session.head.playing = false;
    const auto output = session.render (48000, sineAt);
    EXPECT_LT (phaseDistance (session.lfoPhase(), atStop + 1.0 / 2.4), 1.0e-4);
    EXPECT_LT (highBandPeakDb (output, 4800, (size_t) (0.15 * rate)), -65.0);
}

// Traps of tempo sync: each case is a way a host or a user meets it. The cycle
// is a quarter note, so the phase is the fraction of the quarter notes gone by.
TEST (TempoSyncTest, TheTempoIsFollowedInEveryCaseAndIgnoredWithSyncOff)
{
    const std::pair<const char*, float> quarterSweep[] { { "lfoSync", 1.0f }, { "lfoDivision", 7.0f } };
    const auto fractionOf = [] (double quarters) { return quarters - std::floor (quarters); };

    {   // A project's state restored while the song plays: the host's tempo still holds.
        Session session (quarterSweep, 137.0);
        juce::MemoryBlock state;
        session.processor.getStateInformation (state);
        session.render (4800, sineAt);
        session.processor.setStateInformation (state.getData(), (int) state.getSize());
        session.render (48000, sineAt);
        EXPECT_LT (phaseDistance (session.lfoPhase(), fractionOf (1.1 * 137.0 / 60.0)), 1.0e-4);
    }
    {   // No play head at all: free at 120 BPM.
        Session session (quarterSweep);
        session.processor.setPlayHead (nullptr);
        session.render (48000 + 12000, sineAt);
        EXPECT_LT (phaseDistance (session.lfoPhase(), fractionOf (1.25 * 2.0)), 1.0e-4);
    }
    {   // A host that marks only its tempo: free at that tempo.
        Session session (quarterSweep, 77.0);
        session.head.withoutPlace = true;
        session.render (48000, sineAt);
        EXPECT_LT (phaseDistance (session.lfoPhase(), fractionOf (77.0 / 60.0)), 1.0e-4);
    }
    {   // A host that says where its song is once, then nothing: it goes on as said.
        Session session (quarterSweep, 133.0, 2.3);
        session.render (blockSize, sineAt);
        session.head.saysNothing = true;
        session.render (48000, sineAt);
        EXPECT_LT (phaseDistance (session.lfoPhase(), fractionOf (2.3 + (1.0 + blockSize / rate) * 133.0 / 60.0)), 1.0e-4);
    }
    {   // Sync off: the rate in hertz, whatever the tempo.
        Session session ({ { "lfoRate", 0.8f } }, 177.0);
        session.render (48000, sineAt);
        EXPECT_LT (phaseDistance (session.lfoPhase(), 0.8), 5.0e-3);   // as the free phase has always added up
    }
}

TEST (TempoSyncTest, WithEverySyncOffTheTempoAndTheSongChangeNothingHeard)
{
    const std::pair<const char*, float> moving[] { { "lfoDepth", 80.0f }, { "wavesFeedback", 40.0f }, { "preDelay", 40.0f } };
    const auto renderAt = [&moving] (double bpm, double startQuarter, bool playing) {
        Session session (moving, bpm, startQuarter);
        session.head.playing = playing;
        return session.render (2 * 48000, sawAt);
    };
    const auto reference = renderAt (120.0, 0.0, false);
    EXPECT_EQ (renderAt (61.0, 13.7, true), reference);
    EXPECT_EQ (renderAt (190.0, 0.0, true), reference);
}

// A synced pre-delay is the division at the tempo, heard as the same time set
// in milliseconds, and is held at 250 ms where the tempo would take it further.
TEST (TempoSyncTest, ASyncedPreDelayIsTheDivisionAtTheTempoHeldAt250Ms)
{
    const auto impulse = [] (juce::int64 sample) { return sample == 0 ? 0.5f : 0.0f; };
    Session inMilliseconds ({ { "wet", 100.0f }, { "preDelay", 125.0f } }, 120.0);   // a sixteenth is 125 ms
    Session synced ({ { "wet", 100.0f }, { "preDelay", 20.0f }, { "preDelaySync", 1.0f } }, 120.0);
    synced.set ("preDelayDivision", (float) divisionIndex ("preDelayDivision", "1/16"));
    EXPECT_EQ (synced.render (24000, impulse), inMilliseconds.render (24000, impulse));

    auto* division = synced.processor.apvts.getParameter ("preDelayDivision");
    synced.set ("preDelayDivision", (float) divisionIndex ("preDelayDivision", "1/8"));
    EXPECT_EQ (division->getCurrentValueAsText(), "1/8");
    synced.head.beatsPerMinute = 60.0;   // an eighth would be 500 ms
    synced.render (blockSize, silence);
    EXPECT_EQ (division->getCurrentValueAsText(), "1/8 (held at 250 ms)");
    EXPECT_NEAR (division->getValueForText ("1/8 (held at 250 ms)"), division->getValue(), 1.0e-6f);
    EXPECT_EQ (synced.processor.engine.settings.get (EngineSetting::preDelayMs), 250.0f);

    // Off again: the milliseconds it kept are heard.
    synced.set ("preDelaySync", 0.0f);
    EXPECT_EQ (synced.processor.engine.settings.get (EngineSetting::preDelayMs), 20.0f);
}

// A state, a factory preset or a user preset made before tempo sync sets every
// sync off, and the instance then sounds as one that never had sync on.
TEST (TempoSyncTest, WhatWasSavedBeforeSyncExistedLoadsWithSyncOff)
{
    const std::pair<const char*, float> syncsOn[] { { "lfoSync", 1.0f }, { "wavesSync", 1.0f }, { "preDelaySync", 1.0f },
                                                    { "lfoDivision", 12.0f } };
    const auto expectNoSync = [] (Session& session) {
        for (const auto& spec : kParameterTable)
            if (spec.absentFromOlderPresets)
            {
                EXPECT_EQ (session.value (spec.id), spec.defaultValue) << spec.id;
            }
    };
    const auto document = juce::parseXML (juce::File (MORVEK_SAVED_STATES).getChildFile ("before-tempo-sync/mapped-with-preset.xml"));
    ASSERT_NE (document, nullptr);
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (*document, oldState);

    {
        Session neverSynced ({}, 97.0), wasSynced (syncsOn, 97.0);
        for (auto* session : { &neverSynced, &wasSynced })
            session->processor.setStateInformation (oldState.getData(), (int) oldState.getSize());
        expectNoSync (wasSynced);
        EXPECT_EQ (wasSynced.render (48000, sawAt), neverSynced.render (48000, sawAt));
    }
    {
        Session neverSynced ({}, 97.0), wasSynced (syncsOn, 97.0);
        for (auto* session : { &neverSynced, &wasSynced })
            session->processor.presets.loadFactoryPreset (17);
        expectNoSync (wasSynced);
        EXPECT_EQ (wasSynced.render (48000, sawAt), neverSynced.render (48000, sawAt));
    }

    // A user preset file of before: the twenty parameters alone.
    juce::XmlElement older (QMMorvekUnderwaterEffectAudioProcessor::stateType);
    for (const auto& spec : kParameterTable)
        if (! spec.absentFromOlderPresets)
            older.setAttribute (spec.id, spec.defaultValue);
    older.setAttribute ("depth", 90.0);
    const juce::TemporaryFile file (".mrvk");
    ASSERT_TRUE (older.writeTo (file.getFile()));
    Session session (syncsOn);
    ASSERT_TRUE (session.processor.presets.loadUserPreset (file.getFile()));
    expectNoSync (session);
    EXPECT_EQ (session.value ("depth"), 90.0f);

    // One saved from now on keeps its sync.
    session.setAll (syncsOn);
    ASSERT_TRUE (session.processor.presets.saveUserPreset (file.getFile()));
    session.set ("lfoSync", 0.0f);
    ASSERT_TRUE (session.processor.presets.loadUserPreset (file.getFile()));
    EXPECT_EQ (session.value ("lfoSync"), 1.0f);
    EXPECT_EQ (session.value ("lfoDivision"), 12.0f);
}

// Resting with the song locked leaves the phases where running would have.
TEST (TempoSyncTest, ARestingEngineStaysInTimeWithTheSong)
{
    Session resting (allSynced, 104.0), awake (allSynced, 104.0);
    awake.processor.engine.allowResting (false);

    // A phrase, then a silence long enough for the hall to die away, twice.
    const auto phrase = [] (juce::int64 sample) { return (sample % 1680000) < 48000 ? sawAt (sample) : 0.0f; };
    bool rested = false;
    float worst = 0.0f;
    for (int part = 0; part < 2 * 1680000 / 48000; ++part)
    {
        const auto a = resting.render (48000, phrase);
        const auto b = awake.render (48000, phrase);
        rested = rested || resting.processor.engine.isResting();
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));
    }
    EXPECT_TRUE (rested);
    EXPECT_EQ (resting.lfoPhase(), awake.lfoPhase());
    EXPECT_EQ (resting.processor.engine.getSwellPhase(), awake.processor.engine.getSwellPhase());
    EXPECT_LE (worst, 1.0e-5f);
}
