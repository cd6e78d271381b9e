#pragma once

#include <algorithm>
#include <cmath>

// A setting that moves to a new value along a straight line over a fixed time
// instead of stepping, so that automation never clicks. Settled, it gives its
// target exactly: constant settings compute what they would without it.
class Glide
{
public:
    void prepare (double sampleRate, double seconds) noexcept
    {
        length = std::max (1, (int) std::lround (sampleRate * seconds));
    }

    // Jumps to a value: after a preparation or a reset nothing glides.
    void reset (float value) noexcept
    {
        current = target = value;
        remaining = 0;
    }

    // Once per block. A new target starts a glide from wherever the value is
    // now; with no glide time it is reached at once.
    void setTarget (float value) noexcept
    {
        if (value == target)
            return;
        if (length <= 1)
        {
            reset (value);
            return;
        }
        target = value;
        remaining = length;
        step = (target - current) / (float) length;
    }

    bool isGliding() const noexcept { return remaining > 0; }
    float getTarget() const noexcept { return target; }

    // The value for the next sample.
    float next() noexcept
    {
        if (remaining == 0)
            return target;
        --remaining;
        current = remaining == 0 ? target : current + step;
        return current;
    }

    // The value after the next n samples, for settings that change per chunk.
    float skip (int n) noexcept
    {
        if (n >= remaining)
        {
            remaining = 0;
            current = target;
            return target;
        }
        remaining -= n;
        current += step * (float) n;
        return current;
    }

private:
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int remaining = 0, length = 1;
};

// A frequency that glides in octaves, so that a sweep sounds even; settled, it
// gives its target in Hz exactly.
class OctaveGlide
{
public:
    void prepare (double sampleRate, double seconds) noexcept { octaves.prepare (sampleRate, seconds); }

    void reset (float hz) noexcept
    {
        targetHz = hz;
        octaves.reset (std::log2 (hz));
    }

    void setTarget (float hz) noexcept
    {
        if (hz == targetHz)
            return;
        targetHz = hz;
        octaves.setTarget (std::log2 (hz));
    }

    bool isGliding() const noexcept { return octaves.isGliding(); }
    float getTarget() const noexcept { return targetHz; }

    float next() noexcept
    {
        const float log2Hz = octaves.next();
        return octaves.isGliding() ? std::exp2 (log2Hz) : targetHz;
    }

private:
    Glide octaves;
    float targetHz = 0.0f;
};
