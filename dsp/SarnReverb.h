#pragma once

#include "ConcertHall.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The hall at the host's rate, and every assumption about that rate. The tank
// steps once per group of host samples, a power of two long, so that it steps
// near the 24,000 times a second it was designed for: the group is halved down
// through plain half-band decimators to the last pair, which a pre-emphasised
// half-band decimator turns into the tank's input; the tank's output returns
// through the matching interpolator and output sections, then up through plain
// half-band interpolators, a step later, so that their work overlaps the
// tank's instead of waiting for it. At a tank rate of 24,000 or 22,050 steps a second
// the tank keeps its designed delays and the tuning of a 48 kHz host (so the
// 44.1 kHz family rings a little longer than 48 kHz's); at any other its delays,
// its shelf and the output's low-pass are stretched to the rate it runs at.
// A host rate up to 28.8 kHz steps the tank once per sample, with only the
// output's DC blocker. Host blocks of any length are fed to it a group at a time.
class SarnReverb
{
public:
    // The host rate the tank's decay, its damping shelf and the output sections are tuned for.
    static constexpr float tunedHostRate = 48000.0f;
    static constexpr float tankStepsPerSecond = tunedHostRate / 2.0f;
    // Enough halvings for a host at 921.6 kHz.
    static constexpr int maximumHalvings = 5;

    // How a host rate reaches the tank: host samples per step (1 << halvings),
    // the tank's steps per second, and how far its delays are stretched.
    struct RatePlan
    {
        int halvings;
        double tankRate, stretch;
        static RatePlan forHostRate (double hostRate) noexcept;
    };

    // The low band's decay time (to -60 dB) of a mode at a host rate.
    static double lowBandDecaySeconds (int spaceMode, double hostRate) noexcept;

    SarnReverb();

    // Message thread: the memories and the rate plan. Unprepared, the hall
    // has no memories and plans for a 48 kHz host.
    void prepare (double hostRate);
    void reset();

    // Host samples within which whatever the tank holds passes the output
    // taps; what never does in that time is what the output's DC blocker removes.
    // Above two host samples a step, a step's output is held for one more step.
    int longestPathSamples() const noexcept { return groupSize * (hall.longestPathSteps() + (plan.halvings > 1 ? 1 : 0)); }

    // Clears the hall and what waits for it; the grouping of samples goes on as it was.
    void clearMemories();
    // What has yet to reach the hall's tank; the tank shows in the return.
    float inputMemoryPeak() const noexcept;
    // Audio thread, memories cleared: moves the grouping on as silence would.
    void skipSilence (int numSamples) noexcept;

    void updateDecay (int spaceMode);
    void updateDamping (float dampPercent);

    // Audio thread, at a host rate whose tank steps once per two host samples
    // (44.1 and 48 kHz): one tank step on the host pairs (l0, l1) and (r0, r1), in place.
    void stepPair (float& l0, float& l1, float& r0, float& r1) noexcept;

    // Audio thread: replaces channels 0 and 1 (channel 0 alone in mono) with
    // the return, exactly one group less one sample late whatever the block
    // lengths, and from four host samples a step one group later still.
    void process (juce::AudioBuffer<float>& bus, int startSample, int numSamples, int channels);

    const quillmere::ConcertHall& getHall() const noexcept { return hall; }

private:
    static constexpr int maximumGroup = 1 << maximumHalvings;

    // The two all-pass paths of a polyphase half-band filter, of so many
    // first-order lattice sections each, run side by side: path A in lanes 0
    // and 1 (left, right), path B in lanes 2 and 3.
    template <size_t Sections>
    struct Polyphase
    {
        std::array<StereoLanes, Sections> states {};
        StereoLanes run (StereoLanes x, const std::array<StereoLanes, Sections>& coefficients) noexcept;
    };

    struct Decimator
    {
        Polyphase<4> paths;
        StereoLanes previousSecond {}, previousEmphasised {};
    };

    // A half-band stage without emphasis, halving on the way in and doubling on
    // the way out. What it lets alias or image lies above what the emphasised
    // pair passes, so one section per path will do.
    struct HalfBand
    {
        Polyphase<1> decimator, interpolator;
        StereoLanes previousSecond {};
        StereoLanes decimate (StereoLanes first, StereoLanes second) noexcept;
        void interpolate (StereoLanes x, StereoLanes& first, StereoLanes& second) noexcept;
    };

    struct OutputSection
    {
        float a, b, c;
        StereoLanes state;
        StereoLanes process (StereoLanes x) noexcept;
    };

    StereoLanes decimate (StereoLanes first, StereoLanes second) noexcept;
    void interpolate (StereoLanes tankOutput, StereoLanes& first, StereoLanes& second) noexcept;
    StereoLanes stepPair (StereoLanes first, StereoLanes second, StereoLanes& secondOut) noexcept;
    void stepGroup() noexcept;
    template <int Halvings>
    void stepGroupOf() noexcept;
    void applyPlan();

    quillmere::ConcertHall hall;
    RatePlan plan = RatePlan::forHostRate (tunedHostRate);
    int groupSize = 2, groupPosition = 0;
    std::array<HalfBand, maximumHalvings - 1> halfBands {};   // from the host rate down
    Decimator decimator;
    Polyphase<4> interpolator;
    OutputSection lowPass {}, dcBlocker {}, deEmphasis {};

    std::array<StereoLanes, maximumGroup> pendingIn {}, returned {};
    std::array<StereoLanes, 2> heldPair {};
};
