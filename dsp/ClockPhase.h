#pragma once

#include "SongTime.h"

#include <cmath>

// One phase of the clock, in cycles. It runs freely at a rate of its own, or at a cycle
// of the song's quarter notes; while the song plays, such a cycle is a function
// of the song's position, so that a bar sounds the same however it was reached.
// A jump of the position (a locate, a loop, the transport starting) moves it to
// the song's phase by a short glide rather than at once, as a jump of a swept
// resonance clicks. A tempo change needs no glide: the position stays continuous.
class ClockPhase
{
public:
    static constexpr double jumpGlideSeconds = 0.05;

    void reset() noexcept { phase = offset = offsetStep = 0.0f; }

    // Once per block: free at hz, or at cycleQuarters (> 0) of the song.
    void retarget (double hz, double cycleQuarters, const SongTime& song, double sampleRate) noexcept
    {
        free = ! (cycleQuarters > 0.0);
        locked = ! free && song.playingAtQuarter.has_value();
        if (free)
        {
            increment = (float) (hz / sampleRate);
        }
        else
        {
            songStep = song.beatsPerMinute / 60.0 / cycleQuarters / sampleRate;
            if (locked)
                songCycles = *song.playingAtQuarter / cycleQuarters;
        }
        glideSamples = (float) (jumpGlideSeconds * sampleRate);
    }

    // At the block's start: a locked phase far from the song's glides there, or
    // lands at once when told not to glide (nothing is heard, or nothing ran
    // before). A cycle of the song with the song standing runs on from where it
    // is, counted as a locked one is, so that it keeps the tempo as exactly.
    void begin (bool glideJump) noexcept
    {
        if (! locked)
        {
            offset = offsetStep = 0.0f;
            songPhase = phase;
            return;
        }
        songPhase = songCycles - std::floor (songCycles);
        const auto songPhaseNow = (float) songPhase;
        if (std::abs (wrapped (phase - songPhaseNow - offset)) > jumpTolerance)
        {
            offset = glideJump ? wrapped (phase - songPhaseNow) : 0.0f;
            offsetStep = offset / glideSamples;
        }
        phase = fractionOf (songPhaseNow + offset);
    }

    // The phase of this sample; moves on to the next.
    float next() noexcept
    {
        const float now = phase;
        if (free)
        {
            phase += increment;
            if (phase >= 1.0f)
                phase -= 1.0f;
            return now;
        }
        // In double from the block's start, where the host's position set it.
        songPhase += songStep;
        if (songPhase >= 1.0)
            songPhase -= 1.0;
        if (offset == 0.0f)
        {
            const auto rounded = (float) songPhase;
            phase = rounded < 1.0f ? rounded : 0.0f;
            return now;
        }
        offset = std::abs (offset) > std::abs (offsetStep) ? offset - offsetStep : 0.0f;
        phase = fractionOf ((float) songPhase + offset);
        return now;
    }

    float current() const noexcept { return phase; }

private:
    // Below a thousandth of a cycle, the song's phase is taken as it is: the
    // rounding of a host's position, or a tempo ramp within a block.
    static constexpr float jumpTolerance = 1.0e-3f;

    static float fractionOf (float cycles) noexcept
    {
        const float f = cycles - std::floor (cycles);
        return f >= 1.0f ? 0.0f : f;
    }
    // Into [-0.5, 0.5): the shorter way round.
    static float wrapped (float difference) noexcept { return difference - std::floor (difference + 0.5f); }

    float phase = 0.0f, increment = 0.0f;
    bool free = true, locked = false;
    double songCycles = 0.0, songStep = 0.0, songPhase = 0.0;
    float offset = 0.0f, offsetStep = 0.0f, glideSamples = 1.0f;
};
