#include "SurveyInput.h"

#include "SoundMeasures.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// A band-limited saw (harmonics below 16 kHz) with a short attack and a plucked decay.
void addPluck (std::vector<float>& out, int start, double frequency)
{
    const int length = (int) (0.4 * SurveyInput::sampleRate);
    const int harmonics = (int) (16000.0 / frequency);
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const double t = i / SurveyInput::sampleRate;
        double saw = 0.0;
        for (int n = 1; n <= harmonics; ++n)
            saw += std::sin (twoPi * frequency * n * t) / n;
        const double envelope = std::min (1.0, t / 0.002) * std::exp (-t / 0.09);
        out[(size_t) (start + i)] += (float) (0.5 * saw * envelope);
    }
}

// A kick: a sine falling from 150 to 50 Hz, with a click of noise on top.
void addDrum (std::vector<float>& out, int start, juce::Random& random)
{
    const int length = (int) (0.3 * SurveyInput::sampleRate);
    double phase = 0.0;
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const double t = i / SurveyInput::sampleRate;
        phase += twoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / SurveyInput::sampleRate;
        const double body = std::sin (phase) * std::exp (-t / 0.12);
        const double click = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t / 0.004);
        out[(size_t) (start + i)] += (float) (1.2 * body + 0.5 * click);
    }
}

// Paul Kellet's economical pink filter over white noise.
void addPinkNoise (std::vector<float>& out, int length, float gain, juce::Random& random)
{
    double b0 = 0, b1 = 0, b2 = 0;
    for (int i = 0; i < length; ++i)
    {
        const double white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        out[(size_t) i] += gain * (float) (b0 + b1 + b2 + white * 0.1848);
    }
}
// Both channels alike, scaled to the survey's loudness over the first musicSeconds.
juce::AudioBuffer<float> atSurveyLoudness (const std::vector<float>& sound)
{
    juce::AudioBuffer<float> input (2, (int) sound.size());
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, sound.data(), (int) sound.size());
    const int measured = std::min ((int) sound.size(), SurveyInput::musicSamples());
    const double loudness = SoundMeasures::loudnessLufs (input, 0, measured, SurveyInput::sampleRate);
    input.applyGain ((float) juce::Decibels::decibelsToGain (SurveyInput::loudnessLufs - loudness));
    return input;
}
} // namespace

juce::AudioBuffer<float> SurveyInput::make()
{
    std::vector<float> music ((size_t) totalSamples(), 0.0f);
    juce::Random random (0x5375);
    const int quarter = (int) (0.25 * sampleRate);
    // Four octaves visited in a scrambled order, so that pitch does not follow time.
    for (int k = 0; k < musicSamples() / quarter; ++k)
        addPluck (music, k * quarter, 110.0 * std::pow (2.0, 4.0 * ((k * 13) % 32) / 31.0));
    for (int k = 0; k < musicSamples() / (2 * quarter); ++k)
        addDrum (music, 2 * k * quarter, random);
    addPinkNoise (music, musicSamples(), 0.02f, random);
    std::fill (music.begin() + musicSamples(), music.end(), 0.0f);

    return atSurveyLoudness (music);
}

juce::AudioBuffer<float> SurveyInput::makeSteadyTone()
{
    // One period, with random phases so that the harmonics never pile into a spike.
    std::vector<double> period ((size_t) steadyTonePeriod, 0.0);
    juce::Random random (0x546f);
    const double fundamental = sampleRate / steadyTonePeriod;
    for (int n = 1; n * fundamental < 16000.0; ++n)
    {
        const double phase = twoPi * random.nextDouble(), amplitude = 1.0 / std::sqrt ((double) n);
        for (int i = 0; i < steadyTonePeriod; ++i)
            period[(size_t) i] += amplitude * std::sin (twoPi * n * i / steadyTonePeriod + phase);
    }
    std::vector<float> tone ((size_t) (steadyToneSeconds * sampleRate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.01 * period[i % (size_t) steadyTonePeriod]);
    return atSurveyLoudness (tone);
}
