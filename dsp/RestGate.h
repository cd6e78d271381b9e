#pragma once

#include "EngineStages.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Decides when the engine may rest: once the input is silent, no stage glides
// or sustains itself, and everything the stages would still give has died
// away, the stages' memories are cleared and the engine gives the console's
// floor alone until input returns. Asks every stage; lists none.
class RestGate
{
public:
    explicit RestGate (EngineStages& engineStages) noexcept : stages (engineStages) {}

    // Resting is allowed unless told otherwise; forbidden, a resting engine wakes at the next block.
    void allow (bool allowed) noexcept { restingAllowed = allowed; }
    bool isResting() const noexcept { return resting; }

    // Audio thread, before a block, the stages retargeted: whether the engine
    // stays at rest for it. A resting engine that may not wakes: its memories
    // are clear, and the whole block runs from its first sample.
    bool staysAtRest (const juce::AudioBuffer<float>& input, int numSamples, int channels) noexcept;

    // Audio thread, after a block ran: once everything has stayed quiet long
    // enough, clears the stages' memories and rests.
    void afterBlock (const juce::AudioBuffer<float>& output, int numSamples, int channels) noexcept;

    // Between blocks: what the stages can still give without input, as far as it reaches the output.
    float audibleMemoryPeak() const noexcept;

private:
    bool mayRest() const noexcept;
    bool returnsBelow (float level, int numSamples, int channels) const noexcept;
    int longestReturnLatency() const noexcept;
    float memoryPeak() const noexcept;

    EngineStages& stages;
    bool restingAllowed = true, resting = false, inputSilent = false;
    int samplesUntilMemoryScan = 0;
};
