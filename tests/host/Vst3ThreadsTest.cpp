// The VST3 through JUCE's hosting, with the state taken off the message thread
// while another thread processes blocks with automation and the message thread
// runs the plug-in's timers, which write the automated values into its state.
// The sanitizer builds run this for races and for writes into returned stack
// frames, which show when the instance is released.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <future>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    // VST3 hosting alone: the LV2 format would scan the system's bundles for nothing.
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    const auto bundle = juce::File (MORVEK_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());
    juce::String error;
    return found.isEmpty() ? nullptr : formats.createPluginInstance (*found[0], 48000.0, 256, error);
}

TEST (Vst3ThreadsConcurrency, AHostSavesOffTheMessageThreadDuringAutomatedBlocks)
{
    for (int instanceRound = 0; instanceRound < 2; ++instanceRound)
    {
        auto instance = loadVst3();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 256);

        juce::Array<juce::AudioProcessorParameter*> automated;
        for (auto* parameter : instance->getParameters())
            if (parameter->isAutomatable() && automated.size() < 8)
                automated.add (parameter);
        ASSERT_EQ (automated.size(), 8);

        std::atomic<bool> stop { false };
        auto audio = std::async (std::launch::async, [&] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            int nonFinite = 0;
            for (int block = 0; ! stop || block < 20; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (ch, i, (float) ((block * 31 + i * 17 + ch) % 200) / 400.0f - 0.25f);
                for (int p = 0; p < automated.size(); ++p)
                    automated[p]->setValue ((float) ((block * 7 + p * 13) % 100) / 100.0f);
                instance->processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
            }
            return nonFinite;
        });
        auto saving = std::async (std::launch::async, [&] {
            int emptySaves = 0;
            const auto end = juce::Time::getMillisecondCounter() + 2000;
            while (juce::Time::getMillisecondCounter() < end)
            {
                juce::MemoryBlock state;
                instance->getStateInformation (state);
                emptySaves += state.isEmpty() ? 1 : 0;
            }
            stop = true;
            return emptySaves;
        });

        // The message thread, with the plug-in's timers on it.
        while (! stop)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        EXPECT_EQ (saving.get(), 0);
        EXPECT_EQ (audio.get(), 0);
        instance->releaseResources();
    }
}
} // namespace
