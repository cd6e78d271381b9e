/*
 * Runs the renderer from the command line: it parses the arguments, answers the options that only
 * print something, checks the preset, plans the jobs, then renders one file or a batch. Each stage
 * can end the program, so a command that is refused has rendered nothing. Results go to stdout;
 * progress, warnings and errors go to stderr, so the list of files written can be piped on its
 * own. The exit status comes from the helper that ended the run: 0 for done, 1 for a failed
 * render, 2 for a refused command.
 */
#include "BatchRenderer.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"
#include "RenderPlan.h"
#include "ParameterText.h"
#include "PresetChoice.h"
#include "TemporaryFiles.h"
#include "plugin/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <unistd.h>

namespace
{
// Returns the status for a failed render so that a caller can print and return in one statement;
// callers with a status of their own drop it.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "morvek-render: error: %s\n", message.toRawUTF8());
    return 1;
}

// A bar that redraws in place on a terminal; quarter-step lines in a log.
OfflineRenderer::Progress makeProgressPrinter()
{
    // Each printer keeps its last step inside the closure, so it serves one render. Starting from
    // -1 lets the first call draw even at 0%.
    if (isatty (fileno (stderr)))
        return [last = -1] (double fraction) mutable {
            // Truncated, not rounded: 0.999 shows as 99%, and the closing newline waits for a
            // fraction of 1.
            const int percent = (int) (fraction * 100.0);
            if (percent == last)
                return;
            last = percent;
            // The bar has 40 cells: 55% fills 55 * 40 / 100 = 22 and leaves 18 blank. The fraction
            // must stay within 0 and 1, or a cell count could go negative and turn into a huge
            // string length.
            const int filled = percent * 40 / 100;
            std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                          std::string ((size_t) (40 - filled), ' ').c_str(), percent);
            if (percent == 100)
                std::fputc ('\n', stderr);
        };

    return [next = 25] (double fraction) mutable {
        // A loop, because one call may cross several marks: going from 0.2 to 0.8 prints 25, 50
        // and 75. After 100 the next mark is 125, which ends the printing.
        while (fraction * 100.0 >= next && next <= 100)
        {
            std::fprintf (stderr, "rendered %d%%\n", next);
            next += 25;
        }
    };
}

// A command line that cannot be carried out.
int refuse (const juce::String& message)
{
    // The 1 it returns is dropped, as a refused command exits with 2.
    fail (message);
    std::fputs ("Try 'morvek-render --help'.\n", stderr);
    return 2;
}

// Says how a render's tail ended when the sound did not simply die away;
// the subject names the file when the render is one of many.
void reportTail (RenderEnding::Outcome outcome, const juce::String& subject)
{
    const auto prefix = "morvek-render: " + (subject.isEmpty() ? juce::String() : subject + ": ");
    if (outcome == RenderEnding::Outcome::fadedAtLimit)
        std::fprintf (stderr, "%sthe tail still sounded after %g s: faded out over its last %g s\n",
                      prefix.toRawUTF8(), RenderEnding::maximumTailSeconds, RenderEnding::fadeSeconds);
    if (outcome == RenderEnding::Outcome::exactLengthWhileSounding)
        std::fprintf (stderr, "%sthe tail was cut: the effect still sounded at its end\n", prefix.toRawUTF8());
}

int renderOne (const RenderOptions& options, const RenderJob& job)
{
    OfflineRenderer renderer (options, job);
    if (const auto result = renderer.run (makeProgressPrinter()); result.failed())
        return fail (result.getErrorMessage());

    reportTail (renderer.getTailOutcome(), {});
    // A default File means no dry copy was written.
    if (renderer.getDryFile() != juce::File())
        std::printf ("dry:       %s\n", renderer.getDryFile().getFullPathName().toRawUTF8());
    std::printf ("processed: %s\n", renderer.getOutputFile().getFullPathName().toRawUTF8());
    return 0;
}

// One line per file as it finishes, with the count so far; a file that fails
// gets its error line and the others go on.
int renderMany (const RenderOptions& options, std::vector<RenderJob> jobs)
{
    // Zero, the default, means one render per core.
    const int simultaneous = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    std::fprintf (stderr, "rendering %d files, %d at a time\n", (int) jobs.size(), simultaneous);

    // Counted before the vector is moved into the batch, since the summary below still needs the
    // number.
    const auto numJobs = (int) jobs.size();
    const int numFailed = BatchRenderer (options, std::move (jobs), simultaneous).run ([] (const BatchRenderer::Finished& finished) {
        if (finished.result.failed())
        {
            fail (finished.result.getErrorMessage());
            // A failed file counts as finished too, so the counter still reaches the total.
            std::printf ("[%d/%d] skipped:   %s\n", finished.numFinished, finished.numJobs, finished.job.inputPath.toRawUTF8());
        }
        else
        {
            reportTail (finished.tail, juce::File (finished.job.inputPath).getFileName());
            std::printf ("[%d/%d] processed: %s\n", finished.numFinished, finished.numJobs, finished.job.outputPath.toRawUTF8());
        }
        // When stdout is a pipe or a file it is buffered in blocks; flushing shows each line as
        // its file finishes.
        std::fflush (stdout);
    });

    if (numFailed == 0)
        return 0;
    std::fprintf (stderr, "morvek-render: %d of %d files failed\n", numFailed, numJobs);
    return 1;
}

} // namespace

int main (int argc, char* argv[])
{
    // Has to come before anything that may start a thread: on Linux the signals are blocked in
    // this thread and later threads inherit that, whereas one already running could still be
    // killed by them with the temporary files left behind.
    TemporaryFiles::removeOnTermination();
    juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters expect a message manager

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = parseRenderOptions (arguments);
    if (! parsed.options)
        return refuse (parsed.error);
    // The printing options are tried in a fixed order, whatever their order on the command line,
    // and the first one set ends the program; inputs given with it are ignored.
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

    if (parsed.options->listParameters)
    {
        std::fputs (ParameterText::listAll().toRawUTF8(), stdout);
        return 0;
    }

    if (parsed.options->listPresets)
    {
        QMMorvekUnderwaterEffectAudioProcessor processor;
        for (const auto& name : PresetChoice::listAll (processor))
            std::puts (name.toRawUTF8());
        return 0;
    }

    // A name that is no preset is a command line refused, before anything renders.
    if (parsed.options->preset.isNotEmpty())
    {
        // This processor serves the check alone and is gone before the plan is made.
        QMMorvekUnderwaterEffectAudioProcessor processor;
        juce::String error;
        if (! PresetChoice::find (parsed.options->preset, processor, error))
            return refuse (error);
    }

    const auto plan = RenderPlan::make (*parsed.options);
    if (plan.error.isNotEmpty())
        return refuse (plan.error);
    // Skipped files are only reported; they do not change the exit status.
    for (const auto& skipped : plan.skipped)
        std::fprintf (stderr, "morvek-render: skipped %s\n", skipped.toRawUTF8());
    // A plan without an error has at least one job, the demo clip if no input was named, so
    // front() is valid. A folder holding a single file still counts as a batch.
    return plan.isBatch ? renderMany (*parsed.options, plan.jobs) : renderOne (*parsed.options, plan.jobs.front());
}
