#pragma once

#include "EngineSettings.h"
#include "SettingGlides.h"

#include <array>
#include <cstddef>

class EngineStage;

// The engine's stages, each joined as it is made, in the order they are made:
// whatever must reach every stage goes through here, so that none can be left out.
class EngineStages
{
public:
    static constexpr std::size_t maxStages = 8;

    EngineStages() = default;
    EngineStages (const EngineStages&) = delete;
    EngineStages& operator= (const EngineStages&) = delete;

    void join (EngineStage& stage) noexcept;

    // Each stage's glides take their settings' times.
    void prepare (double sampleRate, int maxBlockSize, int channels, const SettingGlides::Seconds& glideSeconds);
    void reset();
    void settle (const EngineSettings& settings);
    // Audio thread, once per block, resting or not.
    void retarget (const EngineSettings& settings);
    void clearMemories();
    // Audio thread, memories cleared and nothing gliding.
    void skipSilence (int numSamples) noexcept;

    EngineStage* const* begin() const noexcept { return joined.data(); }
    EngineStage* const* end() const noexcept { return joined.data() + count; }

private:
    std::array<EngineStage*, maxStages> joined {};
    std::size_t count = 0;
};
