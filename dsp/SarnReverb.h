#pragma once

#include "ConcertHall.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// The hall at the host's rate, and every assumption about that rate: the tank
// steps once per pair of host samples, between a half-band decimator and
// interpolator with their emphasis and output sections, and is tuned as for a
// 48 kHz host whatever the host's rate. Host blocks of any length are fed to
// it in pairs.
class SarnReverb
{
public:
    static constexpr int hostSamplesPerStep = 2;
    // The host rate the tank's decay, its damping shelf and the output sections are tuned for.
    static constexpr float tunedHostRate = 48000.0f;
    static constexpr float tankStepsPerSecond = tunedHostRate / (float) hostSamplesPerStep;

    // Host samples within which whatever the tank holds passes the output
    // taps; what never does in that time is what the output's DC blocker removes.
    static constexpr int longestPathSamples = hostSamplesPerStep * quillmere::ConcertHall::longestPathSteps;

    // The low band's decay time (to -60 dB) of a mode at a host rate.
    static double lowBandDecaySeconds (int spaceMode, double hostRate) noexcept;

    SarnReverb() { reset(); }

    void prepare (int maxBlockSize);
    void reset();

    // Clears the hall and what waits for it; the pairing of samples goes on as it was.
    void clearMemories();
    // What has yet to reach the hall's tank; the tank shows in the return.
    float inputMemoryPeak() const noexcept;
    // Audio thread, memories cleared: moves the pairing on as silence would.
    void skipSilence (int numSamples) noexcept;

    void updateDecay (int spaceMode);
    void updateDamping (float dampPercent);

    // Audio thread: one tank step on the host pairs (l0, l1) and (r0, r1), in place.
    void stepPair (float& l0, float& l1, float& r0, float& r1) noexcept;

    // Audio thread: replaces channels 0 and 1 (channel 0 alone in mono) with the return.
    void process (juce::AudioBuffer<float>& bus, int startSample, int numSamples, int channels);

    const quillmere::ConcertHall& getHall() const noexcept { return hall; }

private:
    // Two four-section all-pass paths of a polyphase half-band filter, for
    // both channels at once (left and right in their own lanes).
    struct Polyphase
    {
        std::array<StereoLanes, 4> pathA {}, pathB {};
    };

    struct Decimator
    {
        Polyphase paths;
        StereoLanes previousSecond {}, previousEmphasised {};
    };

    struct OutputSection
    {
        float a, b, c;
        StereoLanes state;
        StereoLanes process (StereoLanes x) noexcept;
    };

    StereoLanes decimate (StereoLanes first, StereoLanes second) noexcept;
    void interpolate (StereoLanes tankOutput, StereoLanes& first, StereoLanes& second) noexcept;

    quillmere::ConcertHall hall;
    Decimator decimator;
    Polyphase interpolator;
    std::array<OutputSection, 3> output {};

    std::vector<float> stagingInL, stagingInR, stagingOutL, stagingOutR;
    float pendingInL = 0.0f, pendingInR = 0.0f;
    int hasPending = 0;
    float heldOutL = 0.0f, heldOutR = 0.0f;
    int outputOffset = 1;   // outputOffset + hasPending is 1 at every block boundary
};
