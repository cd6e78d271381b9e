/*
 * Renders one job from its input to a finished WAV file: opens the input, sets up a fresh
 * processor, then sends blocks through it until RenderEnding calls a stop. The input has to come
 * first, because its sample rate and channel count shape the play head, the bus layout, the files
 * and the buffers. Each step returns a juce::Result, and the first failure ends the run. Audio
 * goes to pending files that take their final names in finish, so a failure while rendering leaves
 * the targets as they were.
 */
#include "OfflineRenderer.h"

#include "PendingWavFile.h"
#include "PresetChoice.h"
#include "RenderPlayHead.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
// A relative path is taken from the working directory; getChildFile returns an absolute one
// unchanged.
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// What the engine holds reaches the output raised by the output gain, and can
// build up on its way by as much as the tail it reports allows for.
float quietMemoryLevel (QMMorvekUnderwaterEffectAudioProcessor& processor)
{
    constexpr float buildUpDb = 12.0f;
    // Only a boost tightens the threshold; a cut counts as 0 dB. With the output at +6 dB the
    // level is -90 - 12 - 6 = -108 dBFS.
    const float outputGainDb = juce::jmax (0.0f, processor.apvts.getRawParameterValue ("output")->load());
    return RenderEnding::quietLevel * juce::Decibels::decibelsToGain (-buildUpDb - outputGainDb);
}

// Every ID and value was checked against the parameter table when the command line was read.
void applyParameterValues (QMMorvekUnderwaterEffectAudioProcessor& processor, const std::vector<std::pair<juce::String, float>>& values)
{
    for (const auto& [id, value] : values)
    {
        auto* parameter = processor.apvts.getParameter (id);
        jassert (parameter != nullptr);
        // Hosts' values run from 0 to 1, so the plain value is converted through the parameter's
        // own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}
} // namespace

juce::File OfflineRenderer::getOutputFile() const { return resolve (job.outputPath); }
juce::File OfflineRenderer::getDryFile() const { return options.dryPath.isEmpty() ? juce::File() : resolve (options.dryPath); }

juce::Result OfflineRenderer::run (const Progress& progress)
{
    if (auto opened = openInput(); opened.failed())
        return opened;

    RenderPlayHead song (options.beatsPerMinute, input.getSampleRate());   // outlives the processor that reads it
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.setPlayHead (&song);
    if (auto configured = configure (processor); configured.failed())
        return configured;

    // Both files are opened before any audio is processed, so a target that cannot be written
    // fails early. On a return before finish, their destructors remove the temporary files.
    PendingWavFile output, dry;
    if (auto opened = output.open (getOutputFile(), input.getSampleRate(), input.getNumChannels(), options.floatOutput); opened.failed())
        return opened;
    if (options.dryPath.isNotEmpty())
        if (auto opened = dry.open (getDryFile(), input.getSampleRate(), input.getNumChannels(), options.floatOutput); opened.failed())
            return opened;

    if (auto processed = process (processor, song, output, options.dryPath.isNotEmpty() ? &dry : nullptr, progress); processed.failed())
        return processed;
    // The dry file is finished first; if that fails, the main output is discarded as well.
    if (options.dryPath.isNotEmpty())
        if (auto finished = dry.finish(); finished.failed())
            return finished;
    return output.finish();
}

juce::Result OfflineRenderer::openInput()
{
    // An empty path selects the demo clip, whose rate comes from the options as there is no file
    // to give one.
    if (job.inputPath.isEmpty())
    {
        input.openDemoClip (options.demoSampleRate);
        return juce::Result::ok();
    }

    const auto file = resolve (job.inputPath);
    if (! file.existsAsFile())
        return juce::Result::fail ("input file not found: " + file.getFullPathName());
    return input.openStream (file.createInputStream(), file.getFullPathName());
}

juce::Result OfflineRenderer::configure (QMMorvekUnderwaterEffectAudioProcessor& processor) const
{
    // Input and output get the same channel set, so the output file can use the input's channel
    // count.
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (input.getNumChannels());
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the plug-in refused a " + channelSet.getDescription() + " layout");

    if (options.preset.isNotEmpty())
    {
        juce::String error;
        const auto preset = PresetChoice::find (options.preset, processor, error);
        if (! preset)
            return juce::Result::fail (error);
        if (auto applied = preset->applyTo (processor); applied.failed())
            return applied;
    }
    // Applied after the preset, which could otherwise overwrite single values the user asked for.
    applyParameterValues (processor, options.parameterValues);
    return juce::Result::ok();
}

// Feeds the input and then the tail in blocks of the chosen size, as a host
// would with its transport rolling from the song's start, reading and writing
// one block at a time, until the ending says so.
juce::Result OfflineRenderer::process (QMMorvekUnderwaterEffectAudioProcessor& processor, RenderPlayHead& song,
                                       PendingWavFile& output, PendingWavFile* dry, const Progress& progress)
{
    const double sampleRate = input.getSampleRate();
    processor.engine.seedRandom (0x4d6f7276);   // the random LFO repeats from render to render
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);

    juce::AudioBuffer<float> buffer (input.getNumChannels(), options.blockSize);
    juce::AudioBuffer<float> dryBuffer (dry != nullptr ? input.getNumChannels() : 0, options.blockSize);
    juce::MidiBuffer noMidi;
    RenderEnding ending (input.getLength(), sampleRate, options.tailSeconds);
    // Past the tail the processor reports to hosts, nothing the engine holds can be heard any more.
    const double reportedTail = processor.getTailLengthSeconds();
    // An infinite tail cannot be rounded to an integer, so it becomes a frame that is never
    // reached. Otherwise, 48000 input frames at 48000 Hz with a reported tail of 2 s give frame
    // 144000.
    const auto quietByReport = std::isfinite (reportedTail) ? input.getLength() + std::llround (reportedTail * sampleRate)
                                                            : std::numeric_limits<juce::int64>::max();
    const float quietMemory = quietMemoryLevel (processor);
    for (juce::int64 start = 0; ! ending.isFinished(); start += options.blockSize)
    {
        // The last block stops at the limit: with blocks of 512 and a limit of 1000, the second
        // has 488 frames.
        const int length = (int) juce::jmin ((juce::int64) options.blockSize, ending.getLimit() - start);
        // Refers to buffer's memory without copying, so a short last block is processed at its
        // true length.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), length);
        if (! input.read (block, start))
            return juce::Result::fail ("cannot read the audio of " + job.inputPath);
        // Copied before processBlock, which works in place and would overwrite the dry signal.
        if (dry != nullptr)
            dryBuffer.makeCopyOf (block, true);

        processor.processBlock (block, noMidi);
        // Moved on only after processing, so that during processBlock the play head still stands
        // at the block's start.
        song.advance (length);
        // Either sign of quiet is enough: a low memory peak, or a block that ends past the
        // reported tail. take may return fewer frames than the block holds, and both files are cut
        // at that count to stay equally long.
        const int kept = ending.take (block, start, processor.engine.getAudibleMemoryPeak() < quietMemory || start + length >= quietByReport);
        if (dry != nullptr && ! dry->write (dryBuffer, kept))
            return juce::Result::fail ("cannot write " + getDryFile().getFullPathName());
        if (! output.write (block, kept))
            return juce::Result::fail ("cannot write " + getOutputFile().getFullPathName());
        // The limit is the longest the render can get. An automatic tail may end well before it,
        // so the last report is set to 1.0.
        if (progress)
            progress (ending.isFinished() ? 1.0 : (double) (start + kept) / (double) ending.getLimit());
    }

    tailOutcome = ending.getOutcome();
    processor.releaseResources();
    return juce::Result::ok();
}
