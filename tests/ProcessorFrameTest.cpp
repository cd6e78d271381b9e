/*
 * Drives a processor the way a host would and compares the result with values worked out in the
 * test: layouts, the on/off crossfade, gains, the level meter, unusual block lengths and the
 * passing of parameters to the engine. The audio tests mostly keep a copy of the input and process
 * the buffer in place. Whether "on" is set before or after preparation matters, because
 * preparation adopts its current state while a later change starts a ramp. Several tests set the
 * mix to zero so that the expected samples follow from the gains alone.
 */
#include "ProcessorFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using ProcessorFrameTest = ProcessorFixture;

// Largest absolute sample difference over all channels of a, with the end index excluded. An empty
// range gives 0, and b must have at least as many channels as a.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

TEST_F (ProcessorFrameTest, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    // Input and output must be the same set, and that set must be mono or stereo: matching LCR or
    // quadraphonic pairs are refused, and so is a disabled input.
    const struct { Set in, out; bool accepted; } cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (ProcessorFrameTest, AnswersTheHostAsAnEffectWithMidiInput)
{
    EXPECT_EQ (processor.getName(), juce::String ("Morvek Underwater Effects"));
    // Accepting MIDI without being a MIDI effect lets controller messages arrive alongside the
    // audio.
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
}

// Switching off must hand back the untouched input, whatever the gains and mix.
TEST_F (ProcessorFrameTest, SwitchedOffGivesTheExactInputAfterTheTwelveMillisecondRamp)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        prepare (rate, 4096);
        set ("input", 9.0f);
        set ("output", -6.0f);
        set ("mix", 40.0f);
        // Switched off only after preparing, so that the ramp falls inside this block. Set
        // earlier, the processor would start out fully off and there would be no ramp to measure.
        set ("on", 0.0f);

        // The ramp in whole samples: 529 at 44.1 kHz, 576 at 48 kHz and 1152 at 96 kHz.
        const int ramp = (int) std::floor (0.012 * rate);
        auto buffer = noise (2, 4096);
        const auto input = buffer;
        process (buffer);

        // The first half must still differ from the input, which proves there is a fade rather
        // than a jump. From the ramp's end on, equality is exact, with no tolerance.
        EXPECT_GT (maxDifference (buffer, input, 0, ramp / 2), 0.01f);
        EXPECT_EQ (maxDifference (buffer, input, ramp, 4096), 0.0f);
        // The next rate reuses this processor, and its preparation would otherwise start in the
        // off state and skip the ramp.
        set ("on", 1.0f);
    }
}

// Each switch is an equal-power crossfade: halfway, sin + cos of pi/4 = sqrt 2.
TEST_F (ProcessorFrameTest, OnOffCrossfadeIsEqualPower)
{
    set ("mix", 0.0f);
    prepare (48000.0, 2048);
    set ("on", 0.0f);

    juce::AudioBuffer<float> buffer (2, 2048);
    // A constant signal makes each output sample show the sum of the two crossfade gains directly.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 2048);
    process (buffer);

    const int ramp = (int) std::floor (0.012 * 48000.0);
    // The ramp is 576 samples, so index 287 is its 288th step, the midpoint: 0.5 * 1.4142 =
    // 0.7071. Index 575 is the last step, where the level is back at 0.5.
    EXPECT_NEAR (buffer.getSample (0, ramp / 2 - 1), 0.5f * std::sqrt (2.0f), 1.0e-3f);
    EXPECT_NEAR (buffer.getSample (1, ramp - 1), 0.5f, 1.0e-6f);
}

TEST_F (ProcessorFrameTest, MixZeroGivesTheGainedInputAlone)
{
    set ("mix", 0.0f);
    set ("input", 6.0f);
    set ("output", -12.0f);
    prepare (44100.0, 512);

    auto buffer = noise (2, 512);
    const auto input = buffer;
    process (buffer);

    const float inputGain = juce::Decibels::decibelsToGain (6.0f);
    const float outputGain = juce::Decibels::decibelsToGain (-12.0f);
    const float minus140dB = 1.0e-7f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
        {
            // The bypass path leaks cos(pi/2) in single precision: below -140 dB.
            const float residue = std::abs (buffer.getSample (ch, i) - input.getSample (ch, i) * inputGain * outputGain);
            // An assertion rather than an expectation, so the test stops at the first bad sample
            // instead of reporting up to 1024 of them.
            ASSERT_LT (residue, minus140dB) << ch << ":" << i;
        }
}

TEST_F (ProcessorFrameTest, OutputLevelRisesToThePeakAndDecaysFifteenPercentPerBlock)
{
    set ("mix", 0.0f);
    prepare (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // A negative sample in the second channel shows that the peak is taken from absolute values
    // and across both channels.
    buffer.setSample (1, 17, -0.6f);
    process (buffer);
    EXPECT_FLOAT_EQ (processor.outputLevel.load(), 0.6f);

    // The silent blocks bring no new peak, so the level falls by a factor of 0.85 each time: 0.6,
    // 0.51, 0.4335 and so on, to about 0.266 after five.
    float expected = 0.6f;
    for (int block = 0; block < 5; ++block)
    {
        buffer.clear();
        process (buffer);
        expected *= 0.85f;
        EXPECT_NEAR (processor.outputLevel.load(), expected, 1.0e-6f);
    }

    buffer.clear();
    buffer.setSample (0, 3, 3.0f);   // clipping output
    process (buffer);
    // The published level stops at 1 even though the sample is 3.
    EXPECT_EQ (processor.outputLevel.load(), 1.0f);
}

TEST_F (ProcessorFrameTest, ALongerBlockThanPreparedIsProcessedInFull)
{
    set ("mix", 0.0f);
    set ("input", -6.0f);
    prepare (48000.0, 512);

    auto buffer = noise (2, 4096);
    const auto input = buffer;
    process (buffer);

    const float gain = juce::Decibels::decibelsToGain (-6.0f);
    // The first and last samples of the prepared length, the first one beyond it, and the last of
    // the whole buffer.
    for (const int i : { 0, 511, 512, 4095 })
        EXPECT_NEAR (buffer.getSample (0, i), input.getSample (0, i) * gain, 1.0e-6f) << i;
}

TEST_F (ProcessorFrameTest, ABlockBeforeAnyPreparationTriggersOne)
{
    set ("mix", 0.0f);
    // No call to prepare comes before this block. Getting the input back also relies on the input
    // and output gains being at unity by default.
    auto buffer = noise (2, 128);
    const auto input = buffer;
    process (buffer);
    EXPECT_LT (maxDifference (buffer, input, 0, 128), 1.0e-6f);
}

// A fresh preparation starts at the current "on" state: no fade-in from silence.
TEST_F (ProcessorFrameTest, PreparationStartsTheRampAtTheCurrentOnState)
{
    set ("on", 0.0f);
    prepare (48000.0, 256);
    auto buffer = noise (2, 256);
    const auto input = buffer;
    process (buffer);
    // With "on" cleared before preparing, even sample 0 must equal the input exactly.
    EXPECT_EQ (maxDifference (buffer, input, 0, 256), 0.0f);
}

TEST_F (ProcessorFrameTest, MonoLayoutProcessesItsOneChannel)
{
    set ("mix", 0.0f);
    set ("output", -6.0f);
    prepare (44100.0, 256, 1);
    auto buffer = noise (1, 256);
    const auto input = buffer;
    process (buffer);
    EXPECT_NEAR (buffer.getSample (0, 100), input.getSample (0, 100) * juce::Decibels::decibelsToGain (-6.0f), 1.0e-6f);
}

TEST_F (ProcessorFrameTest, DepthReachesTheEngineAsACutoffFrequency)
{
    // The cutoff falls geometrically from 14000 to 20 Hz, as 14000 * (20 / 14000)^(depth / 100).
    // Depth 50 gives the geometric mean, sqrt (14000 * 20) = 529.15.
    const struct { float depth, cutoffHz, tolerance; } cases[] {
        { 0.0f, 14000.0f, 0.5f },
        { 50.0f, 529.15f, 0.05f },
        { 80.0f, 74.15f, 0.02f },
        { 100.0f, 20.0f, 0.01f },
    };
    for (const auto& c : cases)
    {
        // No block is processed here: the new value must be in the engine's settings as soon as
        // the parameter has been set.
        set ("depth", c.depth);
        EXPECT_NEAR (processor.engine.settings[EngineSetting::cutoffHz].load(), c.cutoffHz, c.tolerance) << "depth " << c.depth;
    }
}

TEST_F (ProcessorFrameTest, ParameterChangesReachTheEngineSettings)
{
    set ("slope", 2.0f);
    set ("lfoShape", 4.0f);
    set ("spaceMode", 5.0f);
    set ("wavesRate", 3.5f);
    set ("preDelay", 120.0f);
    set ("tone", -30.0f);

    // Choices are read back as whole indices, the other settings as floats in the parameter's own
    // units.
    EXPECT_EQ (processor.engine.settings.choice (EngineSetting::slope), 2);
    EXPECT_EQ (processor.engine.settings.choice (EngineSetting::lfoShape), 4);
    EXPECT_EQ (processor.engine.settings.choice (EngineSetting::spaceMode), 5);
    EXPECT_FLOAT_EQ (processor.engine.settings[EngineSetting::wavesRate].load(), 3.5f);
    EXPECT_FLOAT_EQ (processor.engine.settings[EngineSetting::preDelayMs].load(), 120.0f);
    EXPECT_FLOAT_EQ (processor.engine.settings[EngineSetting::tone].load(), -30.0f);
}

// A host or automation can leave NaN in the value the processor reads (a NaN
// normalised value passes the framework's float and switch parameters). For
// that block the processor must sound exactly as if given the default (for NaN)
// or the nearer range end (for infinity), and then recover.
TEST_F (ProcessorFrameTest, ANonFiniteValueReadsAsTheDefaultOrTheNearerRangeEnd)
{
    constexpr int blockSize = 256;
    const auto input = noise (2, 3 * blockSize);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    // One processor with its own copy of the input, overwritten block by block. Each case builds
    // two fresh ones, so no state carries over from the case before.
    struct Instance
    {
        QMMorvekUnderwaterEffectAudioProcessor processor;
        juce::AudioBuffer<float> output;

        Instance (const juce::AudioBuffer<float>& in) : output (in)
        {
            processor.setRateAndBufferSizeDetails (48000.0, blockSize);
            processor.prepareToPlay (48000.0, blockSize);
            // Both instances need the same random sequence, or their outputs could not be compared
            // bit for bit.
            processor.engine.seedRandom (99);
        }
        void set (const juce::String& id, float plainValue)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }
        void processBlock (int index)
        {
            // This buffer refers to the samples in output without copying them, so block 1
            // rewrites samples 256 to 511 in place.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, index * blockSize, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);
        }
    };

    for (const auto& spec : kParameterTable)
        for (const float bad : { nan, inf, -inf })
        {
            Instance poisoned (input), clean (input);
            auto* parameter = clean.processor.apvts.getParameter (spec.id);
            const auto& range = parameter->getNormalisableRange();
            // The default is stored normalised and has to be converted to plain units, while the
            // range ends are already plain.
            const float sanitised = std::isnan (bad) ? parameter->convertFrom0to1 (parameter->getDefaultValue())
                                                     : (bad > 0.0f ? range.end : range.start);
            const float normal = parameter->convertFrom0to1 (0.3f);

            for (int block = 0; block < 3; ++block)
            {
                if (block == 1)
                {
                    // Stored straight into the raw value, since set() would pass it through the
                    // range conversion. Such a store notifies nobody, so updateParameters has to
                    // be called by hand.
                    poisoned.processor.apvts.getRawParameterValue (spec.id)->store (bad);
                    poisoned.processor.updateParameters();
                    clean.set (spec.id, sanitised);
                }
                if (block == 2)
                {
                    // Both get the same ordinary value, so any trace the bad one left in filters,
                    // delays or smoothing would show up as a difference in this last block.
                    poisoned.set (spec.id, normal);
                    clean.set (spec.id, normal);
                }
                poisoned.processBlock (block);
                clean.processBlock (block);
            }

            // Checked separately because the byte comparison below would also succeed if both
            // outputs held the same NaN.
            int nonFinite = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < poisoned.output.getNumSamples(); ++i)
                    nonFinite += std::isfinite (poisoned.output.getSample (ch, i)) ? 0 : 1;
            EXPECT_EQ (nonFinite, 0) << spec.id << " = " << bad;
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (std::memcmp (poisoned.output.getReadPointer (ch), clean.output.getReadPointer (ch),
                                        sizeof (float) * (size_t) poisoned.output.getNumSamples()), 0)
                    << spec.id << " = " << bad << ", channel " << ch;
        }
}
} // namespace
