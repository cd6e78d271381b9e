#include "ProcessorFixture.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace
{
// Parsed on the first call and then shared, so the embedded file is not read during static
// initialisation and the returned reference stays valid between tests.
const std::vector<PresetManager::FactoryPreset>& catalogue()
{
    static const auto presets = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    return presets;
}

// The index is not range checked, so callers must stay below the catalogue size. The result is
// null when the text does not parse, and has to be tested before use.
std::unique_ptr<juce::XmlElement> presetDocument (int index)
{
    return juce::parseXML (EmbeddedFile::find (catalogue()[(size_t) index].filename).asText());
}

// The shape every factory preset keeps: range, and the step where one is fixed.
struct Bound
{
    // Equal low and high pin a value, as for "on". The step is counted from zero, not from low.
    double low, high, step;
};

const std::map<juce::String, Bound> shape {
    { "on", { 1, 1, 1 } },                { "input", { 0, 0, 0.01 } },          { "output", { 0, 0, 0.01 } },
    { "wavesMode", { 0, 3, 1 } },         { "wavesRate", { 0.05, 2.99, 0.01 } }, { "wavesDepth", { 20, 85, 0.01 } },
    { "wavesFeedback", { 0, 80, 5 } },    { "wavesSpread", { 30, 90, 0.01 } },   { "depth", { 30, 92, 0.01 } },
    { "resonance", { 15, 55, 0.01 } },    { "slope", { 0, 2, 1 } },              { "lfoShape", { 0, 4, 1 } },
    { "lfoRate", { 0.03, 1.97, 0.01 } },  { "lfoDepth", { 20, 70, 0.01 } },      { "spaceMode", { 0, 5, 1 } },
    { "preDelay", { 0, 100, 5 } },        { "damp", { 30, 80, 0.01 } },          { "tone", { -60, 50, 0.01 } },
    { "wet", { 25, 70, 0.01 } },
};

TEST (FactoryPresetsTest, EveryPresetKeepsTheFactoryShape)
{
    ASSERT_EQ (catalogue().size(), 250u);
    for (int index = 0; index < 250; ++index)
    {
        const auto xml = presetDocument (index);
        ASSERT_NE (xml, nullptr) << index;
        SCOPED_TRACE (catalogue()[(size_t) index].name);
        // Made before tempo sync: the parameters it added are absent, so they take their defaults.
        int attribute = 0;
        for (const auto& spec : kParameterTable)
            if (! spec.absentFromOlderPresets)
            {
                EXPECT_EQ (xml->getAttributeName (attribute++), juce::String (spec.id));
            }
        EXPECT_EQ (xml->getNumAttributes(), attribute);

        const double mix = xml->getDoubleAttribute ("mix");
        EXPECT_TRUE (mix == 80 || mix == 85 || mix == 90 || mix == 100) << mix;
        for (const auto& [id, bound] : shape)
        {
            const double v = xml->getDoubleAttribute (id);
            EXPECT_GE (v, bound.low) << id;
            EXPECT_LE (v, bound.high) << id;
            EXPECT_NEAR (std::remainder (v, bound.step), 0.0, 1.0e-9) << id << " " << v;
        }
    }
}

TEST (FactoryPresetsTest, NamesSoundLikeWhatTheySay)
{
    // Returns the first preset whose name ends in the given text, or null when there is none,
    // which the assertion below catches before the pointers are used.
    const auto values = [] (const char* name) {
        for (size_t i = 0; i < catalogue().size(); ++i)
            if (catalogue()[i].name.endsWith (name))
                return presetDocument ((int) i);
        return std::unique_ptr<juce::XmlElement>();
    };
    const auto deepTrench = values ("Deep Trench"), shallowCurrent = values ("Shallow Current");
    const auto whaleSong = values ("Whale Song"), surfaceShimmer = values ("Surface Shimmer");
    ASSERT_TRUE (deepTrench && shallowCurrent && whaleSong && surfaceShimmer);

    // Darker and longer.
    EXPECT_GT (deepTrench->getDoubleAttribute ("depth"), shallowCurrent->getDoubleAttribute ("depth") + 20);
    EXPECT_LT (deepTrench->getDoubleAttribute ("tone"), shallowCurrent->getDoubleAttribute ("tone") - 40);
    EXPECT_GT (deepTrench->getIntAttribute ("spaceMode"), shallowCurrent->getIntAttribute ("spaceMode"));
    // Resonant and slow.
    EXPECT_GE (whaleSong->getDoubleAttribute ("resonance"), 40);
    EXPECT_GE (whaleSong->getDoubleAttribute ("wavesFeedback"), 40);
    EXPECT_LE (whaleSong->getDoubleAttribute ("lfoRate"), 0.3);
    // Bright and short.
    EXPECT_GE (surfaceShimmer->getDoubleAttribute ("tone"), 30);
    EXPECT_LE (surfaceShimmer->getIntAttribute ("spaceMode"), 1);
    EXPECT_LE (surfaceShimmer->getDoubleAttribute ("depth"), 40);
}

// What a listener looks for: every preset carries a tag, never both of an
// opposed pair; a name's word brings its tag; and the values behind a tag set
// its presets apart from those of the opposite one.
TEST (FactoryPresetsTest, EveryPresetIsTaggedAsItSounds)
{
    const std::pair<const char*, const char*> opposites[] { { "Dark", "Bright" }, { "Big", "Small" }, { "Storm", "Calm" } };
    struct Extremes
    {
        double lowest = 1.0e9, highest = -1.0e9;
    };
    std::map<juce::String, Extremes> depth, spaceMode, lfoRate;
    for (size_t i = 0; i < catalogue().size(); ++i)
    {
        const auto& preset = catalogue()[i];
        SCOPED_TRACE (preset.name);
        EXPECT_FALSE (preset.tags.isEmpty());
        for (const auto& [one, other] : opposites)
            EXPECT_FALSE (preset.tags.contains (one) && preset.tags.contains (other));

        const auto xml = presetDocument ((int) i);
        ASSERT_NE (xml, nullptr);
        for (const auto& tag : preset.tags)
            for (auto [extremes, id] : { std::pair { &depth, "depth" }, std::pair { &spaceMode, "spaceMode" }, std::pair { &lfoRate, "lfoRate" } })
            {
                auto& range = (*extremes)[tag];
                range.lowest = std::min (range.lowest, xml->getDoubleAttribute (id));
                range.highest = std::max (range.highest, xml->getDoubleAttribute (id));
            }
    }
    EXPECT_GT (depth["Dark"].lowest, depth["Bright"].highest);
    EXPECT_GT (spaceMode["Big"].lowest, spaceMode["Small"].highest);
    EXPECT_GT (lfoRate["Storm"].lowest, lfoRate["Calm"].highest);

    const std::pair<const char*, const char*> named[] {
        { "Deep Trench", "Dark" },        { "Surface Shimmer", "Bright" }, { "Sunken Cathedral", "Big" },
        { "Nautical Chamber", "Small" },  { "Distant Veil", "Distant" },   { "Riptide", "Storm" },
        { "Slow Sinking", "Calm" },       { "Whale Song", "Ringing" },     { "Glacial Chant", "Ringing" },
    };
    for (const auto& [name, tag] : named)
    {
        const auto found = std::find_if (catalogue().begin(), catalogue().end(), [name = name] (const auto& p) { return p.name.endsWith (name); });
        ASSERT_NE (found, catalogue().end()) << name;
        EXPECT_TRUE (found->tags.contains (tag)) << name << " " << tag;
    }
}

// Each preset through the whole processor: noise at -12 dBFS, then silence.
class FactoryPresetSoundTest : public ProcessorFixture, public testing::WithParamInterface<int> {};

TEST_P (FactoryPresetSoundTest, RendersFiniteBoundedAudioWithADecayingTail)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512, noiseBlocks = 44, silentBlocks = 130;   // about 0.5 s, then 1.5 s
    auto& manager = processor.presets;
    manager.loadFactoryPreset (GetParam());
    ASSERT_EQ (manager.current().index, GetParam());
    prepare (rate, block);

    juce::Random random (GetParam());
    juce::AudioBuffer<float> buffer (2, block);
    const float amplitude = juce::Decibels::decibelsToGain (-12.0f);
    float peak = 0.0f;
    std::vector<float> blockRms;
    for (int b = 0; b < noiseBlocks + silentBlocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, b < noiseBlocks ? amplitude * (2.0f * random.nextFloat() - 1.0f) : 0.0f);
        process (buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s)) << "block " << b;
                ASSERT_FALSE (std::fpclassify (s) == FP_SUBNORMAL) << "block " << b;
                peak = std::max (peak, std::abs (s));
            }
        blockRms.push_back (buffer.getRMSLevel (0, 0, block));
    }
    EXPECT_LT (peak, 1.0f);

    // Up to 40 % feedback the resonator dies away quickly, so 1.5 s after the
    // input stops the tail is below the driven level, even for the longest
    // halls (about 2 dB down at 20 s). From 45 to 50 % it rings on for seconds
    // into a long hall (the preset survey measures that it still decays), and
    // above, it sustains itself by design: those only stay bounded.
    const auto meanOf = [&] (int from, int count) {
        return std::accumulate (blockRms.begin() + from, blockRms.begin() + from + count, 0.0f) / (float) count;
    };
    const float driven = meanOf (noiseBlocks - 20, 20), tail = meanOf (noiseBlocks + silentBlocks - 20, 20);
    if (processor.apvts.getRawParameterValue ("wavesFeedback")->load() <= 40.0f)
    {
        EXPECT_LT (tail, 0.8f * driven);
    }
}

// Range leaves out its end, so the indices run from 0 to 249 and match the catalogue size asserted
// above.
INSTANTIATE_TEST_SUITE_P (AllPresets, FactoryPresetSoundTest, testing::Range (0, 250));
} // namespace
