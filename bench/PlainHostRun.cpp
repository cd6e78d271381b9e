// Runs a chain of LV2 plug-ins over the test programme in a host on lilv alone,
// in fixed blocks, and prints the CPU time spent in their run(); see ChainArguments.h.
#include "ChainArguments.h"
#include "PlainLv2Host.h"
#include "TestProgramme.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <xmmintrin.h>

namespace
{
// Positions are counted in frames at this rate, so a full block of 256 lasts 256 / 48000 s, about
// 5.3 ms.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// A plug-in found once along LV2_PATH, as a DAW's one lilv world finds it,
// however many instances of it the tracks hold.
std::unique_ptr<PlainLv2Host::Instance> instantiate (PlainLv2Host& host, const ChainArguments::Plugin& plugin)
{
    auto instance = host.instantiate (sampleRate, blockSize);
    // Each key goes either to a patch property or to a control port; a port name the plug-in lacks
    // throws, which main turns into a message and exit code 1.
    for (const auto& [key, value] : plugin.settings)
    {
        if (ChainArguments::isPatchProperty (key))
            instance->setProperty (key, value);
        else if (! instance->setControl (key, value))
            throw std::runtime_error (plugin.uri + " has no control port " + key);
    }
    // Activation comes after the settings and before the first run(), as LV2 requires; main
    // deactivates once the programme has ended.
    instance->activate();
    return instance;
}
} // namespace

int main (int argc, char** argv)
{
    const auto arguments = ChainArguments::parse (argc, argv);
    if (! arguments)
        return ChainArguments::printUsage ("morvek-run-plain");

    try
    {
        // Declared before tracks, so that it is destroyed after them and every host outlives the
        // instances made from it.
        std::vector<std::unique_ptr<PlainLv2Host>> plugins;
        for (const auto& plugin : arguments->chain)
            plugins.push_back (PlainLv2Host::findOnLv2Path (plugin.uri));
        // Each track gets its own instance of the whole chain: 3 tracks of 2 plug-ins make 6
        // instances from 2 hosts.
        std::vector<std::vector<std::unique_ptr<PlainLv2Host::Instance>>> tracks ((size_t) arguments->instances);
        for (auto& track : tracks)
            for (size_t i = 0; i < plugins.size(); ++i)
                track.push_back (instantiate (*plugins[i], arguments->chain[i]));

        // Flush denormals to zero, as DAWs set up their audio threads.
        _mm_setcsr (_mm_getcsr() | 0x8040);
        TestProgramme programme (sampleRate, arguments->musicSeconds, arguments->silenceSeconds);
        // If the silence is shorter than this final stretch, the frame falls within the music; the
        // "! music" test below keeps those blocks out.
        const auto silenceEndFrom = programme.length() - (int64_t) (ChainArguments::silenceEndSeconds * sampleRate);
        std::vector<float> left (blockSize), right (blockSize);
        std::vector<float> trackLeft (blockSize), trackRight (blockSize);
        float* const channels[2] { trackLeft.data(), trackRight.data() };
        double musicCpu = 0, silenceCpu = 0, silenceEndCpu = 0;

        for (;;)
        {
            // Classified by its first frame, before fill() moves the position on. With 1000 frames
            // of music, the block from 768 counts wholly as music and silence starts at 1024.
            const bool music = programme.position() < programme.musicLength();
            const bool silenceEnd = ! music && programme.position() >= silenceEndFrom;
            const auto blockStart = programme.position();
            const int frames = programme.fill (left.data(), right.data(), blockSize);
            if (frames == 0)
                break;

            double cpu = 0;
            for (auto& track : tracks)
            {
                if (arguments->songBeatsPerMinute)
                    for (auto& instance : track)
                        instance->sendTransport ({ true, *arguments->songBeatsPerMinute, 4, 4, arguments->songQuarterAt (blockStart, sampleRate), true });
                // A fresh copy for each track, since the chain works in place and would otherwise
                // pass one track's output to the next.
                std::copy (left.begin(), left.end(), trackLeft.begin());
                std::copy (right.begin(), right.end(), trackRight.begin());
                for (auto& instance : track)
                {
                    // The counter accumulates, so the difference is this block's share; filling,
                    // copying and transport stay outside it.
                    const double before = instance->cpuSecondsInRun();
                    // Input and output are the same buffers, which hands each plug-in's result to
                    // the next in the chain.
                    instance->run (channels, channels, frames);
                    cpu += instance->cpuSecondsInRun() - before;
                }
            }
            (music ? musicCpu : silenceCpu) += cpu;
            // A part of silenceCpu, not a third share beside it.
            silenceEndCpu += silenceEnd ? cpu : 0.0;
        }

        for (auto& track : tracks)
            for (auto& instance : track)
                instance->deactivate();
        ChainArguments::printReport (musicCpu, silenceCpu, silenceEndCpu);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s\n", e.what());
        return 1;
    }
}
