// The LV2 bundle in a host built on lilv alone, run at 48 and at 96 kHz: the
// room must not depend on the rate the host chose.

#include "PlainLv2Host.h"
#include "../HallAlone.h"
#include "../OctaveBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
constexpr int blockSize = 512;

// T30 by octave band of a click through "Long", after a second in which the settings settle.
std::map<double, double> longHallT30 (PlainLv2Host& host, double rate)
{
    auto instance = host.instantiate (rate, blockSize);
    instance->activate();
    for (const auto& [id, value] : hallAlone (3))
        instance->setProperty (std::string (MORVEK_LV2_URI) + ":" + id, value);

    std::vector<float> in[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
    const auto response = octave_bands::clickResponse (rate, blockSize, 1.0, [&] (float* left, float* right, int frames) {
        in[0].assign (left, left + frames);
        in[1].assign (right, right + frames);
        const float* inputs[] { in[0].data(), in[1].data() };
        float* outputs[] { left, right };
        instance->run (inputs, outputs, frames);
    });
    instance->deactivate();

    std::map<double, double> t30;
    for (const double hz : { 250.0, 500.0, 1000.0, 2000.0, 4000.0 })
        t30[hz] = octave_bands::t30Seconds (octave_bands::bandEnergy (response, hz, rate), rate);
    return t30;
}

TEST (Lv2SampleRate, TheRoomDecaysAt96kHzAsAt48kHz)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    const auto at48k = longHallT30 (host, 48000.0);
    for (const auto& [hz, t30] : longHallT30 (host, 96000.0))
        EXPECT_LE (std::abs (t30 / at48k.at (hz) - 1.0), 0.1) << hz << " Hz band: T30 " << t30 << " s, at 48 kHz " << at48k.at (hz) << " s";
}
} // namespace
