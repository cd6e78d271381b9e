#pragma once

// The command line both comparison runners take, one per host:
//   RUNNER MUSIC_SECONDS SILENCE_SECONDS URI [KEY=VALUE]... [-- URI [KEY=VALUE]...]
// Plug-ins are chained in the order given. A KEY with a colon is a patch
// property, any other a control port's symbol. The plain host takes values as
// the plug-in's description states them; JUCE's hosting takes them normalised.
// Each runner prints "music CPU_SECONDS silence CPU_SECONDS": the CPU time of
// its thread inside the plug-ins' run() over each part of the programme.

#include <cstdio>
#include <cstdlib>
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

    double musicSeconds = 0, silenceSeconds = 0;
    std::vector<Plugin> chain;

    static bool isPatchProperty (const std::string& key) { return key.find (':') != std::string::npos; }

    // Returns the exit status of a wrong command line.
    static int printUsage (const char* runner)
    {
        std::fprintf (stderr, "usage: %s MUSIC_SECONDS SILENCE_SECONDS URI [KEY=VALUE]... [-- URI [KEY=VALUE]...]\n", runner);
        return 2;
    }

    static std::optional<ChainArguments> parse (int argc, const char* const* argv)
    {
        if (argc < 4)
            return {};

        ChainArguments result;
        result.musicSeconds = std::atof (argv[1]);
        result.silenceSeconds = std::atof (argv[2]);
        bool expectUri = true;

        for (int i = 3; i < argc; ++i)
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
