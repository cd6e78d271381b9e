#pragma once

#include <array>
#include <cstddef>

// The last N samples, newest at index 0, as a circular buffer written twice so
// that every index reads from one contiguous window: a push costs two stores
// instead of shifting the whole history back by one.
template <size_t N>
class DoubledHistory
{
public:
    void push (double x) noexcept
    {
        start = (start == 0 ? N : start) - 1;
        samples[start] = x;
        samples[start + N] = x;
    }

    double operator[] (size_t age) const noexcept { return samples[start + age]; }

    void clear() noexcept
    {
        samples.fill (0.0);
        start = 0;
    }

private:
    std::array<double, 2 * N> samples {};
    size_t start = 0;
};
