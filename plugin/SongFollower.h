#pragma once

#include "dsp/SongTime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// What the host says of its song, made whole block by block: the last tempo it
// gave (120 BPM until it gives one) and, while its transport plays, the position.
// A host may say nothing in a block (an LV2 host sends a position only when
// something changes): its song is taken to go on as it last said.
class SongFollower
{
public:
    static constexpr double defaultBeatsPerMinute = 120.0;

    // Audio thread, at a block's start: where the song stands.
    SongTime startBlock (juce::AudioPlayHead* head, int numSamples, double sampleRate) noexcept;

    // Any thread: the last tempo known.
    double beatsPerMinute() const noexcept { return tempo.load (std::memory_order_relaxed); }

private:
    static SongTime readPosition (const juce::AudioPlayHead::PositionInfo& position, double lastTempo) noexcept;
    static bool isRoundingOf (const SongTime& expected, const SongTime& said) noexcept;

    // Where the song stands after the last block, were the host to say nothing more.
    SongTime expected;
    std::atomic<double> tempo { defaultBeatsPerMinute };
};
