#pragma once


#include <array>

// The program equaliser as first written: shifted histories, every channel
// and every tap computed separately. The optimised equaliser must match it.
namespace reference
{
// A passive program equaliser (low boost and cut, high bell, high shelf cut,
// anti-imaging low-pass, DC blocker) followed by a gentle valve-like saturation,
// in double precision; the high bell and the saturation run at twice the rate.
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
        double ic1 = 0, ic2 = 0;
        double a1 = 0, a2 = 0, a3 = 0;
        double m0 = 0, m1 = 0, m2 = 0;

        void set (double g, double k, double mix0, double mix1, double mix2) noexcept;
        double process (double s) noexcept;
    };

    struct Channel
    {
        Section lowBoost, lowCut, highBell, highShelfCut, antiImaging, dcBlocker;
        double boostGain = 0, attenGain = 0;
    };

    using HighBandHistory = std::array<double, 65>;
    using SaturationHistory = std::array<double, 129>;

    static double processSampleHF (Channel& channel, double x, HighBandHistory& history) noexcept;
    static double firTick (SaturationHistory& history, double x) noexcept;

private:
    double processSample (Channel& channel, double x, HighBandHistory& highBand,
                          SaturationHistory& interpolator, SaturationHistory& decimator) const noexcept;

    double outputGain = 1.0;
    Channel leftChannel, rightChannel;
    HighBandHistory highBandL {}, highBandR {};
    SaturationHistory interpolatorL {}, interpolatorR {}, decimatorL {}, decimatorR {};
};
} // namespace reference
