#pragma once

#include <array>
#include <cstddef>

// The last N samples, newest at index 0, as a circular buffer written twice so
// that every index reads from one contiguous window: a push costs two stores
// instead of shifting the whole history back by one.
template <typename Sample, size_t N>
class DoubledHistory
{
public:
    void push (Sample x) noexcept
    {
        start = (start == 0 ? N : start) - 1;
        samples[start] = x;
        samples[start + N] = x;
    }

    Sample operator[] (size_t age) const noexcept { return samples[start + age]; }

    void clear() noexcept
    {
        samples.fill (Sample {});
        start = 0;
    }

private:
    std::array<Sample, 2 * N> samples {};
    size_t start = 0;
};
