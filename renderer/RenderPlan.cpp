#include "RenderPlan.h"

#include <map>

namespace
{
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Sorted by name, so that a batch's order and its messages repeat from run to run.
juce::Array<juce::File> audioFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().hasFileExtension ("wav;wave;aif;aiff"))
            files.add (entry.getFile());
    files.sort();
    return files;
}
} // namespace

RenderPlan RenderPlan::make (const RenderOptions& options)
{
    RenderPlan plan;
    const auto fail = [] (const juce::String& message) { RenderPlan failed; failed.error = message; return failed; };

    juce::Array<juce::File> inputs;
    for (const auto& path : options.inputPaths)
    {
        const auto input = resolve (path);
        if (input.isDirectory())
        {
            plan.isBatch = true;
            const auto files = audioFilesIn (input);
            if (files.isEmpty())
                return fail ("no WAV or AIFF file in " + input.getFullPathName());
            inputs.addArray (files);
        }
        else
            inputs.add (input);   // a missing file is reported when its turn comes
    }
    plan.isBatch = plan.isBatch || options.inputPaths.size() > 1;

    if (plan.isBatch && options.outputPath.isNotEmpty())
        return fail ("-o names one output; with several inputs use --output-dir");
    if (plan.isBatch && options.dryPath.isNotEmpty())
        return fail ("--dry takes one input file, not several");

    const auto outputFolder = resolve (options.outputDir);
    const auto outputFor = [&] (const juce::String& stem) {
        return outputFolder.getChildFile (stem + "-underwater.wav").getFullPathName();
    };

    if (inputs.isEmpty())
    {
        plan.jobs.push_back ({ {}, options.outputPath.isNotEmpty() ? resolve (options.outputPath).getFullPathName() : outputFor ("demo") });
        return plan;
    }

    std::map<juce::String, juce::File> inputByOutput;
    for (const auto& input : inputs)
    {
        const auto output = options.outputPath.isNotEmpty() ? resolve (options.outputPath).getFullPathName()
                                                            : outputFor (input.getFileNameWithoutExtension());
        if (const auto taken = inputByOutput.find (output); taken != inputByOutput.end())
            return fail (taken->second.getFullPathName() + " and " + input.getFullPathName() + " would both be rendered to " + output);
        inputByOutput.emplace (output, input);
        plan.jobs.push_back ({ input.getFullPathName(), output });
    }

    // Writing over a file the batch has still to read would render what it wrote.
    if (plan.isBatch)
        for (const auto& job : plan.jobs)
            if (inputs.contains (juce::File (job.outputPath)))
                return fail ("the output " + job.outputPath + " is one of the inputs");
    return plan;
}
