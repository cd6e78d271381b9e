/*
 * Renders a list of jobs on several threads that draw from one shared counter, reports each as it
 * finishes and returns how many failed.
 */
#include "BatchRenderer.h"

#include "OfflineRenderer.h"

#include <atomic>
#include <mutex>
#include <thread>

int BatchRenderer::run (const Report& report) const
{
    // Made here, once, rather than by renders racing to make the same folder.
    for (const auto& job : jobs)
        juce::File (job.outputPath).getParentDirectory().createDirectory();

    std::atomic<size_t> nextJob { 0 };
    std::mutex reporting;
    int numFinished = 0, numFailed = 0;

    const auto renderUntilNoneLeft = [&] {
        // The atomic increment hands each index to one worker only.
        for (auto index = nextJob++; index < jobs.size(); index = nextJob++)
        {
            OfflineRenderer renderer (options, jobs[index]);
            const auto result = renderer.run (nullptr);

            // Taken after the render, so renders overlap but reports come one at a time, with
            // numFinished rising by one.
            const std::scoped_lock lock (reporting);
            ++numFinished;
            numFailed += result.failed() ? 1 : 0;
            if (report)
                report ({ jobs[index], result, renderer.getTailOutcome(), numFinished, (int) jobs.size() });
        }
    };

    std::vector<std::thread> workers;
    for (int i = 0; i < juce::jmin (maxInFlight, (int) jobs.size()); ++i)
        workers.emplace_back (renderUntilNoneLeft);
    // The workers use this function's locals by reference, so all must end before it returns.
    for (auto& worker : workers)
        worker.join();
    return numFailed;
}
