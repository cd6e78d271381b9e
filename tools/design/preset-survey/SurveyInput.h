#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The sounds every preset is surveyed with. The music: saw plucks from 110 Hz to 1.76 kHz
// every quarter second, a drum hit every half second and a pink-noise bed, the
// same in both channels (so any width is the plug-in's), at -26 LUFS, followed
// by silence for the tail. Deterministic.
struct SurveyInput
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double musicSeconds = 8.0;
    static constexpr double tailSeconds = 6.0;
    static constexpr double loudnessLufs = -26.0;

    static int musicSamples() { return (int) (musicSeconds * sampleRate); }
    static int totalSamples() { return (int) ((musicSeconds + tailSeconds) * sampleRate); }

    // Two channels of totalSamples(): the music, then silence.
    static juce::AudioBuffer<float> make();

    // A steady tone of 25 Hz harmonics up to 16 kHz, falling 3 dB an octave
    // like pink noise, at the same loudness. Modulation measured over music
    // also reads the music's rhythm, and over noise the noise's own flutter;
    // through a still filter this tone's level is the same in every period.
    static constexpr int steadyTonePeriod = 1920;   // samples: 40 ms
    static constexpr double steadyToneSeconds = 20.0;
    static juce::AudioBuffer<float> makeSteadyTone();
};
