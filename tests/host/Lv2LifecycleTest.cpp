// The LV2 bundle as a host not built on JUCE sees it: re-activation, what the host
// learns of the parameters, and the ranges its description gives them.

#include "PlainLv2Host.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace
{
// Every test here runs at this rate, so counts of frames below read as times: 96000 frames are two
// seconds.
constexpr double sampleRate = 48000;
constexpr int blockSize = 512;

// A parameter's property URI is the plug-in's URI, a colon and the parameter ID. Tests that start
// from a property take the ID back from behind the last colon.
std::string parameterUri (const std::string& id)
{
    return std::string (MORVEK_LV2_URI) + ":" + id;
}

// Short noise bursts, so that the reverb and the resonances carry history from one block to the next.
std::vector<float> burstInput (int numFrames, unsigned seed)
{
    std::vector<float> samples (static_cast<size_t> (numFrames));
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The unsigned arithmetic wraps by definition, so one seed gives the same samples on every
        // run. It advances through the silent stretches too.
        seed = seed * 1664525u + 1013904223u;
        // At 48 kHz this is 12.5 ms of noise at the start of every 250 ms.
        const bool inBurst = (i % 12000) < 600;
        // The shift leaves 24 bits, 0 to 16777215. Dividing by 8388608 and subtracting 1 maps them
        // to -1 up to just under 1, and halving keeps the noise within half of full scale.
        samples[i] = inBurst ? 0.5f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f) : 0.0f;
    }
    return samples;
}

// Feeds one mono signal to both inputs and returns the two outputs interleaved. What the plug-in
// announces during these blocks is dropped.
std::vector<float> render (PlainLv2Host::Instance& instance, const std::vector<float>& input)
{
    std::vector<float> output (input.size() * 2);
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        // The last block may be short: 96000 frames are 187 blocks of 512 and one of 256, 48000
        // are 93 blocks and one of 384.
        const auto frames = static_cast<int> (std::min<size_t> (blockSize, input.size() - start));
        const float* in[] { input.data() + start, input.data() + start };
        std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));
        float* out[] { left.data(), right.data() };
        instance.run (in, out, frames);
        for (size_t i = 0; i < left.size(); ++i)
        {
            output[2 * (start + i)] = left[i];
            output[2 * (start + i) + 1] = right[i];
        }
    }
    return output;
}

// One block of silence, run for the announcements it returns; the audio is discarded.
std::vector<PlainLv2Host::Announcement> runSilentBlock (PlainLv2Host::Instance& instance)
{
    std::vector<float> silence (blockSize), left (blockSize), right (blockSize);
    const float* in[] { silence.data(), silence.data() };
    float* out[] { left.data(), right.data() };
    return instance.run (in, out, blockSize);
}

// The set drops order and repeats, so comparing it with allWritable asks only whether each
// property was announced at least once.
std::set<std::string> propertiesOf (const std::vector<PlainLv2Host::Announcement>& announcements)
{
    std::set<std::string> properties;
    for (const auto& a : announcements)
        properties.insert (a.property);
    return properties;
}

std::set<std::string> allWritable (const PlainLv2Host& host)
{
    std::set<std::string> uris;
    for (const auto& property : host.writableProperties())
        uris.insert (property.uri);
    return uris;
}

// A factory preset file's values by parameter ID, as the file states them.
std::map<std::string, float> factoryValues (int number)
{
    char prefix[8];
    std::snprintf (prefix, sizeof (prefix), "%03d_", number);
    // Directory order is unspecified, so the file is found by its number: 8 looks for a name that
    // begins with "008_".
    for (const auto& entry : std::filesystem::directory_iterator (MORVEK_FACTORY_PRESETS))
        if (entry.path().filename().string().rfind (prefix, 0) == 0)
        {
            std::stringstream text;
            text << std::ifstream (entry.path()).rdbuf();
            // The match iterators point into this string, so it needs a name that outlives the
            // loop; a temporary from str() would leave them dangling.
            const auto document = text.str();
            // Takes only attributes made up wholly of digits, points and minus signs: wet="55.0"
            // gives wet 55, while a name containing letters or spaces is passed over.
            const std::regex attribute (R"re((\w+)="([-0-9.]+)")re");
            std::map<std::string, float> values;
            for (std::sregex_iterator match (document.begin(), document.end(), attribute), end; match != end; ++match)
                values[(*match)[1]] = std::stof ((*match)[2]);
            return values;
        }
    // With no file of that number the map is empty, which the caller's check on the number of
    // values reports.
    return {};
}

void setSound (PlainLv2Host::Instance& instance)
{
    // Long reverb, resonant filter swept by a deterministic LFO, waves fed back.
    instance.setProperty (parameterUri ("spaceMode"), 5);
    instance.setProperty (parameterUri ("resonance"), 60);
    instance.setProperty (parameterUri ("lfoShape"), 2);
    instance.setProperty (parameterUri ("lfoRate"), 3);
    instance.setProperty (parameterUri ("wavesFeedback"), 50);
}
} // namespace

TEST (Lv2Lifecycle, AfterDeactivateAndActivateTheOutputEqualsANewInstances)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    // History and input use different seeds, so the reused instance has two seconds of other sound
    // behind it when the compared second begins.
    const auto history = burstInput (96000, 1);
    const auto input = burstInput (48000, 2);

    auto reused = host.instantiate (sampleRate, blockSize);
    reused->activate();
    setSound (*reused);
    render (*reused, history);
    // setSound is not called again after this: the parameter values must outlast the
    // re-activation, while the reverb tail and filter history must not.
    reused->deactivate();
    reused->activate();
    const auto afterReactivation = render (*reused, input);

    auto fresh = host.instantiate (sampleRate, blockSize);
    fresh->activate();
    setSound (*fresh);
    const auto fromNew = render (*fresh, input);

    // Two silent outputs would be equal as well, so the new instance must first be shown to sound.
    ASSERT_GT (*std::max_element (fromNew.begin(), fromNew.end()), 0.01f);
    size_t firstDifference = 0;
    // The comparison is exact, with no tolerance. Samples are interleaved, so index 1001 is the
    // right channel of frame 500, hence the division by 2 in the message.
    while (firstDifference < fromNew.size() && afterReactivation[firstDifference] == fromNew[firstDifference])
        ++firstDifference;
    EXPECT_EQ (firstDifference, fromNew.size()) << "outputs part at frame " << firstDifference / 2;
}

TEST (Lv2Lifecycle, TheHostLearnsEveryValueOnActivationAfterARestoreAndWhenItAsks)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    const auto everyParameter = allWritable (host);
    ASSERT_FALSE (everyParameter.empty());

    auto source = host.instantiate (sampleRate, blockSize);
    source->activate();
    source->setProperty (parameterUri ("wet"), 77);
    runSilentBlock (*source);
    const auto saved = source->saveState();

    auto target = host.instantiate (sampleRate, blockSize);
    target->activate();
    EXPECT_EQ (propertiesOf (runSilentBlock (*target)), everyParameter) << "after activation";
    // This silence gives the later checks their meaning: a full set after it must come from the
    // restore or the request, not from a routine repeat.
    EXPECT_TRUE (runSilentBlock (*target).empty()) << "nothing changed";

    // The target never gets a setProperty call; the 77 expected below is carried by the saved
    // state.
    target->restoreState (saved);
    const auto afterRestore = runSilentBlock (*target);
    EXPECT_EQ (propertiesOf (afterRestore), everyParameter) << "after a restore";

    std::map<std::string, PlainLv2Host::PropertyRange> ranges;
    // Keyed by URI for the lookups below. An announced property missing here would get a default
    // range, but the set comparison above has then already failed.
    for (const auto& property : host.writableProperties())
        ranges[property.uri] = property;

    for (const auto& a : afterRestore)
    {
        // As a float: the only numeric type Ardour 7 takes from a plug-in.
        EXPECT_EQ (a.type, LV2_ATOM__Float) << a.property;
        EXPECT_GE (a.value, ranges[a.property].minimum) << a.property << " is sent in its own range";
        EXPECT_LE (a.value, ranges[a.property].maximum) << a.property << " is sent in its own range";
        if (a.property == parameterUri ("wet"))
        {
            // A normalised 0.77 could lie within the range checked above, but fails here.
            EXPECT_NEAR (a.value, 77.0f, 1e-3f) << "values are sent in the parameter's own range";
        }
    }

    target->requestAllProperties();
    EXPECT_EQ (propertiesOf (runSilentBlock (*target)), everyParameter) << "after a patch:Get";
}

TEST (Lv2Lifecycle, ScalePointsSpanTheirParametersRanges)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    int withScalePoints = 0;

    for (const auto& property : host.writableProperties())
    {
        if (property.scalePoints.empty())
            continue;

        ++withScalePoints;
        SCOPED_TRACE (property.uri);
        EXPECT_TRUE (property.rangeType == LV2_ATOM__Int || property.rangeType == LV2_ATOM__Bool)
            << "hosts show a list or a switch only for whole-number ranges, not " << property.rangeType;
        EXPECT_LT (property.minimum, property.maximum);
        EXPECT_EQ (property.scalePoints.front(), property.minimum);
        EXPECT_EQ (property.scalePoints.back(), property.maximum);
        // A repeated value shrinks the set: points 0, 1, 1, 2 give three values against four
        // points.
        EXPECT_EQ (std::set<float> (property.scalePoints.begin(), property.scalePoints.end()).size(), property.scalePoints.size());
    }

    EXPECT_GT (withScalePoints, 0) << "the switch and the choices carry scale points";
}

// A host's generic editor shows each sync as a switch and each division as a list
// of note values in their order, with no unit beside it.
TEST (Lv2Lifecycle, HostsShowTheSyncSwitchesAndTheDivisionLists)
{
    const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
    // Order matters, as a label's position is its value: 17 labels give the range 0 to 16.
    const std::vector<std::string> rateDivisions { "8/1", "4/1", "2/1", "1/1", "1/2", "1/2.", "1/2T", "1/4", "1/4.",
                                                   "1/4T", "1/8", "1/8.", "1/8T", "1/16", "1/16.", "1/16T", "1/32" };
    const std::map<std::string, std::vector<std::string>> lists {
        { "lfoSync", { "Off", "On" } },
        { "wavesSync", { "Off", "On" } },
        { "preDelaySync", { "Off", "On" } },
        { "lfoDivision", rateDivisions },
        { "wavesDivision", rateDivisions },
        { "preDelayDivision", { "1/64", "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.", "1/8" } },
    };

    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    std::set<std::string> seen;
    for (const auto& property : host.writableProperties())
    {
        const auto id = property.uri.substr (property.uri.rfind (':') + 1);
        const auto expected = lists.find (id);
        if (expected == lists.end())
            continue;

        SCOPED_TRACE (id);
        seen.insert (id);
        // Two labels mark a switch here, so a division list added to the table needs more than
        // two.
        const bool isSwitch = expected->second.size() == 2;
        const std::set<std::string> flags (property.portProperties.begin(), property.portProperties.end());
        EXPECT_EQ (property.rangeType, isSwitch ? LV2_ATOM__Bool : LV2_ATOM__Int);
        EXPECT_EQ (flags.count (lv2 + "toggled"), isSwitch ? 1u : 0u);
        EXPECT_EQ (flags.count (lv2 + "enumeration"), 1u);
        EXPECT_EQ (property.scalePointLabels, expected->second);
        EXPECT_EQ (property.unit, "");
        EXPECT_EQ (property.minimum, 0);
        EXPECT_EQ (property.maximum, static_cast<float> (expected->second.size() - 1));
    }
    // The loop only meets parameters the plug-in has, so a missing or renamed one shows up only in
    // this count.
    EXPECT_EQ (seen.size(), lists.size());
}

// A host's preset menu lists the 250 factory presets by number and name, and
// choosing one through lilv's state API sets each of its values, which the
// host then learns.
TEST (Lv2Lifecycle, TheFactoryPresetsAreListedAndEachSetsItsValues)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    const auto presets = host.presets();
    // Fatal, because the loop below indexes up to entry 249.
    ASSERT_EQ (presets.size(), 250u);
    EXPECT_EQ (presets.front().label, "001 - Abyssal Drift");
    EXPECT_EQ (presets.back().label, "250 - Endless Maelstrom");

    auto instance = host.instantiate (sampleRate, blockSize);
    instance->activate();
    // Takes the announcements due after activation, so that the first preset's round starts
    // without them.
    runSilentBlock (*instance);
    for (int number = 1; number <= 250; ++number)
    {
        // Preset n must stand at index n - 1; the URI check below confirms the order.
        const auto& preset = presets[static_cast<size_t> (number - 1)];
        SCOPED_TRACE (preset.label);
        // Room for a plug-in URI of up to 60 characters, the 19 of the suffix and the terminator.
        char expectedUri[80];
        std::snprintf (expectedUri, sizeof (expectedUri), "%s:factory-preset-%03d", MORVEK_LV2_URI, number);
        EXPECT_EQ (preset.uri, expectedUri);

        instance->applyPreset (preset.uri);
        // New for each preset, so a value announced for the one before cannot stand in.
        std::map<std::string, float> announced;
        for (const auto& a : runSilentBlock (*instance))
            announced[a.property] = a.value;

        const auto expected = factoryValues (number);
        ASSERT_EQ (expected.size(), 20u);
        for (const auto& [id, value] : expected)
            EXPECT_NEAR (announced[parameterUri (id)], value, 1e-3f) << id;
    }
}

// What a host shows of the plug-in: its class, a unit on every continuous
// parameter (none on the switch and the lists), and no homepage pointing into
// the bundle (an empty address is read as the bundle's own folder).
TEST (Lv2Lifecycle, HostsSeeItsClassUnitsAndNoHomepageInsideTheBundle)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    EXPECT_EQ (host.pluginClass(), "http://lv2plug.in/ns/lv2core#ReverbPlugin");

    const std::string units = "http://lv2plug.in/ns/extensions/units#";
    const std::map<std::string, std::string> someUnits { { "input", "db" }, { "mix", "pc" }, { "wavesRate", "hz" },
                                                         { "preDelay", "ms" }, { "tone", "pc" }, { "on", "" }, { "spaceMode", "" } };
    int continuous = 0;
    for (const auto& property : host.writableProperties())
    {
        const bool isContinuous = property.rangeType == LV2_ATOM__Float;
        continuous += isContinuous ? 1 : 0;
        // Holds both ways: a continuous parameter must have a unit, and any other must have none.
        EXPECT_EQ (property.unit.empty(), ! isContinuous) << property.uri;
        const auto id = property.uri.substr (property.uri.rfind (':') + 1);
        if (const auto expected = someUnits.find (id); expected != someUnits.end())
        {
            EXPECT_EQ (property.unit, expected->second.empty() ? "" : units + expected->second) << id;
        }
    }
    // An exact count, to be changed whenever a continuous parameter is added or removed.
    EXPECT_EQ (continuous, 15);

    // Having no homepage at all passes; one that begins with the bundle's URI fails.
    for (const auto& homepage : host.valuesOf ("http://xmlns.com/foaf/0.1/homepage"))
        EXPECT_NE (homepage.rfind (host.bundleUri(), 0), 0u) << homepage;
}
