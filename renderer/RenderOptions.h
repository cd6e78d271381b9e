#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

struct RenderOptions
{
    juce::StringArray inputPaths;      // files and folders; none: the built-in demo clip
    juce::String outputPath;           // -o; empty: named after the input
    juce::String outputDir;            // empty: the current folder
    juce::String dryPath;              // empty: no dry copy is written
    int jobs = 0;                      // renders at once; 0: one per core
    int blockSize = 512;
    double demoSampleRate = 48000.0;
    double beatsPerMinute = 120.0;     // the song's tempo, in 4/4, playing from its start
    std::optional<double> tailSeconds; // empty: until the output has died away
    bool floatOutput = false;          // false: 24-bit integer WAV
    bool showHelp = false;
    bool showVersion = false;
    bool listPresets = false;
    bool listParameters = false;
    juce::String preset;               // factory name or number, "Default", or a .mrvk file; empty: none
    std::vector<std::pair<juce::String, float>> parameterValues;   // --set ID=VALUE, in order: the table's ID, the value in its own unit
};

struct ParsedOptions
{
    std::optional<RenderOptions> options;
    juce::String error;                // set when options is empty
};

ParsedOptions parseRenderOptions (const juce::StringArray& arguments);

juce::String renderUsage();
