#pragma once

// The stereo programme every contender of the peer comparison hears: smoothed
// noise under a chord of five tones, different on each side, then silence.
// Made block by block and cheaply, so that it weighs the same little in every
// child process's CPU time and memory, whichever host runs it.

#include <algorithm>
#include <cmath>
#include <cstdint>

class TestProgramme
{
public:
    TestProgramme (double sampleRate, double musicSeconds, double silenceSeconds)
        : musicFrames (static_cast<int64_t> (musicSeconds * sampleRate)),
          totalFrames (musicFrames + static_cast<int64_t> (silenceSeconds * sampleRate))
    {
        const double tonesHz[numTones] { 110.0, 164.8, 220.0, 329.6, 880.0 };
        for (int ch = 0; ch < 2; ++ch)
            for (int t = 0; t < numTones; ++t)
            {
                const double step = 2.0 * M_PI * tonesHz[t] * (1.0 + 0.01 * ch) / sampleRate;
                tones[ch][t] = { 0.0, 1.0, std::cos (step), std::sin (step) };
            }
    }

    int64_t musicLength() const { return musicFrames; }
    int64_t length() const { return totalFrames; }
    int64_t position() const { return frame; }

    // Fills up to numFrames of each channel; returns how many remain of the programme's length.
    int fill (float* left, float* right, int numFrames)
    {
        const int count = static_cast<int> (std::min<int64_t> (numFrames, totalFrames - frame));
        float* const channels[2] { left, right };
        for (int i = 0; i < count; ++i, ++frame)
            for (int ch = 0; ch < 2; ++ch)
                channels[ch][i] = frame < musicFrames ? nextSample (ch) : 0.0f;
        return count;
    }

private:
    static constexpr int numTones = 5;

    // A rotating phasor: one complex multiplication per sample instead of a sine.
    struct Tone
    {
        double sine, cosine, stepCosine, stepSine;
    };

    float nextSample (int ch)
    {
        noiseState[ch] = noiseState[ch] * 1664525u + 1013904223u;
        const float white = static_cast<float> (noiseState[ch] >> 8) * (2.0f / 16777216.0f) - 1.0f;
        smoothed[ch] = 0.9f * smoothed[ch] + 0.1f * white;

        double chord = 0.0;
        for (auto& tone : tones[ch])
        {
            chord += tone.sine;
            const double sine = tone.sine * tone.stepCosine + tone.cosine * tone.stepSine;
            tone.cosine = tone.cosine * tone.stepCosine - tone.sine * tone.stepSine;
            tone.sine = sine;
        }
        return 0.25f * smoothed[ch] + static_cast<float> (0.06 * chord);
    }

    const int64_t musicFrames, totalFrames;
    int64_t frame = 0;
    Tone tones[2][numTones];
    uint32_t noiseState[2] { 2026u, 6202u };
    float smoothed[2] {};
};
