// Runs a chain of LV2 plug-ins over the test programme through JUCE's LV2
// hosting and prints the CPU time spent in their processBlock(); see ChainArguments.h.
#include "ChainArguments.h"
#include "TestProgramme.h"
#include "tools/test-harnesses/lv2-host/ThreadCpuClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

namespace
{
// Loads the command line's chain once per instance, each copy a track of its own, and feeds all
// the tracks the same programme block by block. load() finds a plug-in, applies its settings and
// prepares it; the loop in main() copies each block for a track, runs it through the track's
// plug-ins in order and adds the thread's CPU time to the music or the silence. With a song tempo,
// one PlayingSong serves every plug-in as play head.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The host's transport playing in 4/4 at the tempo of the command line.
class PlayingSong final : public juce::AudioPlayHead
{
public:
    // Keeps a reference, so the arguments must outlive the song.
    PlayingSong (const ChainArguments& argumentsToUse) : arguments (argumentsToUse) {}

    // Reads the tempo without a check, so main() sets this play head only when one was given. At
    // 120 BPM, frame 240000 (5 s) is quarter 10: its bar started at quarter 8, and two bars are
    // complete.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (*arguments.songBeatsPerMinute);
        position.setTimeSignature (TimeSignature { 4, 4 });
        position.setIsPlaying (true);
        const auto quarter = arguments.songQuarterAt (frame, sampleRate);
        position.setPpqPosition (quarter);
        position.setPpqPositionOfLastBarStart (4.0 * std::floor (quarter / 4.0));
        position.setBarCount ((int64_t) std::floor (quarter / 4.0));
        position.setTimeInSamples (frame);
        return position;
    }

    // Set by the loop in main() before each block, so every track is told the same position for
    // that block.
    int64_t frame = 0;

private:
    const ChainArguments& arguments;
};

// Out of line, so that a profiler can count the plug-in's processing alone
// (callgrind --toggle-collect='*runPlugin*').
[[gnu::noinline]] void runPlugin (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    plugin.processBlock (block, midi);
}

// Returns null when the plug-in is not found, cannot be created or lacks one of the parameters.
// The settings go in before prepareToPlay(), so the plug-in is prepared with them.
std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& lv2, const ChainArguments::Plugin& plugin)
{
    juce::OwnedArray<juce::PluginDescription> found;
    lv2.findAllTypesForFile (found, plugin.uri);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = lv2.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;

    for (const auto& [key, normalised] : plugin.settings)
    {
        // Starts as null for each key, so that a key no parameter answers to fails the load
        // instead of being skipped.
        juce::AudioProcessorParameter* parameter = nullptr;
        for (auto* p : instance->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                // JUCE names a control port "sym:SYMBOL" and a patch property "des:URI".
                if (hosted->getParameterID() == (ChainArguments::isPatchProperty (key) ? "des:" : "sym:") + juce::String (key))
                    parameter = p;
        if (parameter == nullptr)
        {
            std::fprintf (stderr, "%s has no parameter %s\n", plugin.uri.c_str(), key.c_str());
            return nullptr;
        }
        parameter->setValueNotifyingHost (normalised);
    }

    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}
} // namespace

int main (int argc, char** argv)
{
    const auto arguments = ChainArguments::parse (argc, argv);
    if (! arguments)
        return ChainArguments::printUsage ("morvek-run-juce");

    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    // Stays null when this build of JUCE has no LV2 hosting, and the run then ends with status 1.
    juce::AudioPluginFormat* lv2 = nullptr;
    for (auto* format : formats.getFormats())
        if (format->getName() == "LV2")
            lv2 = format;
    if (lv2 == nullptr)
        return 1;

    // JUCE's hosting reads the system folders itself, and LV2_PATH's others only when given them.
    juce::FileSearchPath otherFolders;
    for (const auto& folder : juce::StringArray::fromTokens (juce::String (std::getenv ("LV2_PATH")), ":", ""))
        if (folder.isNotEmpty() && folder != "/usr/lib/lv2" && folder != "/usr/local/lib/lv2")
            otherFolders.add (juce::File (folder));
    lv2->searchPathsForPlugins (otherFolders, true);

    std::vector<std::vector<std::unique_ptr<juce::AudioPluginInstance>>> tracks ((size_t) arguments->instances);
    for (auto& track : tracks)
        for (const auto& plugin : arguments->chain)
        {
            track.push_back (load (*lv2, plugin));
            if (track.back() == nullptr)
            {
                std::fprintf (stderr, "cannot load %s\n", plugin.uri.c_str());
                return 1;
            }
        }

    TestProgramme programme (sampleRate, arguments->musicSeconds, arguments->silenceSeconds);
    // For 60 s of music and 60 s of silence this is frame 5760000 - 480000 = 5280000. With less
    // than 10 s of silence it falls inside the music or below zero; the test for music in the loop
    // then makes the whole silence count as its end.
    const auto silenceEndFrom = programme.length() - (int64_t) (ChainArguments::silenceEndSeconds * sampleRate);
    juce::AudioBuffer<float> block (2, blockSize), trackBlock (2, blockSize);
    juce::MidiBuffer midi;
    PlayingSong song (*arguments);
    if (arguments->songBeatsPerMinute)
        for (auto& track : tracks)
            for (auto& plugin : track)
                plugin->setPlayHead (&song);
    juce::ScopedNoDenormals noDenormals;   // as hosts run their audio threads
    double musicCpu = 0, silenceCpu = 0, silenceEndCpu = 0;

    for (;;)
    {
        // Read before fill() moves the position on: a block belongs to the music or the silence by
        // its first frame, so one that straddles the border counts as music.
        const bool music = programme.position() < programme.musicLength();
        const bool silenceEnd = ! music && programme.position() >= silenceEndFrom;
        song.frame = programme.position();
        const int frames = programme.fill (block.getWritePointer (0), block.getWritePointer (1), blockSize);
        if (frames == 0)
            break;

        double cpu = 0;
        for (auto& track : tracks)
        {
            // The plug-ins work in place, so each track needs a fresh copy of the block. It is
            // made before the clock is read, which keeps the copying out of the figures.
            trackBlock.makeCopyOf (block, true);
            // Refers to trackBlock's samples without copying them, and shows the plug-ins just the
            // frames filled when the last block is short.
            juce::AudioBuffer<float> part (trackBlock.getArrayOfWritePointers(), 2, frames);
            const double start = threadCpuSeconds();
            for (auto& plugin : track)
                runPlugin (*plugin, part, midi);
            cpu += threadCpuSeconds() - start;
        }
        (music ? musicCpu : silenceCpu) += cpu;
        // The end of the silence is counted here as well as in silenceCpu, not instead of it.
        silenceEndCpu += silenceEnd ? cpu : 0.0;
    }

    for (auto& track : tracks)
        for (auto& plugin : track)
            plugin->releaseResources();
    ChainArguments::printReport (musicCpu, silenceCpu, silenceEndCpu);
    return 0;
}
