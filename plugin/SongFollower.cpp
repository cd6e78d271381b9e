#include "SongFollower.h"

#include <cmath>

namespace
{
// Beyond these a tempo is the host's fault, not a song's.
constexpr double slowestTempo = 1.0, fastestTempo = 1000.0;
} // namespace

SongTime SongFollower::startBlock (juce::AudioPlayHead* head, int numSamples, double sampleRate) noexcept
{
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    const auto now = position ? readPosition (*position, expected.beatsPerMinute) : expected;
    tempo.store (now.beatsPerMinute, std::memory_order_relaxed);
    expected = now.advancedBy (numSamples, sampleRate);
    return now;
}

// A position without a place in the song (a host that marks none valid) lets
// the phases run freely at the tempo.
SongTime SongFollower::readPosition (const juce::AudioPlayHead::PositionInfo& position, double lastTempo) noexcept
{
    SongTime song;
    const auto bpm = position.getBpm();
    song.beatsPerMinute = bpm && std::isfinite (*bpm) && *bpm >= slowestTempo && *bpm <= fastestTempo ? *bpm : lastTempo;
    const auto quarters = position.getPpqPosition();
    if (position.getIsPlaying() && quarters && std::isfinite (*quarters))
        song.playingAtQuarter = *quarters;
    return song;
}
