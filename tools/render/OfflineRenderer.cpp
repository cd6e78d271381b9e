/*
 * Renders audio through the plug-in's processor without a host, from an input file or a generated
 * demo clip to a WAV file. The run loads the input, sets up a processor, optionally saves the dry
 * signal, processes and writes the result, stopping at the first step that reports a failure. The
 * steps share the audio buffer and its sample rate: loading fills both, configuring takes the
 * channel count from the buffer, and processing overwrites it in place. That order therefore
 * matters, above all that the dry file is written before processing.
 */
#include "OfflineRenderer.h"

#include "DemoClip.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File resolve (const juce::String& path)
{
    // An absolute path comes back unchanged from getChildFile; a relative one is taken from the
    // folder the command was started in.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Written beside the target and renamed over it, so a failed run never leaves
// a half-written file nor destroys an existing one.
juce::Result writeWav (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate, bool floatOutput)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("cannot create folder " + folder.getFullPathName());

    // Its destructor deletes the temporary file, so the early returns below need no clean-up.
    juce::TemporaryFile temporary (target);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! stream->openedOk())
        return juce::Result::fail ("cannot write " + target.getFullPathName());

    // The writer takes over the stream only if it is created; on failure the unique_ptr still owns
    // the stream and closes it. In JUCE's WAV format 32 bits means float samples, which may go
    // beyond full scale, while the 24-bit integer form clips there.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), floatOutput ? 32 : 24, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot encode a WAV file at " + juce::String (sampleRate) + " Hz");
    stream.release(); // the writer owns it now

    const bool written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) && writer->flush();
    // Destroying the writer closes the file, which has to happen before the rename, since Windows
    // does not replace a file from one that is still open.
    writer.reset();
    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + target.getFullPathName());
    return juce::Result::ok();
}

// A factory preset by number or name (case-insensitive), "Default", or a user file.
juce::Result applyPreset (QMMorvekUnderwaterEffectAudioProcessor& processor, const juce::String& wanted)
{
    PresetManager presets (processor);
    const auto unknown = juce::Result::fail ("unknown preset '" + wanted + "'; 'morvek-render --list-presets' shows them");

    if (wanted.equalsIgnoreCase ("Default"))
    {
        presets.loadDefaultPreset();
        return juce::Result::ok();
    }
    // Tested before the number and the name, so anything with the preset extension is treated as a
    // path and never looked up among the factory presets.
    if (wanted.endsWithIgnoreCase (presets.presetExtension))
    {
        const auto file = resolve (wanted);
        if (! file.existsAsFile() || ! presets.loadUserPreset (file))
            return juce::Result::fail ("cannot load preset file " + file.getFullPathName());
        return juce::Result::ok();
    }
    // Numbers count from 1 and the list from 0: "7" loads index 6, while "0" or a number past the
    // end is unknown.
    if (wanted.containsOnly ("0123456789"))
    {
        const int number = wanted.getIntValue();
        if (number < 1 || number > (int) presets.factoryPresets.size())
            return unknown;
        presets.loadFactoryPreset (number - 1);
        return juce::Result::ok();
    }
    for (size_t i = 0; i < presets.factoryPresets.size(); ++i)
    {
        const auto& label = presets.factoryPresets[i].name;
        // A label such as "003 - Abyss" matches as "abyss" or in full; the first match in the list
        // wins.
        if (label.fromFirstOccurrenceOf (" - ", false, false).equalsIgnoreCase (wanted.trim()) || label.equalsIgnoreCase (wanted.trim()))
        {
            presets.loadFactoryPreset ((int) i);
            return juce::Result::ok();
        }
    }
    return unknown;
}

// Values are in each parameter's own units and applied in order, so a repeated id ends at its last
// value. A failure leaves the earlier values set, which does no harm as run() then gives up the
// processor.
juce::Result applyParameterValues (QMMorvekUnderwaterEffectAudioProcessor& processor,
                                   const std::vector<std::pair<juce::String, float>>& values)
{
    for (const auto& [id, value] : values)
    {
        auto* parameter = processor.apvts.getParameter (id);
        if (parameter == nullptr)
            return juce::Result::fail ("unknown parameter '" + id + "'");

        // Checked here because convertTo0to1 would quietly pull an outside value to the nearest
        // legal one.
        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            return juce::Result::fail ("--set " + id + "=" + juce::String (value) + " is outside "
                                       + juce::String (range.start) + " to " + juce::String (range.end));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return juce::Result::ok();
}
} // namespace

juce::File OfflineRenderer::getOutputFile() const { return resolve (options.outputPath); }
juce::File OfflineRenderer::getDryFile() const { return options.dryPath.isEmpty() ? juce::File() : resolve (options.dryPath); }

juce::Result OfflineRenderer::run (const Progress& progress)
{
    if (auto loaded = loadInput(); loaded.failed())
        return loaded;

    QMMorvekUnderwaterEffectAudioProcessor processor;
    if (auto configured = configure (processor); configured.failed())
        return configured;

    // Written after configuring, so a bad preset or parameter fails before any file appears. The
    // dry file includes the silent tail and so has the same length as the output.
    if (options.dryPath.isNotEmpty())
        if (auto written = writeWav (getDryFile(), audio, sampleRate, options.floatOutput); written.failed())
            return written;

    process (processor, progress);
    return writeWav (getOutputFile(), audio, sampleRate, options.floatOutput);
}

juce::Result OfflineRenderer::loadInput()
{
    juce::AudioBuffer<float> source;

    if (options.inputPath.isEmpty())
    {
        sampleRate = options.demoSampleRate;
        source = makeDemoClip (sampleRate);
    }
    else
    {
        const auto file = resolve (options.inputPath);
        if (! file.existsAsFile())
            return juce::Result::fail ("input file not found: " + file.getFullPathName());

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return juce::Result::fail ("cannot read " + file.getFullPathName() + " as WAV or AIFF audio");
        if (reader->numChannels < 1 || reader->numChannels > 2)
            return juce::Result::fail ("input has " + juce::String (reader->numChannels)
                                       + " channels; only mono and stereo are supported");
        // Lengths are narrowed to int below; stopping at half its range leaves room for the tail.
        if (reader->sampleRate <= 0.0 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
            return juce::Result::fail ("input has an unusable sample rate or length: " + file.getFullPathName());

        sampleRate = reader->sampleRate;
        source.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        if (! reader->read (&source, 0, source.getNumSamples(), 0, true, true))
            return juce::Result::fail ("cannot read the audio of " + file.getFullPathName());
    }

    // Silence appended so that the effect can ring out: 2.5 seconds at 48000 Hz add 120000
    // samples. The buffer is cleared because setSize does not promise zeros.
    const int tailSamples = (int) std::lround (options.tailSeconds * sampleRate);
    audio.setSize (source.getNumChannels(), source.getNumSamples() + tailSamples);
    audio.clear();
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        audio.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
    return juce::Result::ok();
}

juce::Result OfflineRenderer::configure (QMMorvekUnderwaterEffectAudioProcessor& processor) const
{
    // Input and output get the same layout, as each block is processed in place. This needs the
    // channel count that loadInput() left in the buffer.
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (audio.getNumChannels());
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the plug-in refused a " + channelSet.getDescription() + " layout");

    if (options.preset.isNotEmpty())
        if (auto applied = applyPreset (processor, options.preset); applied.failed())
            return applied;
    // Applied after the preset so that single values override it.
    return applyParameterValues (processor, options.parameterValues);
}

// Feeds the audio in blocks of the chosen size, as a host would.
void OfflineRenderer::process (QMMorvekUnderwaterEffectAudioProcessor& processor, const Progress& progress)
{
    processor.engine.seedRandom (0x4d6f7276);   // the random LFO repeats from render to render
    // Stores the rate and block size that the processor's getters report; prepareToPlay only
    // receives them as arguments.
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);

    juce::MidiBuffer noMidi;
    const int total = audio.getNumSamples();
    // The last block may be shorter: 1000 samples in blocks of 512 give 512 and 488. The block
    // size must be positive for the loop to advance.
    for (int start = 0; start < total; start += options.blockSize)
    {
        const int length = juce::jmin (options.blockSize, total - start);
        // Refers to the samples of the whole buffer from this offset without copying, so
        // processBlock writes its result straight into it.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, noMidi);
        if (progress)
            progress ((double) (start + length) / total);
    }

    processor.releaseResources();
}
