/*
 * Turns the command line into a RenderOptions, or into one message saying why it was refused, and
 * holds the help text. The arguments are read once, left to right: each option is matched by its
 * exact spelling, its value is checked on the spot, and the first bad one ends the parse. Numbers
 * go through one strict reader and --set values through ParameterText, so nothing half-read
 * reaches the options. No file is touched here; whether paths exist or clash is left to
 * RenderPlan.
 */
#include "RenderOptions.h"

#include "ParameterText.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Accepts a number only when it is the whole text, give or take surrounding spaces, so "512" and
// "5.12e2" both give 512 while "512x" gives nothing. The callers add their own range.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    // Without this check an empty text would pass as 0: strtod converts nothing and leaves end at
    // the start, which is also the end of an empty string.
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it cannot use, so end short of the terminator means
    // trailing text. It also reads "inf" and "nan", and turns 1e999 into infinity; isfinite
    // refuses those.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace

// The defaults and limits are typed into the text by hand: 512, 48000 and 120 repeat the initial
// values in RenderOptions, and 0, 1 and 2 the statuses main returns. Change both places together.
juce::String renderUsage()
{
    return "Usage: morvek-render [options] [input.wav|input.aiff|folder]...\n"
           "Renders files (or, with no input, the built-in demo clip) through Morvek Underwater Effects.\n"
           "A folder stands for every WAV and AIFF file directly inside it; its other files, and\n"
           "files named like the renderer's temporary files (*.partial, *_temp1a2b3c4d.wav), are\n"
           "named as skipped. No output may be an input, nor two outputs one file. Stopped by\n"
           "SIGINT or SIGTERM, it removes its temporary files and dies of the signal.\n"
           "\n"
           "  -o, --output PATH     processed file (.wav), for one input file\n"
           "                        (default: <input>-underwater.wav, or demo-underwater.wav)\n"
           "      --output-dir DIR  where the processed files go, named as above (default: here)\n"
           "  -j, --jobs N          files rendered at once (default: one per core)\n"
           "      --dry PATH        also write the unprocessed input (.wav), tail included, for one input file\n"
           "  -b, --block N         block size in samples (default 512)\n"
           "  -r, --rate HZ         sample rate of the demo clip (default 48000)\n"
           "      --bpm N           the tempo of the song the render plays from its first bar, in 4/4,\n"
           "                        which a synced LFO, swell or pre-delay follows (default 120)\n"
           "      --tail SECONDS    an exact length of silence for the effect to ring out in\n"
           "                        (default: until the effect has gone quiet and its output\n"
           "                        has stayed below -90 dBFS for 0.5 s, at most 60 s, the\n"
           "                        last 2 s faded if it still sounds)\n"
           "  -p, --preset PRESET   start from a factory preset (number 1 to 250 or name), \"Default\",\n"
           "                        a preset saved from the editor (by name), or a preset file\n"
           "                        (.mrvk); --set values apply on top\n"
           "      --list-presets    list the factory presets, then the saved ones, and exit\n"
           "      --list-parameters list every parameter's ID, range or choices, and default, and exit\n"
           "      --set ID=VALUE    set a parameter (its ID in any case) to a value as the editor shows\n"
           "                        it: a choice by its text or index, on or off, a number with or\n"
           "                        without its unit; e.g. --set depth=60% --set slope=48 (repeatable)\n"
           "      --float           write 32-bit float WAV (default 24-bit)\n"
           "  -h, --help            show this text\n"
           "      --version         show the version, which the plug-in's hosts show too\n"
           "\n"
           "Exit status: 0 done, 1 an input could not be read or an output not written,\n"
           "2 the command line was refused.\n";
}

// A repeated option replaces its earlier value, except --set, which adds up, as input paths do.
// Help and the lists are only flagged, so a bad argument after --help still refuses the command. A
// lone "-" counts as an input path, not as an unknown option.
ParsedOptions parseRenderOptions (const juce::StringArray& arguments)
{
    RenderOptions options;
    const auto fail = [] (const juce::String& message) { return ParsedOptions { std::nullopt, message }; };

    for (int i = 0; i < arguments.size(); ++i)
    {
        // Refers to the option's own element, so it still names the option after i has moved on to
        // the value.
        const auto& arg = arguments[i];
        // An option that takes a value must be named here as well as in the chain below. Named
        // only below, it would get an empty value, and its real value would be read as the next
        // argument.
        const auto needsValue = arg == "-o" || arg == "--output" || arg == "--dry" || arg == "-b" || arg == "--block"
                             || arg == "-r" || arg == "--rate" || arg == "--bpm" || arg == "--tail" || arg == "--set" || arg == "-p" || arg == "--preset"
                             || arg == "--output-dir" || arg == "-j" || arg == "--jobs";
        // Only a missing argument is caught: in "-o --float" the path becomes "--float", and the
        // float flag stays off.
        if (needsValue && i + 1 >= arguments.size())
            return fail (arg + " needs a value");
        // Stepping i here consumes the value, so the loop does not take it for an input path.
        const juce::String value = needsValue ? arguments[++i] : juce::String();

        if (arg == "-h" || arg == "--help")
            options.showHelp = true;
        else if (arg == "--version")
            options.showVersion = true;
        else if (arg == "--float")
            options.floatOutput = true;
        else if (arg == "--list-presets")
            options.listPresets = true;
        else if (arg == "--list-parameters")
            options.listParameters = true;
        else if (arg == "-p" || arg == "--preset")
            options.preset = value;
        else if (arg == "-o" || arg == "--output")
            options.outputPath = value;
        else if (arg == "--output-dir")
            options.outputDir = value;
        else if (arg == "--dry")
            options.dryPath = value;
        else if (arg == "-j" || arg == "--jobs")
        {
            const auto n = parseNumber (value);
            // The range is checked before the cast, so the conversion to int cannot overflow, and
            // the floor comparison refuses fractions: 2.5 differs from its floor 2, while "1e2"
            // passes as 100. An explicit 0 is refused, although 0 is the field's own mark for one
            // job per core.
            if (! n || *n < 1.0 || *n > 256.0 || *n != std::floor (*n))
                return fail ("jobs must be a whole number from 1 to 256, not '" + value + "'");
            options.jobs = (int) *n;
        }
        else if (arg == "-b" || arg == "--block")
        {
            const auto n = parseNumber (value);
            if (! n || *n < 1.0 || *n > 65536.0 || *n != std::floor (*n))
                return fail ("block size must be a whole number from 1 to 65536, not '" + value + "'");
            options.blockSize = (int) *n;
        }
        else if (arg == "-r" || arg == "--rate")
        {
            const auto n = parseNumber (value);
            // Fractions are allowed here, unlike for jobs and blocks, as the rate is kept as a
            // double.
            if (! n || *n < 8000.0 || *n > 384000.0)
                return fail ("sample rate must be a number from 8000 to 384000, not '" + value + "'");
            options.demoSampleRate = *n;
        }
        else if (arg == "--bpm")
        {
            // The tempos the plug-in takes from a host.
            const auto n = parseNumber (value);
            if (! n || *n < 1.0 || *n > 1000.0)
                return fail ("tempo must be a number of beats per minute from 1 to 1000, not '" + value + "'");
            options.beatsPerMinute = *n;
        }
        else if (arg == "--tail")
        {
            const auto n = parseNumber (value);
            // Zero is a length like any other: it sets the optional, which differs from leaving
            // --tail out and letting the output die away.
            if (! n || *n < 0.0 || *n > 600.0)
                return fail ("tail must be a number of seconds from 0 to 600, not '" + value + "'");
            options.tailSeconds = *n;
        }
        else if (arg == "--set")
        {
            juce::String error;
            // The parser fills in error when it returns nothing, and that text becomes the refusal
            // as it stands.
            const auto setting = ParameterText::parse (value, error);
            if (! setting)
                return fail (error);
            // The same ID given twice is kept twice, in command-line order.
            options.parameterValues.emplace_back (setting->id, setting->value);
        }
        else if (arg.startsWith ("-") && arg != "-")
            return fail ("unknown option '" + arg + "'");
        else
            options.inputPaths.add (arg);
    }

    // Tested after the loop because the two options may come in either order.
    if (options.outputPath.isNotEmpty() && options.outputDir.isNotEmpty())
        return fail ("-o and --output-dir cannot be used together");
    return { options, {} };
}
