#pragma once

#include <optional>

// Where the host's song stands at the first sample of a block.
struct SongTime
{
    double beatsPerMinute = 120.0;
    // Quarter notes from the song's start while the transport plays; none while it stands.
    std::optional<double> playingAtQuarter;

    // The same song so many samples later.
    SongTime advancedBy (int numSamples, double sampleRate) const noexcept
    {
        auto later = *this;
        if (later.playingAtQuarter)
            *later.playingAtQuarter += numSamples * beatsPerMinute / (60.0 * sampleRate);
        return later;
    }
};
