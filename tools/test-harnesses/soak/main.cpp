// A simulated session in a DAW: the processor runs for a given span of audio
// while automation, preset changes, switches between the two sounds and of the
// mix lock, MIDI controllers, state saves and restores, block-size and
// sample-rate changes arrive at random. Every output sample must
// be finite and normal, and memory must not grow after the warm-up.
//
// Usage: morvek-soak [SECONDS_OF_AUDIO]   (default 3600)
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace
{
// Resident memory in KiB, from the kernel's view of this process.
long residentKiB()
{
    // Each pass reads the first word of a line and skips the rest, until the wanted key turns up.
    // The result is 0 when the file cannot be opened or lacks that key.
    std::ifstream status ("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            status >> value;
            return value;
        }
        status.ignore (1024, '\n');
    }
    return 0;
}

// Subnormals count as bad although they are finite: many processors handle them far more slowly
// than normal numbers.
bool badSample (float s) { return ! std::isfinite (s) || std::fpclassify (s) == FP_SUBNORMAL; }
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double seconds = argc > 1 ? std::atof (argv[1]) : 3600.0;
    if (! (seconds > 0.0))
    {
        std::fputs ("usage: morvek-soak [SECONDS_OF_AUDIO]\n", stderr);
        return 2;
    }

    QMMorvekUnderwaterEffectAudioProcessor processor;
    auto& presets = processor.presets;
    juce::Random random (20261216);
    const double rates[] { 44100.0, 48000.0, 88200.0, 96000.0 };
    const int blockSizes[] { 32, 64, 128, 256, 441, 512, 1024, 2048 };
    auto& parameters = processor.getParameters();

    double rate = 48000.0;
    int block = 512;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::MemoryBlock savedState;
    processor.getStateInformation (savedState);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    const auto totalSamples = (juce::int64) (seconds * 48000.0);
    juce::int64 done = 0;
    long warmMemory = 0;
    long events = 0, badSamples = 0;
    int percentShown = -1;

    while (done < totalSamples)
    {
        // About every simulated half second, something happens.
        if (random.nextInt (std::max (1, (int) (rate / block / 2))) == 0)
        {
            ++events;
            switch (random.nextInt (9))
            {
                case 0: presets.loadFactoryPreset (random.nextInt (250)); break;
                case 1: processor.getStateInformation (savedState); break;
                case 2: processor.setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
                case 3:
                    block = blockSizes[random.nextInt ((int) std::size (blockSizes))];
                    processor.setRateAndBufferSizeDetails (rate, block);
                    processor.prepareToPlay (rate, block);
                    break;
                case 4:
                    rate = rates[random.nextInt ((int) std::size (rates))];
                    processor.setRateAndBufferSizeDetails (rate, block);
                    processor.prepareToPlay (rate, block);
                    break;
                case 5: presets.loadDefaultPreset(); break;
                case 6: presets.switchSound(); break;
                case 7: presets.setMixLocked (! presets.isMixLocked()); break;
                default: processor.midiLearn.clearAllMappings(); break;
            }
        }
        // Automation on a few parameters, and controllers on a mapped cell.
        for (int k = random.nextInt (3); k > 0; --k)
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
        midi.clear();
        if (random.nextInt (8) == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextInt (128), random.nextInt (128)), 0);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                view.setSample (ch, i, (done / 48000) % 7 == 6 ? 0.0f : 0.3f * (2.0f * random.nextFloat() - 1.0f));
        processor.processBlock (view, midi);
        processor.midiLearn.timerCallback();

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                badSamples += badSample (view.getSample (ch, i)) ? 1 : 0;

        done += (juce::int64) ((double) block * 48000.0 / rate);
        if (warmMemory == 0 && done >= totalSamples / 10)
            warmMemory = residentKiB();

        const int percent = (int) (100 * done / totalSamples);
        if (percent / 10 != percentShown / 10)
        {
            percentShown = percent;
            std::fprintf (stderr, "soak %3d%%\n", percent);
        }
    }

    const long finalMemory = residentKiB();
    const long growth = finalMemory - warmMemory;
    std::printf ("simulated %.0f s, %ld events, %ld bad samples, memory %ld KiB after warm-up, %ld KiB at the end\n",
                 seconds, events, badSamples, warmMemory, finalMemory);
    const bool ok = badSamples == 0 && growth < 2048;   // allow the allocator's slack, not a leak
    std::printf ("%d passed, %d failed\n", ok ? 1 : 0, ok ? 0 : 1);
    return ok ? 0 : 1;
}
