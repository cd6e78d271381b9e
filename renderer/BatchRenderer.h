#pragma once

#include "RenderEnding.h"
#include "RenderPlan.h"

#include <functional>

// Renders many inputs with the same settings, a few at a time, each with its
// own processor, so that a file's output is the same as when it is rendered
// alone. A job that fails is reported and the others go on.
class BatchRenderer
{
public:
    struct Finished
    {
        const RenderJob& job;
        juce::Result result;
        RenderEnding::Outcome tail;
        int numFinished, numJobs;
    };
    using Report = std::function<void (const Finished&)>;   // called one job at a time, as each finishes

    BatchRenderer (RenderOptions optionsToUse, std::vector<RenderJob> jobsToDo, int simultaneousRenders)
        : options (std::move (optionsToUse)), jobs (std::move (jobsToDo)), maxInFlight (simultaneousRenders) {}

    // Returns how many jobs failed.
    int run (const Report& report) const;

private:
    RenderOptions options;
    std::vector<RenderJob> jobs;
    int maxInFlight;
};
