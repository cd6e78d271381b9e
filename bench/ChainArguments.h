#pragma once

// The command line both comparison runners take, one per host:
//   RUNNER [--instances N] [--song-at BPM] MUSIC_SECONDS SILENCE_SECONDS URI [KEY=VALUE]... [-- URI [KEY=VALUE]...]
// Plug-ins are chained in the order given; with --instances, N copies of the
// chain each process their own copy of the programme, as tracks of a project;
// with --song-at, the host's transport plays from the song's start at that
// tempo in 4/4, and the host tells the plug-ins where it stands at every block.
// A KEY with a colon is a patch property, any other a control port's symbol.
// The plain host takes values as the plug-in's description states them; JUCE's
// hosting takes them normalised. Each runner prints
//   music CPU_SECONDS silence CPU_SECONDS silence-end CPU_SECONDS peak-kB KILOBYTES
// the CPU time of its thread inside the plug-ins' run() over the music, over
// the silence and over the silence's last silenceEndSeconds, then its own peak
// resident size (VmHWM: unlike the rusage a parent reads, it does not count
// the parent's pages the child started with).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChainArguments
{
    struct Plugin
    {
        std::string uri;
        std::vector<std::pair<std::string, float>> settings;
    };

    static constexpr double silenceEndSeconds = 10.0;

    double musicSeconds = 0, silenceSeconds = 0;
    int instances = 1;
    std::optional<double> songBeatsPerMinute;
    std::vector<Plugin> chain;

    static bool isPatchProperty (const std::string& key) { return key.find (':') != std::string::npos; }

    // With --song-at: where the song stands at a frame of the programme, in quarter notes.
    double songQuarterAt (int64_t frame, double sampleRate) const { return (double) frame * *songBeatsPerMinute / (60.0 * sampleRate); }

    // What a runner prints when it is done; see above.
    static void printReport (double musicCpu, double silenceCpu, double silenceEndCpu)
    {
        std::printf ("music %.6f silence %.6f silence-end %.6f peak-kB %ld\n", musicCpu, silenceCpu, silenceEndCpu, ownPeakKilobytes());
    }

    static long ownPeakKilobytes()
    {
        std::ifstream status ("/proc/self/status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("VmHWM:", 0) == 0)
                return std::atol (line.c_str() + 6);
        return -1;
    }

    // Returns the exit status of a wrong command line.
    static int printUsage (const char* runner)
    {
        std::fprintf (stderr, "usage: %s [--instances N] [--song-at BPM] MUSIC_SECONDS SILENCE_SECONDS URI [KEY=VALUE]... [-- URI [KEY=VALUE]...]\n", runner);
        return 2;
    }

    static std::optional<ChainArguments> parse (int argc, const char* const* argv)
    {
        ChainArguments result;
        int first = 1;
        for (; first + 1 < argc && std::string (argv[first]).rfind ("--", 0) == 0 && std::string (argv[first]) != "--"; first += 2)
        {
            const std::string option (argv[first]);
            if (option == "--instances")
                result.instances = std::atoi (argv[first + 1]);
            else if (option == "--song-at")
                result.songBeatsPerMinute = std::atof (argv[first + 1]);
            else
                return {};
        }
        if (argc < first + 3 || result.instances < 1 || (result.songBeatsPerMinute && *result.songBeatsPerMinute <= 0))
            return {};

        result.musicSeconds = std::atof (argv[first]);
        result.silenceSeconds = std::atof (argv[first + 1]);
        bool expectUri = true;

        for (int i = first + 2; i < argc; ++i)
        {
            const std::string word (argv[i]);
            if (word == "--")
            {
                expectUri = true;
                continue;
            }
            if (expectUri)
            {
                result.chain.push_back ({ word, {} });
                expectUri = false;
                continue;
            }
            const auto equals = word.rfind ('=');
            if (equals == std::string::npos || equals == 0)
                return {};
            result.chain.back().settings.emplace_back (word.substr (0, equals), std::strtof (word.c_str() + equals + 1, nullptr));
        }

        if (result.chain.empty() || expectUri || result.musicSeconds <= 0 || result.silenceSeconds < 0)
            return {};
        return result;
    }
};
