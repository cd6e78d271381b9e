#pragma once

// The settings the processor writes into the engine, each in the engine's own
// unit (a choice as its index). Plain C++: the parameter table names them too.

#include <array>
#include <atomic>
#include <cstddef>

enum class EngineSetting
{
    wavesMode, wavesRate, wavesDepth, wavesFeedback, wavesSpread, cutoffHz, resonance,
    slope, lfoShape, lfoRate, lfoDepth, spaceMode, preDelayMs, damp, tone, wet,
    // A cycle locked to the song, in quarter notes; 0 runs at the rate in hertz.
    lfoCycleQuarters, swellCycleQuarters
};

inline constexpr int numEngineSettings = (int) EngineSetting::swellCycleQuarters + 1;

// Written from any thread, read by the audio thread; one atomic per setting.
class EngineSettings
{
public:
    // One value per setting, in the settings' order.
    explicit EngineSettings (const float (&initial)[numEngineSettings]) noexcept
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i].store (initial[i], std::memory_order_relaxed);
    }

    std::atomic<float>& operator[] (EngineSetting setting) noexcept { return values[(std::size_t) setting]; }
    const std::atomic<float>& operator[] (EngineSetting setting) const noexcept { return values[(std::size_t) setting]; }

    float get (EngineSetting setting) const noexcept { return (*this)[setting].load (std::memory_order_relaxed); }

    // A choice's index: the value truncated toward zero.
    int choice (EngineSetting setting) const noexcept { return (int) get (setting); }

private:
    std::array<std::atomic<float>, numEngineSettings> values;
};
