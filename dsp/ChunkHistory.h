#pragma once

#include "MemoryPeak.h"

#include <algorithm>
#include <array>
#include <cstddef>

// A stream's last N samples, oldest first, followed by room for a chunk of new
// ones, so that a filter can run over the whole chunk at once and every sum
// reads one contiguous window.
template <typename Sample, size_t N, size_t Chunk>
class ChunkHistory
{
public:
    // Where the chunk's i-th new sample is written.
    Sample& operator[] (int i) noexcept { return samples[N + (size_t) i]; }

    // The chunk's i-th sample, read back in time: newest (i)[-age]. An i of -1
    // reads the history before the chunk; ages up to N - 1 + i are valid.
    const Sample* newest (int i) const noexcept { return samples.data() + N + i; }

    // After n new samples: the last N become the history.
    void advance (int n) noexcept { std::copy (samples.begin() + n, samples.begin() + n + N, samples.begin()); }

    void clear() noexcept { samples.fill (Sample {}); }

    float memoryPeak() const noexcept { return peakMagnitudeOfEach (samples); }

private:
    std::array<Sample, N + Chunk> samples {};
};
