/*
 * Turns the command line into one offline render and reports how it went. The arguments are parsed
 * first, and a parse error, help, version or the preset list ends the run before a renderer is
 * built. Otherwise the renderer runs with a progress callback, and is then asked how the tail
 * ended and which files it used. Progress, warnings and errors go to stderr, so stdout carries
 * just the requested text or the resulting paths.
 */
#include "OfflineRenderer.h"
#include "RenderOptions.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <unistd.h>

namespace
{
int fail (const juce::String& message)
{
    std::fprintf (stderr, "morvek-render: error: %s\n", message.toRawUTF8());
    return 1;
}

// A bar that redraws in place on a terminal; quarter-step lines in a log.
OfflineRenderer::Progress makeProgressPrinter()
{
    if (isatty (fileno (stderr)))
        return [last = -1] (double fraction) mutable {
            // Truncating to whole percents lets repeated calls within one percent return without
            // redrawing; last starts at -1 so that 0 % is drawn too.
            const int percent = (int) (fraction * 100.0);
            if (percent == last)
                return;
            last = percent;
            // The bar has 40 cells: 50 % fills 20. The fraction must not pass 1, or the count of
            // spaces would turn negative.
            const int filled = percent * 40 / 100;
            std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                          std::string ((size_t) (40 - filled), ' ').c_str(), percent);
            if (percent == 100)
                std::fputc ('\n', stderr);
        };

    return [next = 25] (double fraction) mutable {
        // A loop, since one call may cross several steps: a jump from 0.2 to 0.8 prints 25, 50 and
        // 75. After 100, next is 125 and nothing more is printed.
        while (fraction * 100.0 >= next && next <= 100)
        {
            std::fprintf (stderr, "rendered %d%%\n", next);
            next += 25;
        }
    };
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters expect a message manager

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = parseRenderOptions (arguments);
    if (! parsed.options)
    {
        // The 1 that fail returns is dropped here: bad usage exits with 2, a failed render with 1.
        fail (parsed.error);
        std::fputs ("Try 'morvek-render --help'.\n", stderr);
        return 2;
    }
    if (parsed.options->showHelp)
    {
        std::fputs (renderUsage().toRawUTF8(), stdout);
        return 0;
    }

    if (parsed.options->showVersion)
    {
        std::puts ("morvek-render " JucePlugin_VersionString);
        return 0;
    }

    if (parsed.options->listPresets)
    {
        std::puts ("Default");
        for (const auto& preset : PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText()))
            std::puts (preset.name.toRawUTF8());
        return 0;
    }

    OfflineRenderer renderer (*parsed.options);
    if (const auto result = renderer.run (makeProgressPrinter()); result.failed())
        return fail (result.getErrorMessage());

    if (renderer.getTailOutcome() == RenderEnding::Outcome::fadedAtLimit)
        std::fprintf (stderr, "morvek-render: the tail still sounded after %g s: faded out over its last %g s\n",
                      RenderEnding::maximumTailSeconds, RenderEnding::fadeSeconds);
    if (renderer.getTailOutcome() == RenderEnding::Outcome::exactLengthWhileSounding)
        std::fputs ("morvek-render: the tail was cut: the output was still above -90 dBFS at the end\n", stderr);
    // A default-constructed File means there is no dry file to report.
    if (renderer.getDryFile() != juce::File())
        std::printf ("dry:       %s\n", renderer.getDryFile().getFullPathName().toRawUTF8());
    std::printf ("processed: %s\n", renderer.getOutputFile().getFullPathName().toRawUTF8());
    return 0;
}
