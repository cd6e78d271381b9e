// The LV2 bundle in a plain lilv host that saves from a thread of its own while
// another runs blocks with automation, as the LV2 state extension allows:
// meanwhile the plug-in's own message thread writes the automated
// values into its state. The sanitizer builds run this for races and for
// writes into returned stack frames, which show when the instance is freed.
#include "PlainLv2Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>

namespace
{
constexpr int blockSize = 256;

std::string parameterUri (const std::string& id)
{
    return std::string (MORVEK_LV2_URI) + ":" + id;
}

TEST (Lv2ThreadsConcurrency, AHostSavesFromItsOwnThreadDuringAutomatedRuns)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    for (int instanceRound = 0; instanceRound < 3; ++instanceRound)
    {
        auto instance = host.instantiate (48000.0, blockSize);
        instance->activate();
        std::atomic<bool> stop { false };
        auto audio = std::async (std::launch::async, [&] {
            std::vector<float> input (blockSize), left (blockSize), right (blockSize);
            const float* in[] { input.data(), input.data() };
            float* out[] { left.data(), right.data() };
            const char* automated[] { "wet", "damp", "tone", "lfoRate", "wavesDepth", "resonance", "preDelay", "mix" };
            int nonFinite = 0;
            for (int block = 0; ! stop || block < 20; ++block)
            {
                for (size_t i = 0; i < input.size(); ++i)
                    input[i] = (float) ((block * 31 + (int) i * 17) % 200) / 400.0f - 0.25f;
                for (size_t p = 0; p < std::size (automated); ++p)
                    instance->setProperty (parameterUri (automated[p]), (float) ((block * 7 + (int) p * 13) % 100));
                instance->run (in, out, blockSize);
                for (int i = 0; i < blockSize; ++i)
                    nonFinite += std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]) ? 0 : 1;
            }
            return nonFinite;
        });

        // Long enough for the plug-in's message thread to flush automation many times over.
        size_t emptySaves = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);
        while (std::chrono::steady_clock::now() < end)
            emptySaves += instance->saveState().empty() ? 1u : 0u;
        stop = true;
        EXPECT_EQ (audio.get(), 0);
        EXPECT_EQ (emptySaves, 0u);
        instance->deactivate();
    }
}
} // namespace
