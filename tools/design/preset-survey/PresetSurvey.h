#pragma once

#include "SurveyInput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// What one preset does to the survey's music.
struct PresetSound
{
    double centroidHz = 0, highShare = 0;          // during the music; share of power above 3 kHz
    double decaySeconds = 0, tailDb = 0;           // after the music; the tail 1 s after it, against the music
    double widthDb = 0;                            // side against mid
    double modulationDepthDb = 0, modulationRateHz = 0;
    double resonanceDb = 0;
    double peakDbfs = 0;
    std::array<double, SurveyInput::programmeCount> loudnessDb {};   // per programme, against the programme's own
    bool finite = true, selfOscillating = false;
};

// A factory preset by number (0 is the default sound), or a preset file.
struct PresetChoice
{
    int number = 0;
    juce::File file;
};

struct SurveyedPreset
{
    int number = 0;          // 0 is the default sound, 1 to 250 the factory presets, -1 a file
    juce::String name;
    PresetSound sound;
};

// Renders presets through the processor over the survey's music and over a
// steady tone, each as it is and with its modulators held (LFO depth 0, the waves
// swell frozen at its mean): the held renders are what modulation and the
// resonant peak are read against. The other programmes are rendered only as
// they are, for their loudness.
class PresetSurvey
{
public:
    PresetSurvey();

    // Message thread (presets are applied there); renders on up to `threads` threads.
    std::vector<SurveyedPreset> survey (const std::vector<PresetChoice>& choices, int threads) const;

    static juce::String nameOf (const PresetChoice& choice);

private:
    const std::vector<juce::AudioBuffer<float>> programmes;   // by SurveyInput::Programme
    const juce::AudioBuffer<float> steadyTone;
    const std::vector<double> programmeLoudnessLufs, musicPower;
};
