#include "SongFollower.h"

#include <cmath>

namespace
{
// Beyond these a tempo is the host's fault, not a song's.
constexpr double slowestTempo = 1.0, fastestTempo = 1000.0;
// Hosts round the position they give: Ardour to a tick, 1/1920 of a quarter note.
constexpr double positionRounding = 1.0 / 1920.0;
} // namespace

// The song went on as expected, and the host says so in rounded numbers: the
// phases keep to the exact count rather than stepping by each block's rounding.
bool SongFollower::isRoundingOf (const SongTime& expected, const SongTime& said) noexcept
{
    return expected.playingAtQuarter && said.playingAtQuarter && expected.beatsPerMinute == said.beatsPerMinute
        && std::abs (*expected.playingAtQuarter - *said.playingAtQuarter) <= positionRounding;
}

SongTime SongFollower::startBlock (juce::AudioPlayHead* head, int numSamples, double sampleRate) noexcept
{
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    auto now = position ? readPosition (*position, expected.beatsPerMinute) : expected;
    if (isRoundingOf (expected, now))
        now = expected;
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
