/*
 * Synthesises the survey's test signals sample by sample from sines and seeded noise.
 * SurveyInput::make takes a silent mono vector and runs the generators chosen for the programme;
 * each adds to what is already there, so overlapping sounds sum. The finished vector goes through
 * atSurveyLoudness, which makes two equal channels at the common level, so the gains inside the
 * generators set only the balance within a programme. The generators of one programme share a
 * single juce::Random, which makes the order and number of draws part of the result: moving a call
 * changes the sound.
 */
#include "SurveyInput.h"

#include "SoundMeasures.h"

#include <array>
#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// A band-limited saw (harmonics below 16 kHz) with a short attack and a plucked decay.
void addPluck (std::vector<float>& out, int start, double frequency)
{
    const int length = (int) (0.4 * SurveyInput::sampleRate);
    // 145 harmonics at 110 Hz, but 9 at 1760 Hz. The limit keeps the partials below the 24 kHz
    // Nyquist frequency, beyond which they would fold back as false pitches.
    const int harmonics = (int) (16000.0 / frequency);
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const double t = i / SurveyInput::sampleRate;
        double saw = 0.0;
        for (int n = 1; n <= harmonics; ++n)
            saw += std::sin (twoPi * frequency * n * t) / n;
        // The 2 ms ramp softens the onset. After 0.4 s the decay has reached exp (-4.4), about 1
        // %, where the loop cuts it off; plucks a quarter second apart therefore overlap.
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
        // The phase is summed step by step because the frequency changes with time; multiplying
        // the current frequency by t would give a different sweep.
        phase += twoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / SurveyInput::sampleRate;
        const double body = std::sin (phase) * std::exp (-t / 0.12);
        const double click = (random.nextDouble() * 2.0 - 1.0) * std::exp (-t / 0.004);
        out[(size_t) (start + i)] += (float) (1.2 * body + 0.5 * click);
    }
}

// Paul Kellet's economical pink filter over white noise.
void addPinkNoise (std::vector<float>& out, int length, float gain, juce::Random& random)
{
    // The filter's memory, carried from sample to sample. The loop below does not check length
    // against out, so the caller must keep it within out.size().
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
// A soft note: six harmonics falling 12 dB an octave, so that the fundamental
// carries it and a resonator hears it at its own register.
void addNote (std::vector<float>& out, int start, double frequency)
{
    const int length = (int) (0.5 * SurveyInput::sampleRate);
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const double t = i / SurveyInput::sampleRate;
        double note = 0.0;
        // At 2 kHz, the highest note asked for here, the sixth harmonic lies at 12 kHz; the limit
        // drops harmonics only for fundamentals from about 2.7 kHz up.
        for (int n = 1; n <= 6 && n * frequency < 16000.0; ++n)
            note += std::sin (twoPi * frequency * n * t) / (n * n);
        const double envelope = std::min (1.0, t / 0.01) * std::exp (-t / 0.2);
        out[(size_t) (start + i)] += (float) (note * envelope);
    }
}

// A burst of filtered noise falling away at once: a drum without a pitch.
void addNoiseHit (std::vector<float>& out, int start, double decaySeconds, float gain, const juce::IIRCoefficients& colour,
                  juce::Random& random)
{
    // A new filter for each hit starts with empty memory, so nothing of an earlier hit rings on in
    // this one.
    juce::IIRFilter filter;
    filter.setCoefficients (colour);
    // Six decay times bring the envelope down to exp (-6), about -52 dB, before the cut: a decay
    // of 0.08 s runs for 0.48 s.
    const int length = (int) (6.0 * decaySeconds * SurveyInput::sampleRate);
    for (int i = 0; i < length && start + i < (int) out.size(); ++i)
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        const double envelope = std::exp (-i / SurveyInput::sampleRate / decaySeconds);
        out[(size_t) (start + i)] += gain * (float) envelope * filter.processSingleSampleRaw (white);
    }
}

// The vocal tract as three resonances in cascade, each of unity gain at 0 Hz.
class FormantFilter
{
public:
    // Sets the coefficients and leaves y1 and y2 alone, so the resonators ring on from one vowel
    // into the next instead of starting afresh.
    void tuneTo (const std::array<double, 3>& formantsHz)
    {
        constexpr std::array<double, 3> bandwidthsHz { 80.0, 100.0, 150.0 };
        constexpr double pi = juce::MathConstants<double>::pi;
        for (size_t k = 0; k < 3; ++k)
        {
            // The poles lie at radius exp (-pi * bandwidth / sampleRate), about 0.995 for 80 Hz
            // and so inside the unit circle, which keeps the recursion stable. Setting a to 1 - b
            // - c is what gives unity gain at 0 Hz.
            const double c = -std::exp (-2.0 * pi * bandwidthsHz[k] / SurveyInput::sampleRate);
            const double b = 2.0 * std::exp (-pi * bandwidthsHz[k] / SurveyInput::sampleRate)
                           * std::cos (twoPi * formantsHz[k] / SurveyInput::sampleRate);
            resonators[k].a = 1.0 - b - c, resonators[k].b = b, resonators[k].c = c;
        }
    }

    double process (double x)
    {
        for (auto& r : resonators)
        {
            const double y = r.a * x + r.b * r.y1 + r.c * r.y2;
            // y2 has to take the old y1 before y1 is overwritten; x = y then feeds the next
            // resonator.
            r.y2 = r.y1, r.y1 = y, x = y;
        }
        return x;
    }

private:
    struct Resonator
    {
        double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
    };
    std::array<Resonator, 3> resonators;
};

// Phrases of seven syllables, a fifth of a second each, with a breath between:
// vowels voiced on a pitch that falls through the phrase, every other one
// opened by a hissed consonant.
void addSpeech (std::vector<float>& out, int length, juce::Random& random)
{
    constexpr std::array<std::array<double, 3>, 5> vowels { { { 730, 1090, 2440 }, { 270, 2290, 3010 }, { 300, 870, 2240 },
                                                               { 530, 1840, 2480 }, { 570, 840, 2410 } } };
    const int syllable = (int) (0.2 * SurveyInput::sampleRate), consonant = (int) (0.06 * SurveyInput::sampleRate);
    // 7 * 9600 + 14400 = 81600 samples, or 1.7 s. Nothing is added during the breath, so it keeps
    // the vector's initial zeros.
    const int phrase = 7 * syllable + (int) (0.3 * SurveyInput::sampleRate);
    constexpr double pi = juce::MathConstants<double>::pi;
    FormantFilter tract;
    juce::IIRFilter hiss;
    hiss.setCoefficients (juce::IIRCoefficients::makeHighPass (SurveyInput::sampleRate, 3500.0));
    double phase = 0.0;
    for (int start = 0; start < length; start += phrase)
        for (int s = 0; s < 7; ++s)
        {
            const int at = start + s * syllable;
            const bool hissed = s % 2 == 0;
            tract.tuneTo (vowels[(size_t) random.nextInt (5)]);
            // Falls from 143.75 Hz on the first syllable to 106.25 Hz on the seventh, each shifted
            // at random by up to 2.5 % either way.
            const double pitchHz = 125.0 * (1.15 - 0.3 * s / 6.0) * (1.0 + 0.05 * (random.nextDouble() - 0.5));
            for (int i = 0; i < syllable && at + i < length; ++i)
            {
                // The phase runs on across syllables, so a new pitch causes no jump. Wrapping it
                // at two pi changes nothing audible, because the harmonics use whole multiples of
                // it.
                phase = std::fmod (phase + twoPi * pitchHz / SurveyInput::sampleRate, twoPi);
                double voice = 0.0;
                for (int n = 1; n * pitchHz < 4000.0; ++n)
                    voice += std::sin (n * phase) / n;
                // The squared sine is zero where the syllable starts and fades out towards its
                // end, which hides the switch of vowel and pitch.
                double sample = std::pow (std::sin (pi * i / syllable), 2.0) * tract.process (voice);
                if (hissed && i < consonant)
                    sample += std::sin (pi * i / consonant) * hiss.processSingleSampleRaw (random.nextFloat() * 2.0f - 1.0f);
                out[(size_t) (at + i)] += (float) sample;
            }
        }
}

// Both channels alike, scaled to the survey's loudness over the first musicSeconds.
juce::AudioBuffer<float> atSurveyLoudness (const std::vector<float>& sound)
{
    juce::AudioBuffer<float> input (2, (int) sound.size());
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, sound.data(), (int) sound.size());
    // Keeps the music's silent tail out of the measurement; of the 20 s steady tone, the first 8 s
    // count.
    const int measured = std::min ((int) sound.size(), SurveyInput::musicSamples());
    // Measured once both channels are filled, since the loudness sums them and two equal channels
    // read 3 dB above one. A reading of -20 LUFS gives -6 dB, a gain of about 0.5, applied to the
    // whole buffer.
    const double loudness = SoundMeasures::loudnessLufs (input, 0, measured, SurveyInput::sampleRate);
    input.applyGain ((float) juce::Decibels::decibelsToGain (SurveyInput::loudnessLufs - loudness));
    return input;
}
} // namespace

const char* SurveyInput::nameOf (Programme programme)
{
    // In the order of the enum, which indexes it. The report builds its column headings from these
    // names.
    constexpr std::array<const char*, programmeCount> names { "music", "notes", "drums", "noise", "speech" };
    return names[(size_t) programme];
}

juce::AudioBuffer<float> SurveyInput::make (Programme programme)
{
    std::vector<float> sound ((size_t) (programme == music ? totalSamples() : musicSamples()), 0.0f);
    juce::Random random (0x5375 + programme);
    const int quarter = (int) (0.25 * sampleRate);
    // Pitches visited in a scrambled order, so that pitch does not follow time.
    const auto scrambled = [] (int k) { return ((k * 13) % 32) / 31.0; };
    switch (programme)
    {
        // 13 and 32 share no factor, so the 32 quarter seconds visit 32 different pitches. For k =
        // 1 the scrambled value is 13 / 31, which puts the pluck at about 352 Hz.
        case music:
            for (int k = 0; k < musicSamples() / quarter; ++k)
                addPluck (sound, k * quarter, 110.0 * std::pow (2.0, 4.0 * scrambled (k)));
            for (int k = 0; k < musicSamples() / (2 * quarter); ++k)
                addDrum (sound, 2 * k * quarter, random);
            addPinkNoise (sound, musicSamples(), 0.02f, random);
            // Whatever a preset puts out after this point must be its own tail, so the input has
            // to be exactly silent here.
            std::fill (sound.begin() + musicSamples(), sound.end(), 0.0f);   // the last plucks stop short
            break;
        case notes:
            for (int k = 0; k < musicSamples() / quarter; ++k)
                addNote (sound, k * quarter, 50.0 * std::pow (40.0, scrambled (k)));
            break;
        case drums:
        {
            // Sixteenths at 120 beats a minute: kicks, a snare on two and four, closed hats, one open.
            const int sixteenth = quarter / 2;
            const auto kick = juce::IIRCoefficients::makeLowPass (sampleRate, 120.0);
            const auto snare = juce::IIRCoefficients::makeBandPass (sampleRate, 1500.0, 0.5);
            const auto hat = juce::IIRCoefficients::makeHighPass (sampleRate, 7000.0);
            // 384000 / 6000 = 64 steps, four bars of sixteen.
            for (int step = 0; step < musicSamples() / sixteenth; ++step)
            {
                const int at = step * sixteenth, inBar = step % 16;
                if (inBar == 0 || inBar == 6 || inBar == 10)
                    addNoiseHit (sound, at, 0.08, 6.0f, kick, random);
                if (inBar == 4 || inBar == 12)
                    addNoiseHit (sound, at, 0.12, 1.5f, snare, random);
                // Hats fall on every second sixteenth; the one on step 14 is the open hat, with a
                // decay of 0.2 s instead of 0.03 s.
                if (inBar % 2 == 0)
                    addNoiseHit (sound, at, inBar == 14 ? 0.2 : 0.03, 0.4f, hat, random);
            }
            break;
        }
        case pinkNoise:
            addPinkNoise (sound, musicSamples(), 0.1f, random);
            break;
        case speech:
            addSpeech (sound, musicSamples(), random);
            break;
        case programmeCount:
            jassertfalse;
            break;
    }
    return atSurveyLoudness (sound);
}

juce::AudioBuffer<float> SurveyInput::makeSteadyTone()
{
    // One period, with random phases so that the harmonics never pile into a spike.
    std::vector<double> period ((size_t) steadyTonePeriod, 0.0);
    juce::Random random (0x546f);
    const double fundamental = sampleRate / steadyTonePeriod;
    for (int n = 1; n * fundamental < 16000.0; ++n)
    {
        // An amplitude of 1 / sqrt (n) is a power of 1 / n, which halves with each octave.
        const double phase = twoPi * random.nextDouble(), amplitude = 1.0 / std::sqrt ((double) n);
        for (int i = 0; i < steadyTonePeriod; ++i)
            period[(size_t) i] += amplitude * std::sin (twoPi * n * i / steadyTonePeriod + phase);
    }
    std::vector<float> tone ((size_t) (steadyToneSeconds * sampleRate));
    // Every harmonic completes whole cycles in 1920 samples, so the period repeats without a seam.
    // The factor 0.01 does not affect the final level, which atSurveyLoudness sets.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.01 * period[i % (size_t) steadyTonePeriod]);
    return atSurveyLoudness (tone);
}
