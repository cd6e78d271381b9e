/*
 * Pins what a host, a user and the README see of the parameters: order, names, ranges, defaults,
 * choice lists and value texts. The formatter cases call the free functions directly, while the
 * fixture tests ask a live processor, so together they cover both a formatter's rounding and its
 * attachment to the right parameter. One hand-written table here stands against the processor, and
 * the plug-in's own kParameterTable stands against the README, so a changed parameter must be
 * changed in several places on purpose. The last test goes past the declarations and compares
 * rendered audio.
 */
#include "ProcessorFixture.h"
#include "plugin/ParameterTable.h"
#include "plugin/ValueFormatters.h"

namespace
{
struct TextCase
{
    const char* rule;
    // A plain function pointer, so a formatter must keep exactly this signature; the int is the
    // maximum text length, and the test passes 0.
    juce::String (*format) (float, int);
    float value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase; without it a failing case is printed as raw bytes.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.rule << "(" << c.value << ")"; }

class ValueTextTest : public testing::TestWithParam<TextCase> {};

TEST_P (ValueTextTest, FormatsInTheParametersUnit)
{
    const auto& c = GetParam();
    // The cases sit close to each threshold to fix which side wins: -23.995f must read "-inf dB"
    // while -23.99f keeps its number, and -0.05f must read "0 %" without a minus sign while 0.06f
    // gives "0.1 %".
    EXPECT_EQ (c.format (c.value, 0), juce::String (c.expected)) << "value " << c.value;
}

// Thresholds are tested on the float before rounding: 99.996 Hz stays below 100.
INSTANTIATE_TEST_SUITE_P (Formatters, ValueTextTest, testing::Values (
    TextCase { "fmtFreq", fmtFreq, 0.01f, "0.01 Hz" },
    TextCase { "fmtFreq", fmtFreq, 0.4f, "0.40 Hz" },
    TextCase { "fmtFreq", fmtFreq, 20.0f, "20.00 Hz" },
    TextCase { "fmtFreq", fmtFreq, 99.996f, "100.00 Hz" },
    TextCase { "fmtFreq", fmtFreq, 100.0f, "100 Hz" },
    TextCase { "fmtFreq", fmtFreq, 250.0f, "250 Hz" },
    TextCase { "fmtFreq", fmtFreq, 999.5f, "999.5 Hz" },
    TextCase { "fmtFreq", fmtFreq, 1000.0f, "1.00 kHz" },
    TextCase { "fmtFreq", fmtFreq, 1500.0f, "1.50 kHz" },
    TextCase { "fmtPercent", fmtPercent, 0.0f, "0 %" },
    TextCase { "fmtPercent", fmtPercent, 0.04f, "0 %" },
    TextCase { "fmtPercent", fmtPercent, -0.05f, "0 %" },
    TextCase { "fmtPercent", fmtPercent, 0.06f, "0.1 %" },
    TextCase { "fmtPercent", fmtPercent, 50.0f, "50.0 %" },
    TextCase { "fmtPercent", fmtPercent, -40.0f, "-40.0 %" },
    TextCase { "fmtPercent", fmtPercent, 100.0f, "100.0 %" },
    TextCase { "fmtMs", fmtMs, 0.0f, "0 ms" },
    TextCase { "fmtMs", fmtMs, 0.1f, "0.1 ms" },
    TextCase { "fmtMs", fmtMs, 12.5f, "12.5 ms" },
    TextCase { "fmtMs", fmtMs, 250.0f, "250 ms" },
    TextCase { "fmtMs", fmtMs, 1500.0f, "1.50 s" },
    TextCase { "fmtGainInf", fmtGainInf, -24.0f, "-inf dB" },
    TextCase { "fmtGainInf", fmtGainInf, -23.995f, "-inf dB" },
    TextCase { "fmtGainInf", fmtGainInf, -23.99f, "-23.99 dB" },
    TextCase { "fmtGainInf", fmtGainInf, -0.004f, "0 dB" },
    TextCase { "fmtGainInf", fmtGainInf, 0.005f, "0 dB" },
    TextCase { "fmtGainInf", fmtGainInf, 0.01f, "0.01 dB" },
    TextCase { "fmtGainInf", fmtGainInf, -3.5f, "-3.50 dB" },
    TextCase { "fmtGainInf", fmtGainInf, 12.0f, "12.00 dB" }));

struct ParameterCase
{
    const char* id;
    const char* name;
    // In the parameter's own unit, not 0 to 1. For a choice these are indices: slope runs from 0
    // to 2 and its default 1 is the second entry, "24 dB/oct".
    float start, end, defaultValue;
    const char* defaultText;
};

// The host's parameter order, which saved automation depends on.
const ParameterCase parameterTable[] {
    { "on", "On", 0, 1, 1, "On" },
    { "input", "Input", -24, 24, 0, "0 dB" },
    { "mix", "Mix", 0, 100, 100, "100.0 %" },
    { "output", "Output", -24, 24, 0, "0 dB" },
    { "wavesMode", "Waves Mode", 0, 3, 2, "Medium" },
    { "wavesRate", "Waves Rate", 0.01f, 20, 0.4f, "0.40 Hz" },
    { "wavesDepth", "Waves Depth", 0, 100, 50, "50.0 %" },
    { "wavesFeedback", "Waves Feedback", 0, 100, 0, "0 %" },
    { "wavesSpread", "Waves Spread", 0, 100, 50, "50.0 %" },
    { "depth", "Depth", 0, 100, 80, "80.0 %" },
    { "resonance", "Resonance", 0, 100, 30, "30.0 %" },
    { "slope", "Slope", 0, 2, 1, "24 dB/oct" },
    { "lfoShape", "LFO Shape", 0, 4, 0, "Sine" },
    { "lfoRate", "LFO Rate", 0.01f, 20, 0.25f, "0.25 Hz" },
    { "lfoDepth", "LFO Depth", 0, 100, 50, "50.0 %" },
    { "spaceMode", "Reverb Mode", 0, 5, 2, "Medium" },
    { "preDelay", "Pre-Delay", 0, 250, 0, "0 ms" },
    { "damp", "Damp", 0, 100, 50, "50.0 %" },
    { "tone", "Tone", -100, 100, 40, "40.0 %" },
    { "wet", "Wet", 0, 100, 35, "35.0 %" },
    { "lfoSync", "LFO Sync", 0, 1, 0, "Off" },
    { "lfoDivision", "LFO Division", 0, 16, 7, "1/4" },
    { "wavesSync", "Waves Sync", 0, 1, 0, "Off" },
    { "wavesDivision", "Waves Division", 0, 16, 3, "1/1" },
    { "preDelaySync", "Pre-Delay Sync", 0, 1, 0, "Off" },
    { "preDelayDivision", "Pre-Delay Division", 0, 7, 4, "1/16" },
};

using ParameterSetTest = ProcessorFixture;

TEST_F (ParameterSetTest, HostSeesEveryParameterInOrderWithItsDefault)
{
    const auto& parameters = processor.getParameters();
    // A parameter added or removed stops the test here, before the loop pairs rows and parameters
    // by index alone.
    ASSERT_EQ (parameters.size(), (int) std::size (parameterTable));

    for (size_t i = 0; i < std::size (parameterTable); ++i)
    {
        const auto& expected = parameterTable[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (parameter->getName (100), juce::String (expected.name));
        // JUCE uses the version hint when it orders Audio Unit parameters, so a changed hint can
        // move a parameter in those hosts even if the table order stays.
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, expected.start);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, expected.end);
        // getDefaultValue is normalised, hence the conversion: slope's default index 1 in 0 to 2
        // is held as 0.5 and comes back as 1.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue);
        // The line above checks the declared default; this one checks that a new instance really
        // starts at it. The text check below relies on that too, as it formats the current value.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (expected.id)->load(), expected.defaultValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (expected.defaultText));
    }
}

TEST_F (ParameterSetTest, ChoiceListsKeepTheirIndexOrder)
{
    // A choice is stored as its index, so inserting or reordering entries would give saved sounds
    // another meaning: slope 2 must remain "48 dB/oct".
    const std::pair<const char*, juce::StringArray> lists[] {
        { "wavesMode", { "Deep", "Low", "Medium", "Light" } },
        { "slope", { "12 dB/oct", "24 dB/oct", "48 dB/oct" } },
        { "lfoShape", { "Sine", "Triangle", "Saw", "Square", "Random" } },
        { "spaceMode", { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" } },
    };
    for (const auto& [id, entries] : lists)
    {
        // Null for an unknown id as well as for a parameter of another type, so the assertion
        // below catches both.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, entries) << id;
    }
}

// The layout must attach each formatter to the right parameter and keep the skew.
TEST_F (ParameterSetTest, ValueTextAndSkewFollowTheParameterKind)
{
    const struct { const char* id; float value; const char* text; } cases[] {
        { "wavesRate", 20.0f, "20.00 Hz" },
        { "lfoRate", 0.01f, "0.01 Hz" },
        { "input", -24.0f, "-inf dB" },
        { "output", -23.99f, "-23.99 dB" },
        { "mix", 0.06f, "0.1 %" },
        { "tone", -40.0f, "-40.0 %" },
        { "preDelay", 250.0f, "250 ms" },
        { "preDelay", 0.1f, "0.1 ms" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        // getText takes a normalised value, so each case also goes through the range and back
        // before it is formatted; -23.99 must survive that without falling to "-inf dB".
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 0), juce::String (c.text)) << c.id;
    }

    // Skew 0.3 puts about 0.17 Hz at the middle of the 0.01 to 20 Hz travel.
    auto* rate = processor.apvts.getParameter ("wavesRate");
    // The range maps a position p to start + length * p^(1/skew). Here 0.5^(1/0.3) is about 0.099,
    // times 19.99 plus 0.01 gives about 1.99 Hz; a linear range would give about 10 Hz.
    EXPECT_NEAR (rate->convertFrom0to1 (0.5f), 0.01f + 19.99f * std::pow (0.5f, 1.0f / 0.3f), 0.002f);
}

TEST_F (ParameterSetTest, TextIsReadInTheParametersOwnUnit)
{
    const struct { const char* id; const char* text; float value; } cases[] {
        { "wavesRate", "1.5 kHz", 1.5f },    // the suffix is ignored: Hz is the unit
        { "mix", "42.5 %", 42.5f },
        { "slope", "48 dB/oct", 2.0f },
        { "on", "off", 0.0f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        // getValueForText returns a normalised value, and the tolerance allows for float rounding
        // on the way through the skewed range. For a choice the result is the index of the
        // matching entry.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.value, 1.0e-4f) << c.id;
    }
}
// The README names the parameters the table lays out.
TEST (ParameterTableTest, TheReadmeFollowsTheTable)
{
    // Rows of the table under "## Parameters": | `id` | Name | Range | Default | What it does |
    const auto readme = juce::File (MORVEK_README).loadFileAsString();
    // If the heading is missing or the file can't be read, this is empty and the row count below
    // fails. The section may be the last one, since a missing next heading leaves the rest of the
    // text whole.
    const auto section = readme.fromFirstOccurrenceOf ("\n## Parameters\n", false, false).upToFirstOccurrenceOf ("\n## ", false, false);
    juce::StringArray readmeRows;
    for (const auto& line : juce::StringArray::fromLines (section))
        if (line.startsWith ("| `"))
            readmeRows.add (line);
    ASSERT_EQ (readmeRows.size(), (int) kParameterTable.size());

    for (size_t i = 0; i < kParameterTable.size(); ++i)
    {
        const auto& spec = kParameterTable[i];
        SCOPED_TRACE (spec.id);
        // The leading bar makes cell 0 empty: "| `mix` | Mix |" splits into "", " `mix` ", " Mix "
        // and so on, which puts the id in cell 1 and the name in cell 2. Later cells are not
        // compared.
        const auto cells = juce::StringArray::fromTokens (readmeRows[(int) i], "|", "");
        ASSERT_GE (cells.size(), 3);
        EXPECT_EQ (cells[1].trim(), "`" + juce::String (spec.id) + "`");
        EXPECT_EQ (cells[2].trim(), juce::String (spec.name));
    }
}

// Every engine setting follows its parameter: a new processor sounds as one
// whose parameters were each moved away and set back to their defaults
// by hand after preparation.
TEST (ParameterTableTest, ANewProcessorSoundsAsOneSetToEveryDefault)
{
    QMMorvekUnderwaterEffectAudioProcessor fresh, setByHand;
    std::vector<juce::AudioBuffer<float>> outputs;
    for (auto* p : { &fresh, &setByHand })
    {
        // prepareToPlay doesn't itself store the rate and block size in the JUCE base class, so
        // they are set first, as a host's wrapper does.
        p->setRateAndBufferSizeDetails (48000.0, 2048);
        p->prepareToPlay (48000.0, 2048);
        if (p == &setByHand)
            for (auto* parameter : setByHand.getParameters())
            {
                // Moves to the end farther from the default, so the value surely changes: a
                // default of 0 goes to 1 and back, a default of 1 to 0 and back. Setting the
                // default alone would be no change, and the parameter tree tells its listeners
                // only of changes.
                parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            }
        juce::AudioBuffer<float> buffer (2, 2048);
        // Seeded afresh for each processor, so both get the same noise; one generator shared by
        // both would feed them different input.
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2048; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        outputs.push_back (buffer);
    }
    // Exact equality, with no tolerance: both instances run the same code on the same input, so
    // any difference means a setting that did not match its parameter's default. It stops at the
    // first differing sample.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (outputs[0].getSample (ch, i), outputs[1].getSample (ch, i)) << ch << ", " << i;
}
} // namespace
