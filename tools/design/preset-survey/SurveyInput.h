#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The sounds every preset is surveyed with, the same in both channels (so any
// width is the plug-in's), each at -26 LUFS over its first musicSeconds.
// Deterministic.
struct SurveyInput
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double musicSeconds = 8.0;
    static constexpr double tailSeconds = 6.0;
    static constexpr double loudnessLufs = -26.0;

    static int musicSamples() { return (int) (musicSeconds * sampleRate); }
    static int totalSamples() { return (int) ((musicSeconds + tailSeconds) * sampleRate); }

    // What a preset's loudness is read over. Resonant presets are loud where a
    // programme has notes at their register and quiet elsewhere, dark ones
    // quiet on programmes without lows: one programme cannot tell whether a
    // preset keeps its level on whatever music a user plays.
    //   music      saw plucks from 110 Hz to 1.76 kHz every quarter second, a drum
    //              hit every half second and a pink-noise bed, then silence for
    //              the tail: totalSamples(); every other measure is read over it
    //   notes      soft notes from 50 Hz to 2 kHz, through the waves resonator's
    //              four registers (50 to 600 Hz) and above
    //   drums      a loop of kick, snare and hats made of noise, without pitch
    //   pinkNoise  steady pink noise
    //   speech     syllables of voiced vowels and hissed consonants, in phrases
    // Every programme but the music lasts musicSamples().
    enum Programme
    {
        music,
        notes,
        drums,
        pinkNoise,
        speech,
        programmeCount
    };
    static const char* nameOf (Programme programme);
    static juce::AudioBuffer<float> make (Programme programme);

    // A steady tone of 25 Hz harmonics up to 16 kHz, falling 3 dB an octave
    // like pink noise, at the same loudness. Modulation measured over music
    // also reads the music's rhythm, and over noise the noise's own flutter;
    // through a still filter this tone's level is the same in every period.
    static constexpr int steadyTonePeriod = 1920;   // samples: 40 ms
    static constexpr double steadyToneSeconds = 20.0;
    static juce::AudioBuffer<float> makeSteadyTone();
};
