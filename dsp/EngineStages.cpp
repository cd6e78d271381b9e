/*
 * Passes each whole-engine operation on to the joined stages through their virtual functions, in
 * the order in which they joined. The set stores plain pointers and owns nothing, so a stage has
 * to stay at its address for as long as the set is used.
 */
#include "EngineStages.h"

#include "EngineStage.h"

#include <cassert>

void EngineStages::join (EngineStage& stage) noexcept
{
    assert (count < maxStages);
    // Runs inside the EngineStage constructor, before the derived stage exists, so the pointer may
    // be stored here but no virtual function called through it.
    joined[count++] = &stage;
}

void EngineStages::prepare (double sampleRate, int maxBlockSize, int channels, const SettingGlides::Seconds& glideSeconds)
{
    for (int setting = 0; setting < numEngineSettings; ++setting)
    {
        // One glide per setting in the whole engine: a second would need a time of its own.
        [[maybe_unused]] int stagesGliding = 0;
        for (auto* stage : *this)
            stagesGliding += stage->hasGlideFor ((EngineSetting) setting) ? 1 : 0;
        assert (stagesGliding <= 1);
    }

    for (auto* stage : *this)
    {
        // This sets the glides' lengths alone; their values come from settle, which has to follow.
        stage->prepareGlides (sampleRate, glideSeconds);
        stage->prepare (sampleRate, maxBlockSize, channels);
    }
}

void EngineStages::reset()
{
    for (auto* stage : *this)
        stage->reset();
}

void EngineStages::settle (const EngineSettings& settings)
{
    for (auto* stage : *this)
        stage->settle (settings);
}

void EngineStages::retarget (const EngineSettings& settings)
{
    for (auto* stage : *this)
        stage->retarget (settings);
}

void EngineStages::clearMemories()
{
    for (auto* stage : *this)
        stage->clearMemories();
}

void EngineStages::skipSilence (int numSamples) noexcept
{
    for (auto* stage : *this)
        stage->skipSilence (numSamples);
}
