#pragma once

#include "DoubledHistory.h"
#include "StereoSample.h"

#include <array>

// A passive program equaliser (low boost and cut, high bell, high shelf cut,
// anti-imaging low-pass, DC blocker) followed by a gentle valve-like saturation,
// in double precision; the high bell and the saturation run at twice the rate.
// Both channels share their coefficients and run together, one in each lane.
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
    // tilting around 500 Hz. Takes effect at the next block.
    void applyProgramSettings();

    void rebuildCoeffs();
    // Clears filter states and histories; coefficients stay.
    void resetState();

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
    StereoSample processFrame (StereoSample x) noexcept;
    StereoSample processHighBand (StereoSample x) noexcept;

    Section lowBoost, lowCut, highBell, highShelfCut, antiImaging, dcBlocker;
    double boostGain = 0, attenGain = 0;
    double outputGain = 1.0;

    // The twice-rate streams are zero-stuffed or decimated, so each half-band
    // needs only the samples of one phase; the other phase's taps are zero or
    // a single centre tap, read from a plain delay.
    DoubledHistory<StereoSample, 32> highBandEven {};   // the bell's zero-input phase
    DoubledHistory<StereoSample, 16> highBandOdd {};    // the bell's signal phase, for the centre tap
    DoubledHistory<StereoSample, 64> interpolator {};   // the saturation's input, before zero-stuffing
    DoubledHistory<StereoSample, 64> decimatorEven {};  // the saturated signal phase
    DoubledHistory<StereoSample, 32> decimatorOdd {};   // the saturated in-between phase, for the centre tap
};
