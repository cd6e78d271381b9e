/*
 * Writes audio to a temporary file beside the target and moves it into place at the end. The order
 * is open, any number of writes, then finish; write and finish use the writer unchecked, so open
 * must have succeeded. While temporary names a file the destructor deletes it, and finish clears
 * it to end that duty.
 */
#include "PendingWavFile.h"

#include "TemporaryFiles.h"

#include <utility>

PendingWavFile::~PendingWavFile()
{
    // Closes the file first, as Windows does not normally delete one that is still open.
    writer.reset();
    if (temporary != juce::File())
        TemporaryFiles::remove (temporary);
}

juce::Result PendingWavFile::open (const juce::File& targetFile, double sampleRate, int numChannels, bool floatOutput)
{
    target = targetFile;
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("cannot create folder " + folder.getFullPathName());

    auto stream = TemporaryFiles::createBeside (target, temporary);
    if (stream == nullptr)
        return juce::Result::fail ("cannot write " + target.getFullPathName());

    // The writer takes over the stream only on success, so the local pointer keeps it until the
    // null check has passed.
    writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                          floatOutput ? 32 : 24, {}, 0));
    if (writer == nullptr)
        return juce::Result::fail ("cannot encode a WAV file at " + juce::String (sampleRate) + " Hz");
    stream.release(); // the writer owns it now
    return juce::Result::ok();
}

bool PendingWavFile::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    return writer->writeFromAudioSampleBuffer (block, 0, numSamples);
}

juce::Result PendingWavFile::finish()
{
    const bool flushed = writer->flush();
    writer.reset();   // writes the header's final sizes
    const auto written = std::exchange (temporary, juce::File());
    if (! flushed)
        TemporaryFiles::remove (written);
    if (! flushed || ! TemporaryFiles::moveOver (written, target))
        return juce::Result::fail ("cannot write " + target.getFullPathName());
    return juce::Result::ok();
}
