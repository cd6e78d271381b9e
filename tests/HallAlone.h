#pragma once

// The hall as nearly alone as users can hear it: the whole return, the depth
// filter open, no waves and no sweep. Parameter values by ID, in their own units.

#include <utility>
#include <vector>

inline std::vector<std::pair<const char*, float>> hallAlone (int spaceMode)
{
    return { { "spaceMode", (float) spaceMode }, { "wet", 100.0f }, { "depth", 0.0f }, { "wavesDepth", 0.0f },
             { "wavesFeedback", 0.0f }, { "wavesSpread", 0.0f }, { "lfoDepth", 0.0f } };
}
