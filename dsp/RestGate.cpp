#include "RestGate.h"

#include "EngineStage.h"
#include "MemoryPeak.h"

#include <algorithm>

namespace
{
// Below -150 dBFS the input counts as silence, so that the floor an instance
// upstream adds does; a larger DC offset keeps the engine awake.
constexpr float silentInput = 3.1622777e-8f;
// -120 dBFS: nothing that loud may still come out when the engine rests.
constexpr float inaudible = 1.0e-6f;
// 20 dB below that in every memory and in every unscanned return, for what the
// stages can still build up from them: the resonant filters ring above their
// input, the hall's taps add up.
constexpr float forgottenMemory = 1.0e-7f;
// Once that quiet, the memories are scanned every so many samples.
constexpr int memoryScanInterval = 2048;
} // namespace

bool RestGate::staysAtRest (const juce::AudioBuffer<float>& input, int numSamples, int channels) noexcept
{
    inputSilent = peakIsBelow (input, numSamples, channels, silentInput);
    if (! resting)
        return false;
    if (inputSilent && mayRest())
        return true;
    resting = false;
    return false;
}

void RestGate::afterBlock (const juce::AudioBuffer<float>& output, int numSamples, int channels) noexcept
{
    if (! (inputSilent && mayRest() && peakIsBelow (output, numSamples, channels, inaudible)
           && returnsBelow (forgottenMemory, numSamples, channels)))
    {
        samplesUntilMemoryScan = longestReturnLatency();
        return;
    }
    samplesUntilMemoryScan -= numSamples;
    if (samplesUntilMemoryScan > 0)
        return;
    samplesUntilMemoryScan = memoryScanInterval;
    if (memoryPeak() < forgottenMemory)
    {
        stages.clearMemories();
        resting = true;
    }
}

bool RestGate::mayRest() const noexcept
{
    return restingAllowed && std::none_of (stages.begin(), stages.end(), [] (const EngineStage* stage) {
        return stage->sustainsItself() || stage->isGliding();
    });
}

bool RestGate::returnsBelow (float level, int numSamples, int channels) const noexcept
{
    return std::all_of (stages.begin(), stages.end(), [=] (const EngineStage* stage) {
        return stage->returnIsBelow (level, numSamples, channels);
    });
}

int RestGate::longestReturnLatency() const noexcept
{
    int longest = 0;
    for (const auto* stage : stages)
        longest = std::max (longest, stage->returnLatencySamples());
    return longest;
}

// Whatever the output is now, what the stages still hold decides what they can give later.
float RestGate::memoryPeak() const noexcept
{
    float peak = 0.0f;
    for (const auto* stage : stages)
        peak = std::max (peak, stage->memoryPeak());
    return peak;
}

float RestGate::audibleMemoryPeak() const noexcept
{
    float peak = 0.0f;
    for (const auto* stage : stages)
        peak = std::max (peak, stage->audibleMemoryPeak());
    return peak;
}
