#pragma once

#include <array>

namespace reference
{
// A console channel in double precision: an emphasis filter drives a small
// additive distortion, a drive gain feeds an asymmetric transfer curve (mostly
// second harmonic), and two corrective output filters follow. Fixed settings.
class VConsoleEngine
{
public:
    void prepare (double newSampleRate);

    // Audio thread: one sample of the left (true) or right (false) channel.
    // Call the left channel first at each sample index: it flips the offset.
    double one (double x, bool left) noexcept;

private:
    // Unnormalised: a0 divides.
    struct Biquad
    {
        double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        void setFromPrototype (const std::array<double, 6>& prototype, double fs) noexcept;
        double process (double x) noexcept;
    };

    struct ChannelFilters
    {
        Biquad emphasis, output1, output2;
    };

    double sampleRate = 44100.0;
    double drive = 2.0897351889304727;
    double outputGain = 211.34890398366477;
    double offset = 1.0e-15;   // subtracted from every output so silence never decays to denormals
    ChannelFilters leftFilters, rightFilters;
};
} // namespace reference
