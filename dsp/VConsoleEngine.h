#pragma once

#include "StereoSample.h"

#include <array>

// A console channel in double precision: an emphasis filter drives a small
// additive distortion, a drive gain feeds an asymmetric transfer curve (mostly
// second harmonic), and two corrective output filters follow. Fixed settings.
// Works in chunks, a stage at a time, so that the curves of one sample need not
// wait for the filters of the one before.
class VConsoleEngine
{
public:
    void prepare (double newSampleRate);

    // Audio thread: frames in place, left in lane 0, right in lane 1.
    void process (StereoSample* frames, int numFrames) noexcept;

    // Clears the filters' memories; the floor's sign keeps alternating from where it is.
    void clearMemories() noexcept;
    float memoryPeak() const noexcept;

    // Audio thread, memories cleared: what process gives for silent frames, the
    // floor alone, written to both sides (the same array for mono).
    void processSilence (float* left, float* right, int numFrames) noexcept;

    // Frames taken a stage at a time; a caller converting into frames needs no more at once.
    static constexpr int chunk = 64;

private:
    // Unnormalised: a0 divides. Both channels share the coefficients.
    struct Biquad
    {
        double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
        StereoSample x1 {}, x2 {}, y1 {}, y2 {};

        void setFromPrototype (const std::array<double, 6>& prototype, double fs) noexcept;
        StereoSample process (StereoSample x) noexcept;
        void clear() noexcept { x1 = x2 = y1 = y2 = StereoSample {}; }
    };

    void processChunk (StereoSample* frames, int numFrames) noexcept;

    double sampleRate = 44100.0;
    double drive = 2.0897351889304727;
    double outputGain = 211.34890398366477;
    double offset = 1.0e-15;   // subtracted from every output so silence never decays to denormals
    Biquad emphasis, output1, output2;
    std::array<StereoSample, chunk> emphasised {};
    // The floor as silence gives it, a chunk from either sign: copied, not computed.
    std::array<float, chunk + 1> floorPattern {};
};
