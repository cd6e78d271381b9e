#include "RenderPlan.h"

#include "FileIdentity.h"
#include "TemporaryFiles.h"

#include <map>

namespace
{
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

const juce::String temporaryFileName { "named like an unfinished render's temporary file" };

// Sorted by name, so that a batch's order and its messages repeat from run to
// run; every other file is named as skipped.
juce::Array<juce::File> audioFilesIn (const juce::File& folder, juce::StringArray& skipped)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    files.removeIf ([&] (const juce::File& file) {
        if (file.hasFileExtension ("wav;wave;aif;aiff"))
            return false;
        skipped.add (file.getFullPathName() + ": " + (TemporaryFiles::isNamedLikeOne (file) ? temporaryFileName : "not a WAV or AIFF file"));
        return true;
    });
    return files;
}

// Compared as the file system knows them, so that no spelling of a path (a
// relative one, a symbolic link) lets a render write over what it reads, nor
// two of its files land on one. Empty when every file written is a file of its own.
juce::String findOverwrite (const juce::Array<juce::File>& inputs, const std::vector<RenderJob>& jobs, const juce::String& dryPath)
{
    std::map<FileIdentity, juce::File> inputsByIdentity;
    for (const auto& input : inputs)
        inputsByIdentity.emplace (FileIdentity (input), input);

    std::map<FileIdentity, juce::String> writers;   // what each file written holds
    const auto claim = [&] (const juce::File& file, const juce::String& writer, const juce::String& what) -> juce::String {
        const FileIdentity identity (file);
        if (const auto input = inputsByIdentity.find (identity); input != inputsByIdentity.end())
            return what + " " + file.getFullPathName() + " is one of the inputs: " + input->second.getFullPathName();
        if (const auto [taken, isNew] = writers.emplace (identity, writer); ! isNew)
            return taken->second + " and " + writer + " would both be rendered to " + file.getFullPathName();
        return {};
    };

    for (const auto& job : jobs)
        if (const auto clash = claim (juce::File (job.outputPath), job.inputPath.isEmpty() ? "the demo clip" : job.inputPath, "the output");
            clash.isNotEmpty())
            return clash;
    return dryPath.isEmpty() ? juce::String() : claim (resolve (dryPath), "the dry copy", "the dry copy");
}
} // namespace

RenderPlan RenderPlan::make (const RenderOptions& options)
{
    RenderPlan plan;
    const auto fail = [] (const juce::String& message) { RenderPlan failed; failed.error = message; return failed; };

    plan.isBatch = options.inputPaths.size() > 1;
    for (const auto& path : options.inputPaths)
        plan.isBatch = plan.isBatch || resolve (path).isDirectory();

    // A batch leaves out what an interrupted render left behind; named alone,
    // such a file is what the user asked for.
    juce::Array<juce::File> inputs;
    const auto take = [&] (const juce::File& input) {
        if (plan.isBatch && TemporaryFiles::isNamedLikeOne (input))
            plan.skipped.add (input.getFullPathName() + ": " + temporaryFileName);
        else
            inputs.add (input);   // a missing file is reported when its turn comes
    };
    for (const auto& path : options.inputPaths)
    {
        const auto input = resolve (path);
        if (! input.isDirectory())
        {
            take (input);
            continue;
        }
        const auto before = inputs.size();
        for (const auto& file : audioFilesIn (input, plan.skipped))
            take (file);
        if (inputs.size() == before)
            return fail ("no WAV or AIFF file in " + input.getFullPathName());
    }

    if (inputs.isEmpty() && ! options.inputPaths.isEmpty())
        return fail ("nothing to render: every input is " + temporaryFileName);

    // The renderer writes WAV alone; a name that says otherwise would mislead whoever opens it.
    for (const auto& named : { options.outputPath, options.dryPath })
        if (named.isNotEmpty() && ! resolve (named).hasFileExtension ("wav"))
            return fail ("the renderer writes WAV files: " + named + " must end in .wav");

    if (plan.isBatch && options.outputPath.isNotEmpty())
        return fail ("-o names one output; with several inputs use --output-dir");
    if (plan.isBatch && options.dryPath.isNotEmpty())
        return fail ("--dry takes one input file, not several");

    const auto outputFolder = resolve (options.outputDir);
    const auto outputOf = [&] (const juce::String& stem) {
        return (options.outputPath.isNotEmpty() ? resolve (options.outputPath) : outputFolder.getChildFile (stem + "-underwater.wav"))
            .getFullPathName();
    };
    if (inputs.isEmpty())
        plan.jobs.push_back ({ {}, outputOf ("demo") });
    for (const auto& input : inputs)
        plan.jobs.push_back ({ input.getFullPathName(), outputOf (input.getFileNameWithoutExtension()) });

    // Checked in every mode: a single render would replace its own input.
    if (const auto clash = findOverwrite (inputs, plan.jobs, options.dryPath); clash.isNotEmpty())
        return fail (clash);
    return plan;
}
