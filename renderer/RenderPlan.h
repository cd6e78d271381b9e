#pragma once

#include "RenderOptions.h"

#include <vector>

// One input and where its processed sound goes; an empty input is the demo clip.
struct RenderJob
{
    juce::String inputPath;
    juce::String outputPath;
};

// The renders a command line asks for, decided before anything renders: folders
// stand for the WAV and AIFF files directly inside them, and every output is
// named as a single render names it, in the output folder. No file written may
// be a file read, nor two files written one file, whatever paths name them.
struct RenderPlan
{
    std::vector<RenderJob> jobs;
    bool isBatch = false;              // several inputs or a folder: -o and --dry do not apply
    juce::StringArray skipped;         // files a batch leaves out: "path: why"
    juce::String error;                // set when the command cannot be planned

    static RenderPlan make (const RenderOptions& options);
};
