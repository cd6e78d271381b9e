// Runs a chain of LV2 plug-ins over the test programme in a host on lilv alone,
// in fixed blocks, and prints the CPU time spent in their run(); see ChainArguments.h.
#include "ChainArguments.h"
#include "PlainLv2Host.h"
#include "TestProgramme.h"

#include <cstdio>
#include <stdexcept>
#include <xmmintrin.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct LoadedPlugin
{
    std::unique_ptr<PlainLv2Host> host;
    std::unique_ptr<PlainLv2Host::Instance> instance;
};

LoadedPlugin load (const ChainArguments::Plugin& plugin)
{
    LoadedPlugin loaded;
    loaded.host = PlainLv2Host::findOnLv2Path (plugin.uri);
    loaded.instance = loaded.host->instantiate (sampleRate, blockSize);
    for (const auto& [key, value] : plugin.settings)
    {
        if (ChainArguments::isPatchProperty (key))
            loaded.instance->setProperty (key, value);
        else if (! loaded.instance->setControl (key, value))
            throw std::runtime_error (plugin.uri + " has no control port " + key);
    }
    loaded.instance->activate();
    return loaded;
}
} // namespace

int main (int argc, char** argv)
{
    const auto arguments = ChainArguments::parse (argc, argv);
    if (! arguments)
        return ChainArguments::printUsage ("morvek-run-plain");

    try
    {
        std::vector<LoadedPlugin> chain;
        for (const auto& plugin : arguments->chain)
            chain.push_back (load (plugin));

        // Flush denormals to zero, as DAWs set up their audio threads.
        _mm_setcsr (_mm_getcsr() | 0x8040);
        TestProgramme programme (sampleRate, arguments->musicSeconds, arguments->silenceSeconds);
        std::vector<float> left (blockSize), right (blockSize);
        float* const channels[2] { left.data(), right.data() };
        double musicCpu = 0, silenceCpu = 0;

        for (;;)
        {
            const bool music = programme.position() < programme.musicLength();
            const int frames = programme.fill (left.data(), right.data(), blockSize);
            if (frames == 0)
                break;

            double cpu = 0;
            for (auto& plugin : chain)
            {
                const double before = plugin.instance->cpuSecondsInRun();
                plugin.instance->run (channels, channels, frames);
                cpu += plugin.instance->cpuSecondsInRun() - before;
            }
            (music ? musicCpu : silenceCpu) += cpu;
        }

        for (auto& plugin : chain)
            plugin.instance->deactivate();
        std::printf ("music %.6f silence %.6f\n", musicCpu, silenceCpu);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s\n", e.what());
        return 1;
    }
}
