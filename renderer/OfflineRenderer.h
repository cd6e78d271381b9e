#pragma once

#include "AudioInput.h"
#include "RenderEnding.h"
#include "RenderOptions.h"
#include "RenderPlan.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

class PendingWavFile;
class RenderPlayHead;
class QMMorvekUnderwaterEffectAudioProcessor;

// Runs a file, or the demo clip, through the same processor the hosts load,
// block by block as a host would, and writes the result.
class OfflineRenderer
{
public:
    using Progress = std::function<void (double fraction)>;

    OfflineRenderer (RenderOptions optionsToUse, RenderJob jobToDo)
        : options (std::move (optionsToUse)), job (std::move (jobToDo)) {}

    // On failure the message is one line, fit to print after "error: ".
    juce::Result run (const Progress& progress);

    juce::File getOutputFile() const;
    juce::File getDryFile() const;

    // After a successful run: how the tail ended.
    RenderEnding::Outcome getTailOutcome() const noexcept { return tailOutcome; }

private:
    juce::Result openInput();
    juce::Result configure (QMMorvekUnderwaterEffectAudioProcessor& processor) const;
    juce::Result process (QMMorvekUnderwaterEffectAudioProcessor& processor, RenderPlayHead& song,
                          PendingWavFile& output, PendingWavFile* dry, const Progress& progress);

    RenderOptions options;
    RenderJob job;
    AudioInput input;
    RenderEnding::Outcome tailOutcome = RenderEnding::Outcome::diedAway;
};
