#pragma once

#include "ChunkHistory.h"
#include "StereoSample.h"

#include <array>

// A passive program equaliser (low boost and cut, high bell, high shelf cut,
// anti-imaging low-pass, DC blocker) followed by a gentle valve-like saturation,
// in double precision; the high bell runs at twice the rate, and so does the
// saturation below an 88.2 kHz host.
// Both channels share their coefficients and run together, one in each lane.
// Blocks run in chunks, one stage at a time over the chunk: the samples of a
// stage are then independent of each other and can overlap in the processor.
class OrvaneP1AProcessor
{
public:
    // Settings: after changing any, set coeffsDirty.
    double lfBoost = 0.0, lfAtten = 0.0, hfBoost = 0.0, hfAtten = 0.0;
    double outputTrim = 0.5;   // 0.5 is 0 dB
    int lfFreqIndex = 0, hfFreqIndex = 0, hfAttenFreqIndex = 0;
    bool oversample = true;
    double sampleRate = 44100.0;
    bool coeffsDirty = true;

    // The fixed colour of this program: a low lift and a gentle high cut,
    // tilting around 500 Hz, at the sampleRate set. Takes effect at the next block.
    void applyProgramSettings();

    void rebuildCoeffs();
    // Clears filter states and histories; coefficients stay.
    void resetState();
    float memoryPeak() const noexcept;

    // Audio thread: processes both arrays in place.
    void processBlock (double* left, double* right, int numSamples);

    // A trapezoidal state-variable section.
    struct Section
    {
        StereoSample ic1 {}, ic2 {};
        double a1 = 0, a2 = 0, a3 = 0;
        double m0 = 0, m1 = 0, m2 = 0;

        void set (double g, double k, double mix0, double mix1, double mix2) noexcept;
        StereoSample process (StereoSample s) noexcept;
    };

private:
    static constexpr size_t chunk = 64;

    void processChunk (double* left, double* right, int numSamples) noexcept;

    Section lowBoost, lowCut, highBell, highShelfCut, antiImaging, dcBlocker;
    double boostGain = 0, attenGain = 0;
    double outputGain = 1.0;

    // The twice-rate streams are zero-stuffed or decimated, so each half-band
    // needs only the samples of one phase; the other phase's taps are zero or
    // a single centre tap, read from a plain delay.
    ChunkHistory<StereoSample, 32, chunk> highBandEven {};   // the bell's zero-input phase
    ChunkHistory<StereoSample, 16, chunk> highBandOdd {};    // the bell's signal phase, for the centre tap
    ChunkHistory<StereoSample, 64, chunk> interpolator {};   // the saturation's input, before zero-stuffing
    ChunkHistory<StereoSample, 64, chunk> decimatorEven {};  // the saturated signal phase
    ChunkHistory<StereoSample, 32, chunk> decimatorOdd {};   // the saturated in-between phase, for the centre tap
};
