#pragma once

// Left and right in the first two lanes of a vector of floats (the other two
// idle). Every operation acts on each lane alike, so each lane computes exactly
// what its channel would alone.
using StereoLanes = float __attribute__ ((vector_size (4 * sizeof (float))));

// Channels 0 and 1 of a per-channel state array, in and out of lanes.
inline StereoLanes lanesOf (const float* channels) noexcept { return StereoLanes { channels[0], channels[1], 0.0f, 0.0f }; }

inline void storeLanes (float* channels, StereoLanes lanes) noexcept
{
    channels[0] = lanes[0];
    channels[1] = lanes[1];
}
