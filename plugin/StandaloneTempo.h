#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The tempo the Standalone's user sets, which the plug-in hears as it hears a
// host's: a play head in 4/4 that never plays, so synced motion runs freely at
// the tempo. It is kept in the Standalone's settings. JACK's transport is not
// followed: JUCE 7.0.5's JACK device offers none.
class StandaloneTempo final : public juce::AudioPlayHead
{
public:
    static constexpr double slowest = 20.0, fastest = 999.0;

    // The tempo last set, or the plug-in's default where none was.
    explicit StandaloneTempo (juce::PropertySet& settings);

    double beatsPerMinute() const noexcept { return tempo.load (std::memory_order_relaxed); }
    // Message thread: heard from the next block on, and saved.
    void setBeatsPerMinute (double newTempo);

    // Audio thread.
    juce::Optional<PositionInfo> getPosition() const override;

private:
    juce::PropertySet& settings;
    std::atomic<double> tempo;
};
