#include "EngineFixture.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <memory>

// An engine that rests on silence against the same engine never allowed to:
// every sample within 1e-6, the floor exact wherever it rested, the phases and
// the random sequence as if it had run.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr juce::int64 randomSeed = 31;
constexpr float tolerance = 1.0e-6f;

// What the console gives for silence through cleared memories: its offset,
// whose sign alternates from the first sample after preparing.
float floorAt (juce::int64 sample)
{
    return (float) (sample % 2 == 0 ? 1.0e-15 : -1.0e-15);
}

using Settings = std::vector<std::pair<const char*, float>>;   // by parameter ID

Settings factoryPreset (int index)
{
    static const auto catalogue = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    const auto xml = juce::parseXML (EmbeddedFile::find (catalogue[(size_t) index].filename).asText());
    Settings settings;
    for (const auto& spec : kParameterTable)
        if (spec.drives)
            settings.emplace_back (spec.id, (float) xml->getDoubleAttribute (spec.id, spec.defaultValue));
    return settings;
}

std::unique_ptr<MorvekUnderwaterEffect> engineWith (const Settings& settings, int blockSize, bool mayRest, double rate = sampleRate)
{
    auto engine = std::make_unique<MorvekUnderwaterEffect>();
    EngineFixture::useProcessorDefaults (*engine);
    for (const auto& [id, value] : settings)
        QMMorvekUnderwaterEffectAudioProcessor::applyEngineSetting (*engine, parameterSpec (id), value);
    engine->setGlideSeconds (QMMorvekUnderwaterEffectAudioProcessor::engineGlideSeconds());
    engine->seedRandom (randomSeed);
    engine->allowResting (mayRest);
    engine->prepare (rate, blockSize, 2);
    return engine;
}

// Music, then silence, in turn: gaps short enough to end inside a hall's tail
// and long enough for every hall but the longest to die away. The gaps hold
// either digital silence or the floor an instance upstream leaves there.
juce::AudioBuffer<float> musicWithGaps (float peakDb, bool floorInGaps, double rate = sampleRate)
{
    constexpr std::array<double, 6> segmentSeconds { 1.5, 1.0, 1.5, 30.0, 1.0, 5.0 };   // music first
    int total = 0;
    for (const double seconds : segmentSeconds)
        total += (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (2, total);

    juce::Random random (8);
    int start = 0;
    for (size_t segment = 0; segment < segmentSeconds.size(); ++segment)
    {
        const int length = (int) (segmentSeconds[segment] * rate);
        const bool music = segment % 2 == 0;
        for (int i = start; i < start + length; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const double t = i / rate;
                const double chord = std::sin (juce::MathConstants<double>::twoPi * (110.0 + 3.0 * ch) * t)
                                     + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 659.0 * t * (1.0 + 0.002 * std::sin (5.0 * t)));
                const float gapValue = floorInGaps ? floorAt (i) : 0.0f;
                buffer.setSample (ch, i, music ? (float) (0.5 * chord) + 0.4f * (random.nextFloat() - 0.5f) : gapValue);
            }
        start += length;
    }

    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, 0, total));
    const float gain = juce::Decibels::decibelsToGain (peakDb) / peak;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
            if (std::abs (buffer.getSample (ch, i)) > 1.0e-12f)
                buffer.setSample (ch, i, buffer.getSample (ch, i) * gain);
    return buffer;
}

struct Comparison
{
    float worstDifference = 0.0f;
    juce::int64 restedSamples = 0, samplesOffTheFloor = 0;
};

// Both engines block by block over the buffer; a block the resting engine began
// and ended at rest must be the floor exactly.
Comparison compare (MorvekUnderwaterEffect& resting, MorvekUnderwaterEffect& running, const juce::AudioBuffer<float>& input,
                    int blockSize, juce::int64 firstSample = 0)
{
    juce::ScopedNoDenormals noDenormals;
    Comparison result;
    auto restingOut = input, runningOut = input;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int length = std::min (blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> a (restingOut.getArrayOfWritePointers(), 2, start, length);
        juce::AudioBuffer<float> b (runningOut.getArrayOfWritePointers(), 2, start, length);
        const bool restedBefore = resting.isResting();
        resting.process (a);
        running.process (b);
        const bool restedThrough = restedBefore && resting.isResting();
        result.restedSamples += restedThrough ? length : 0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                result.worstDifference = std::max (result.worstDifference, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
                if (restedThrough && a.getSample (ch, i) != floorAt (firstSample + start + i))
                    ++result.samplesOffTheFloor;
            }
    }
    return result;
}

struct Run
{
    juce::String name;
    Settings settings;
    int blockSize;
    float peakDb;
    double rate = sampleRate;
};

// Returns how long the engine rested, in seconds.
double expectRestingChangesNothing (const Run& run)
{
    SCOPED_TRACE ((run.name + ", blocks of " + juce::String (run.blockSize) + ", peak " + juce::String (run.peakDb) + " dBFS, "
                   + juce::String (run.rate) + " Hz").toStdString());
    auto resting = engineWith (run.settings, run.blockSize, true, run.rate);
    auto running = engineWith (run.settings, run.blockSize, false, run.rate);
    const auto result = compare (*resting, *running, musicWithGaps (run.peakDb, run.peakDb < -20.0f, run.rate), run.blockSize);

    EXPECT_LE (result.worstDifference, tolerance);
    EXPECT_EQ (result.samplesOffTheFloor, 0);
    if (! (resting->settings[EngineSetting::wavesFeedback].load() < WavesStage::selfSustainingFeedbackPercent))
    {
        EXPECT_EQ (result.restedSamples, 0) << "a resonator that sustains itself rested";
    }
    return (double) result.restedSamples / run.rate;
}

// Every factory preset at the host's usual block length, in shards that ctest
// runs side by side; each shard takes every tenth preset, so that any one of
// them samples the whole catalogue.
constexpr int numShards = 10;

class RestingFactoryPresetsTest : public testing::TestWithParam<int> {};

TEST_P (RestingFactoryPresetsTest, GiveWhatAnEngineThatNeverRestsGives)
{
    int presetsThatRested = 0, presets = 0;
    for (int index = GetParam(); index < 250; index += numShards, ++presets)
    {
        const auto settings = factoryPreset (index);
        double rested = 0.0;
        for (const float peakDb : { -1.0f, -40.0f })
            rested += expectRestingChangesNothing ({ "preset " + juce::String (index + 1), settings, 512, peakDb });
        presetsThatRested += rested > 0.0 ? 1 : 0;
    }
    // The comparison would prove nothing if the engine never rested; most
    // presets hold a hall too long to die away within the gaps.
    EXPECT_GE (presetsThatRested, presets / 3);
}

INSTANTIATE_TEST_SUITE_P (Shards, RestingFactoryPresetsTest, testing::Range (0, numShards));

// Block lengths from a single sample to more than the hall holds back, for the
// first and last presets, the drone, and the default sound; at 96 kHz too,
// where the hall's longest path lasts for other numbers of samples.
struct BlockCase
{
    int preset;   // 0-based; -1 for the default sound
    int blockSize;
    double rate = sampleRate;
};

class RestingBlockLengthTest : public testing::TestWithParam<BlockCase> {};

TEST_P (RestingBlockLengthTest, GiveWhatAnEngineThatNeverRestsGives)
{
    const auto [preset, blockSize, rate] = GetParam();
    const auto settings = preset < 0 ? Settings {} : factoryPreset (preset);
    for (const float peakDb : { -1.0f, -40.0f })
        expectRestingChangesNothing ({ preset < 0 ? juce::String ("default sound") : "preset " + juce::String (preset + 1), settings, blockSize, peakDb,
                                       rate });
}

INSTANTIATE_TEST_SUITE_P (Blocks, RestingBlockLengthTest,
                          testing::Values (BlockCase { -1, 1 }, BlockCase { -1, 64 }, BlockCase { -1, 512 }, BlockCase { -1, 4096 },
                                           BlockCase { 0, 1 }, BlockCase { 0, 64 }, BlockCase { 0, 4096 },
                                           BlockCase { 4, 1 }, BlockCase { 4, 64 }, BlockCase { 4, 4096 },
                                           BlockCase { 249, 1 }, BlockCase { 249, 64 }, BlockCase { 249, 4096 },
                                           BlockCase { -1, 1, 96000.0 }, BlockCase { -1, 512, 96000.0 }, BlockCase { 249, 4096, 96000.0 }),
                          [] (const testing::TestParamInfo<BlockCase>& param) {
                              return (param.param.preset < 0 ? std::string ("Default") : "Preset" + std::to_string (param.param.preset + 1))
                                     + "_" + std::to_string (param.param.blockSize)
                                     + (param.param.rate == sampleRate ? std::string() : "_" + std::to_string ((int) param.param.rate) + "Hz");
                          });
} // namespace

namespace
{
// What counts as silence: the engine, fed one signal after the default sound's
// music has died away, rests or stays awake.
struct SilenceCase
{
    const char* name;
    float (*sampleAt) (juce::int64 sample);
    bool rests;
};

class RestingSilenceTest : public testing::TestWithParam<SilenceCase> {};

TEST_P (RestingSilenceTest, RestsOnlyWhereTheInputIsBelowMinus150Dbfs)
{
    const auto& c = GetParam();
    auto resting = engineWith ({}, 512, true);
    auto running = engineWith ({}, 512, false);
    auto input = musicWithGaps (-1.0f, false);
    input.setSize (2, (int) (40.0 * sampleRate), true, true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = (int) (1.5 * sampleRate); i < input.getNumSamples(); ++i)
            input.setSample (ch, i, c.sampleAt (i));

    const auto result = compare (*resting, *running, input, 512);
    EXPECT_EQ (resting->isResting(), c.rests);
    EXPECT_EQ (result.restedSamples > 0, c.rests);
    EXPECT_LE (result.worstDifference, tolerance);
}

INSTANTIATE_TEST_SUITE_P (Inputs, RestingSilenceTest,
                          testing::Values (SilenceCase { "DigitalSilence", [] (juce::int64) { return 0.0f; }, true },
                                           SilenceCase { "FloorOfAnInstanceUpstream", floorAt, true },
                                           SilenceCase { "DcAtMinus151Dbfs", [] (juce::int64) { return 2.8e-8f; }, true },
                                           SilenceCase { "DcAtMinus120Dbfs", [] (juce::int64) { return 1.0e-6f; }, false },
                                           SilenceCase { "ClickEverySecond", [] (juce::int64 i) { return i % 48000 == 0 ? 0.01f : 0.0f; }, false }),
                          [] (const testing::TestParamInfo<SilenceCase>& param) { return std::string (param.param.name); });

// Music, then long enough a silence for the default sound to rest.
juce::AudioBuffer<float> musicThenSilence (double musicSeconds, double silenceSeconds)
{
    auto buffer = musicWithGaps (-1.0f, false);
    const int musicLength = (int) (musicSeconds * sampleRate);
    buffer.setSize (2, musicLength + (int) (silenceSeconds * sampleRate), true, true);
    for (int ch = 0; ch < 2; ++ch)
        buffer.clear (ch, musicLength, buffer.getNumSamples() - musicLength);
    return buffer;
}

// The random LFO shows any step of its sequence that resting skipped or added.
const Settings randomLfo { { "lfoShape", 4.0f }, { "lfoRate", 7.0f }, { "lfoDepth", 70.0f } };

TEST (RestingEngineTest, MovesEveryPhaseOnAsIfItHadRun)
{
    auto resting = engineWith (randomLfo, 333, true);
    auto running = engineWith (randomLfo, 333, false);
    const auto input = musicThenSilence (1.5, 40.0);
    ASSERT_GT (compare (*resting, *running, input, 333).restedSamples, 0);
    EXPECT_EQ (resting->getLfoPhase(), running->getLfoPhase());
    EXPECT_EQ (resting->getRandomHold(), running->getRandomHold());

    // The hall's pairing of samples and the swell's phase show in what follows.
    const auto again = compare (*resting, *running, input, 333, input.getNumSamples());
    EXPECT_LE (again.worstDifference, tolerance);
}

TEST (RestingEngineTest, AfterARestAResetLeavesWhatRunningWouldHaveLeft)
{
    auto resting = engineWith (randomLfo, 512, true);
    auto running = engineWith (randomLfo, 512, false);
    const auto input = musicThenSilence (1.5, 40.0);
    ASSERT_GT (compare (*resting, *running, input, 512).restedSamples, 0);

    // The console's filters and floor sign and the random generator outlive a reset.
    resting->reset();
    running->reset();
    const auto afterReset = compare (*resting, *running, input, 512, input.getNumSamples());
    EXPECT_LE (afterReset.worstDifference, tolerance);
    EXPECT_EQ (afterReset.samplesOffTheFloor, 0);
    EXPECT_GT (afterReset.restedSamples, 0);
}

TEST (RestingEngineTest, AGlideWakesItAndItRestsAgainOnceTheGlideIsOver)
{
    auto resting = engineWith ({}, 256, true);
    auto running = engineWith ({}, 256, false);
    const auto input = musicThenSilence (1.5, 40.0);
    ASSERT_GT (compare (*resting, *running, input, 256).restedSamples, 0);
    ASSERT_TRUE (resting->isResting());

    for (auto* engine : { resting.get(), running.get() })
        engine->settings[EngineSetting::cutoffHz] = 3000.0f;
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    const juce::int64 start = input.getNumSamples();
    const auto glide = compare (*resting, *running, silence, 256, start);
    EXPECT_FALSE (resting->isResting());
    EXPECT_EQ (glide.restedSamples, 0);
    EXPECT_LE (glide.worstDifference, tolerance);

    silence.setSize (2, (int) sampleRate);
    silence.clear();
    const auto after = compare (*resting, *running, silence, 256, start + 256);
    EXPECT_TRUE (resting->isResting());
    EXPECT_LE (after.worstDifference, tolerance);
    EXPECT_EQ (after.samplesOffTheFloor, 0);
}

// Whatever setting starts a glide keeps the engine awake until the glide is
// over, so that no glide is cut short by a rest; each is changed in turn, to
// a value well inside its range.
TEST (RestingEngineTest, EverySettingThatGlidesWakesItUntilItsGlideIsOver)
{
    auto engine = engineWith ({}, 256, true);
    juce::AudioBuffer<float> input = musicThenSilence (1.5, 40.0);
    EngineFixture::forEachBlock (input, { 256 }, [&] (juce::AudioBuffer<float>& block) { engine->process (block); });
    ASSERT_TRUE (engine->isResting());

    juce::AudioBuffer<float> silence (2, 256);
    for (const auto& spec : kParameterTable)
    {
        if (! spec.drives || spec.glideMs == 0.0f)
            continue;
        SCOPED_TRACE (spec.id);
        const float middle = spec.isWholeNumber() ? std::floor ((spec.start + spec.end) / 2) : (spec.start + spec.end) / 2;
        QMMorvekUnderwaterEffectAudioProcessor::applyEngineSetting (*engine, spec, middle != spec.defaultValue ? middle : spec.start);
        silence.clear();
        engine->process (silence);
        EXPECT_FALSE (engine->isResting());

        // Back to the default, then a second of silence: both glides are long over.
        QMMorvekUnderwaterEffectAudioProcessor::applyEngineSetting (*engine, spec, spec.defaultValue);
        for (int block = 0; block < (int) sampleRate / 256; ++block)
        {
            silence.clear();
            engine->process (silence);
        }
        EXPECT_TRUE (engine->isResting());
    }
}
} // namespace
