#pragma once

#include <algorithm>
#include <iterator>

// Calls process (start, length) over [0, total) in blocks whose lengths fall
// short of, match and straddle the 64-frame chunks the stages work in.
template <typename Process>
void forVaryingBlocks (int total, Process&& process)
{
    const int lengths[] { 500, 1, 63, 64, 65, 2000, 7 };
    size_t block = 0;
    for (int start = 0; start < total;)
    {
        const int length = std::min (lengths[block++ % std::size (lengths)], total - start);
        process (start, length);
        start += length;
    }
}
