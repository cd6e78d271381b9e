// Runs our LV2 and the plug-ins a user would chain instead (a resonant low-pass
// and a hall reverb) through the same JUCE LV2 hosting, on the same minute of
// stereo noise and tones in 256-sample blocks, taking turns over several rounds,
// and prints the CPU seconds of each and the ratios of their realtime factors.
//
// Usage: morvek-compare-peers OUR_LV2_BUNDLE [ROUNDS]
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double seconds = 60.0;

const juce::String ourUri ("urn:qm:morvek-underwater-effects");
const juce::String hallUri ("https://github.com/michaelwillis/dragonfly-reverb");
const juce::String lowPassUri ("http://gareus.org/oss/lv2/fil4#stereo");

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Pink-ish noise under a chord of slowly gliding tones, different on each side.
juce::AudioBuffer<float> programme()
{
    const int length = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> audio (2, length);
    juce::Random random (2026);
    for (int ch = 0; ch < 2; ++ch)
    {
        float smoothed = 0.0f;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            smoothed = 0.9f * smoothed + 0.1f * (random.nextFloat() * 2.0f - 1.0f);
            double tones = 0.0;
            for (const double hz : { 110.0, 164.8, 220.0, 329.6, 880.0 })
                tones += std::sin (juce::MathConstants<double>::twoPi * hz * (1.0 + 0.01 * ch) * t * (1.0 + 0.002 * std::sin (0.3 * t)));
            audio.setSample (ch, i, 0.25f * smoothed + (float) (0.06 * tones));
        }
    }
    return audio;
}

class Host
{
public:
    explicit Host (const juce::File& ourBundle)
    {
        formats.addDefaultFormats();
        for (auto* format : formats.getFormats())
            if (format->getName() == "LV2")
                lv2 = format;
        // JUCE's LV2 hosting scans the system folders (where the peers are)
        // and the folders it is given, not LV2_PATH.
        if (lv2 != nullptr)
            lv2->searchPathsForPlugins (juce::FileSearchPath (ourBundle.getParentDirectory().getFullPathName()), true);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& uri)
    {
        if (lv2 == nullptr)
            return nullptr;
        juce::OwnedArray<juce::PluginDescription> found;
        lv2->findAllTypesForFile (found, uri);
        if (found.isEmpty())
            return nullptr;
        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);
        if (instance != nullptr)
        {
            instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }
        return instance;
    }

private:
    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* lv2 = nullptr;
};

// One chain of instances in series, timed as a whole.
struct Contender
{
    juce::String name;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> chain;
    std::vector<double> cpuSeconds;

    void run (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::ScopedNoDenormals noDenormals;   // as hosts run their audio threads
        const double start = threadCpuSeconds();
        for (int offset = 0; offset + blockSize <= input.getNumSamples(); offset += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, offset, blockSize);
            for (auto& instance : chain)
                instance->processBlock (block, midi);
        }
        cpuSeconds.push_back (threadCpuSeconds() - start);
    }

    double realtimeFactor() const { return seconds / median (cpuSeconds); }
};

bool setByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
        {
            p->setValueNotifyingHost (normalised);
            return true;
        }
    std::fprintf (stderr, "%s has no parameter '%s'\n", instance.getName().toRawUTF8(), name.toRawUTF8());
    return false;
}

// Our settings travel as our own state, made by our own processor.
juce::MemoryBlock ourState (const std::function<void (QMMorvekUnderwaterEffectAudioProcessor&, PresetManager&)>& setUp)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    PresetManager presets (processor);
    setUp (processor, presets);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void setOurs (QMMorvekUnderwaterEffectAudioProcessor& processor, const juce::String& id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

int factoryIndex (PresetManager& presets, const juce::String& name)
{
    for (size_t i = 0; i < presets.factoryPresets.size(); ++i)
        if (presets.factoryPresets[i].name.endsWith (name))
            return (int) i;
    return -1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fputs ("usage: morvek-compare-peers OUR_LV2_BUNDLE [ROUNDS]\n", stderr);
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File ourBundle { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    const int rounds = argc == 3 ? std::max (1, std::atoi (argv[2])) : 5;
    Host host (ourBundle);

    const std::pair<juce::String, std::function<void (QMMorvekUnderwaterEffectAudioProcessor&, PresetManager&)>> ourSettings[] {
        { "default sound", [] (auto&, auto&) {} },
        { "48 dB/oct, full spread and feedback", [] (auto& p, auto&) {
              setOurs (p, slopeID, 2.0f);
              setOurs (p, wavesSpreadID, 100.0f);
              setOurs (p, wavesFeedbackID, 100.0f);
          } },
        { "preset Deep Trench", [] (auto&, auto& presets) { presets.loadFactoryPreset (factoryIndex (presets, "Deep Trench")); } },
        { "preset Surface Shimmer", [] (auto&, auto& presets) { presets.loadFactoryPreset (factoryIndex (presets, "Surface Shimmer")); } },
        { "preset Whale Song", [] (auto&, auto& presets) { presets.loadFactoryPreset (factoryIndex (presets, "Whale Song")); } },
    };

    std::vector<Contender> ours;
    for (const auto& [name, setUp] : ourSettings)
    {
        auto instance = host.load (ourUri);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "cannot load %s from %s\n", ourUri.toRawUTF8(), ourBundle.getFullPathName().toRawUTF8());
            return 1;
        }
        const auto state = ourState (setUp);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        Contender c { "Morvek, " + name, {}, {} };
        c.chain.push_back (std::move (instance));
        ours.push_back (std::move (c));
    }

    Contender hall { "Dragonfly Hall Reverb", {}, {} };
    Contender lowPassAndHall { "x42 fil4 low-pass + Dragonfly Hall", {}, {} };
    hall.chain.push_back (host.load (hallUri));
    lowPassAndHall.chain.push_back (host.load (lowPassUri));
    lowPassAndHall.chain.push_back (host.load (hallUri));
    for (auto* c : { &hall, &lowPassAndHall })
        for (auto& instance : c->chain)
            if (instance == nullptr)
            {
                std::fputs ("cannot load the peers: install dragonfly-reverb and x42-plugins (bench/compare-peers.sh does)\n", stderr);
                return 1;
            }

    // The low-pass alone, resonant, with fil4's other sections switched off.
    auto& lowPass = *lowPassAndHall.chain.front();
    bool configured = setByName (lowPass, "Lowpass", 1.0f);
    for (const auto* section : { "Highpass", "Lowshelf", "Section 1", "Section 2", "Section 3", "Section 4", "Highshelf" })
        configured = setByName (lowPass, section, 0.0f) && configured;
    configured = setByName (lowPass, "Lowpass Frequency", 0.3f) && configured;
    configured = setByName (lowPass, "LowPass Resonance", 0.6f) && configured;
    if (! configured)
        return 1;

    const auto input = programme();
    std::printf ("%d rounds of %.0f s of stereo noise and tones at %.0f Hz in %d-sample blocks, each contender in turn\n",
                 rounds, seconds, sampleRate, blockSize);
    for (int round = 0; round < rounds; ++round)
    {
        for (auto& c : ours)
        {
            c.run (input);
            hall.run (input);
            lowPassAndHall.run (input);
        }
        std::printf ("round %d of %d done\n", round + 1, rounds);
        std::fflush (stdout);
    }

    std::printf ("\n%-52s %9s %11s\n", "median over the rounds", "CPU s", "x realtime");
    for (const auto* c : { &hall, &lowPassAndHall })
        std::printf ("%-52s %9.3f %11.1f\n", c->name.toRawUTF8(), median (c->cpuSeconds), c->realtimeFactor());
    for (const auto& c : ours)
        std::printf ("%-52s %9.3f %11.1f\n", c.name.toRawUTF8(), median (c.cpuSeconds), c.realtimeFactor());

    std::printf ("\n%-52s %14s %24s\n", "realtime-factor ratio, Morvek / peer", "Dragonfly Hall", "low-pass + Dragonfly Hall");
    for (const auto& c : ours)
        std::printf ("%-52s %14.2f %24.2f\n", c.name.toRawUTF8(), c.realtimeFactor() / hall.realtimeFactor(),
                     c.realtimeFactor() / lowPassAndHall.realtimeFactor());
    std::printf ("goals: default sound >= 1.0 against Dragonfly Hall and >= 1.25 against the pair; worst case >= 0.8\n");
    return 0;
}
