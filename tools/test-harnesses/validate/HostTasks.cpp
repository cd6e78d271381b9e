/*
 * Carries out one task on a plug-in the Validator loads: listing parameters, rendering a stereo
 * file or holding the editor open. Each task makes an instance of its own, prints its results
 * through say() and returns 0, or returns 1 by way of refuse(). Rendering sets the sound first,
 * then prepares the instance, streams the file through it block by block and can save the state at
 * the end.
 */
#include "HostTasks.h"

#include "ValidatorPlatform.h"

#include <cstdio>

namespace
{
void say (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    // Flushed after each line, so a reader on a pipe sees it at once and a later crash cannot lose
    // it.
    std::fflush (stdout);
}

int refuse (const juce::String& why)
{
    say ("FAIL " + why);
    return 1;
}

bool applyVstPreset (juce::AudioPluginInstance& instance, const juce::File& file)
{
    // getExtensions() calls back the visit method that fits the instance's format. For anything
    // but a VST3 that is not this one, so applied stays false and the preset counts as refused.
    struct PresetFile final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { applied = client.setPreset (data); }
        juce::MemoryBlock data;
        bool applied = false;
    } preset;
    if (! file.loadFileAsData (preset.data))
        return false;
    instance.getExtensions (preset);
    return preset.applied;
}
} // namespace

int HostTasks::listParameters()
{
    auto instance = validator.instantiate();
    const auto ours = validator.ourParameters (*instance);
    for (auto* p : ours)
    {
        // A parameter that is not a hosted one has no ID to ask for and is listed as "?".
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        // Values passed to getText() are normalised, so 0 and 1 give the texts of the range's two
        // ends.
        say ((hosted != nullptr ? hosted->getParameterID() : juce::String ("?")) + " | " + p->getName (100) + " | " + p->getLabel()
             + " | " + juce::String (p->getNumSteps()) + " steps | default " + p->getText (p->getDefaultValue(), 100) + " | "
             + p->getText (0.0f, 100) + " to " + p->getText (1.0f, 100));
    }
    say ("listed " + juce::String (ours.size()) + " parameters");
    return 0;
}

void HostTasks::printSound (juce::AudioPluginInstance& instance)
{
    for (auto* p : validator.ourParameters (instance))
        say ("sound: " + p->getName (100) + " = " + p->getText (p->getValue(), 100));
}

int HostTasks::process (const juce::File& input, const juce::File& output, int blockSize, const Sound& sound)
{
    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (input));
    if (reader == nullptr || reader->numChannels != 2)
        return refuse ("cannot read " + input.getFullPathName() + " as a stereo file");
    const double rate = reader->sampleRate;

    // The sound is set before the host prepares the instance, as a project opens.
    auto instance = validator.instantiate (rate, blockSize);
    if (instance == nullptr)
        return refuse ("cannot load " + validator.target.location);
    // A default-constructed File means the step was not asked for. With both a preset and a state,
    // the state comes second and has the last word.
    if (sound.vstPreset != juce::File() && ! applyVstPreset (*instance, sound.vstPreset))
        return refuse ("cannot apply " + sound.vstPreset.getFullPathName());
    if (sound.restoredState != juce::File())
    {
        juce::MemoryBlock state;
        if (! sound.restoredState.loadFileAsData (state))
            return refuse ("cannot read " + sound.restoredState.getFullPathName());
        instance->setStateInformation (state.getData(), (int) state.getSize());
    }
    instance->setPlayConfigDetails (2, 2, rate, blockSize);
    instance->prepareToPlay (rate, blockSize);
    // Read back from the instance after preparing, so the log shows the values the render starts
    // from.
    printSound (*instance);

    // JUCE's output stream appends to a file that exists, so an old render has to go first.
    output.deleteFile();
    auto stream = output.createOutputStream();
    // A stream that could not be opened gives a null writer too, so the one check below covers
    // both failures.
    std::unique_ptr<juce::AudioFormatWriter> writer (stream == nullptr ? nullptr
                                                                       : juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 32, {}, 0));
    if (writer == nullptr)
        return refuse ("cannot write " + output.getFullPathName());
    stream.release();   // the writer owns it now

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 start = 0; start < reader->lengthInSamples; start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 are read as 512 from 0 and
        // 488 from 512.
        const auto length = (int) juce::jmin ((juce::int64) blockSize, reader->lengthInSamples - start);
        // A view onto buffer, not a copy: reading, processing and writing share the same memory,
        // and the plug-in is told the true length of a short block.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, length);
        if (! reader->read (&block, 0, length, start, true, true))
            return refuse ("cannot read " + input.getFullPathName());
        instance->processBlock (block, midi);
        if (! writer->writeFromAudioSampleBuffer (block, 0, length))
            return refuse ("cannot write " + output.getFullPathName());
    }
    writer.reset();   // writes the header's final sizes
    instance->releaseResources();

    if (sound.savedState != juce::File())
    {
        juce::MemoryBlock state;
        // Taken after the whole file has been processed, so it holds whatever the run changed in
        // the state.
        instance->getStateInformation (state);
        if (! sound.savedState.replaceWithData (state.getData(), state.getSize()))
            return refuse ("cannot write " + sound.savedState.getFullPathName());
    }
    say ("processed " + juce::String (reader->lengthInSamples) + " samples at " + juce::String (rate) + " Hz in blocks of "
         + juce::String (blockSize));
    return 0;
}

int HostTasks::showEditor (const juce::File& closeWhenExists)
{
    auto instance = validator.prepared (48000.0, 512);
    if (instance == nullptr)
        return refuse ("cannot load " + validator.target.location);
    validatorPlatform::prepareForEditors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    if (editor == nullptr)
        return refuse ("no editor");
    editor->setName ("morvek-validate editor");
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    say ("editor shown: " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));

    // In milliseconds: the 120 s the refusal below names.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;
    while (! closeWhenExists.exists())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return refuse ("nobody asked the editor to close within 120 s");
        // Runs the message loop in slices of 50 ms, which lets the editor paint and answer events
        // while the file is looked for between slices.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    editor->removeFromDesktop();
    // The processor keeps a pointer to its active editor and must drop it before the editor is
    // destroyed.
    instance->editorBeingDeleted (editor.get());
    editor.reset();
    say ("editor closed");
    return 0;
}
