#pragma once

#include "EngineSettings.h"
#include "EngineStages.h"
#include "SettingGlides.h"

// What every stage of the engine offers, so that preparing, settling, resting
// and waking reach all of them with no list of them: a stage joins the
// engine's set as it is made, and each of its glides joins the stage's own set
// as it is made, so that asking whether a stage glides leaves none out.
// Each stage's process takes the buses it works on and is called by name, in
// the order of the signal flow.
class EngineStage
{
public:
    explicit EngineStage (EngineStages& set) noexcept { set.join (*this); }
    virtual ~EngineStage() = default;
    EngineStage (const EngineStage&) = delete;
    EngineStage& operator= (const EngineStage&) = delete;

    // Before the stage is prepared: each glide takes its setting's time.
    void prepareGlides (double sampleRate, const SettingGlides::Seconds& seconds) noexcept { glides.prepare (sampleRate, seconds); }
    bool hasGlideFor (EngineSetting setting) const noexcept { return glides.joins (setting); }

    virtual void prepare (double sampleRate, int maxBlockSize, int channels) = 0;
    // Clears what the stage's preparation cleared; a stage says what outlives it.
    virtual void reset() { clearMemories(); }

    // The settings start where they are, with no glide. A stage no setting reaches ignores them.
    virtual void settle (const EngineSettings&) {}
    // Audio thread, once per block: settings that moved since the last block start gliding.
    virtual void retarget (const EngineSettings&) {}
    bool isGliding() const noexcept { return glides.anyGliding(); }

    // Clears every memory; phases and the grouping of samples stay.
    virtual void clearMemories() = 0;
    // The largest magnitude held in the memories the stage scans.
    virtual float memoryPeak() const noexcept = 0;
    // As much of it as can reach the engine's output.
    virtual float audibleMemoryPeak() const noexcept { return memoryPeak(); }
    // A stage that would grow again from whatever is left of it never rests.
    virtual bool sustainsItself() const noexcept { return false; }

    // Memories too large to scan (the hall's tank) are judged by what they
    // return instead: below the level in the block just processed, and for as
    // long as whatever they hold takes to come out.
    virtual bool returnIsBelow (float, int, int) const noexcept { return true; }
    virtual int returnLatencySamples() const noexcept { return 0; }

    // Audio thread, memories cleared and nothing gliding: moves on as silence would.
    virtual void skipSilence (int) noexcept {}

protected:
    // Before every glide of the stage, which joins it as it is made.
    SettingGlides glides;
};
