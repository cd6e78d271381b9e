/*
 * Mixes a five-bar stereo groove into a single buffer of fixed length, then scales the whole to a
 * set peak. Each voice adds its note from a given start frame through addSample, so notes overlap
 * freely. Plucks and hats draw their noise from one shared random generator, which makes the order
 * of the calls part of the sound: adding or moving a noisy voice changes the noise of every one
 * after it.
 */
#include "DemoClip.h"

#include <array>
#include <cmath>

namespace
{
constexpr double bpm = 104.0;
constexpr int bars = 5;                  // 4/4 at 104 bpm: about 11.5 s
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Equal temperament from note 69 at 440 Hz; twelve notes up, 81, gives 880 Hz.
double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

void addSample (juce::AudioBuffer<float>& out, int index, float left, float right)
{
    // Notes struck near the end ring past the buffer. Their late samples are dropped here, so the
    // voices need no length check of their own.
    if (index < 0 || index >= out.getNumSamples())
        return;
    out.addSample (0, index, left);
    out.addSample (1, index, right);
}

// Karplus-Strong string: a noise burst circulating in a damped delay loop.
void addPluck (juce::AudioBuffer<float>& out, juce::Random& random, double sampleRate,
               int start, int note, float gain, float pan, double seconds)
{
    // The loop's length sets the pitch: at 48000 Hz note 69 gives 109 samples. At least 2 are
    // needed for next to differ from pos.
    const int period = juce::jmax (2, juce::roundToInt (sampleRate / midiToHz (note)));
    std::vector<float> loop ((size_t) period);
    for (auto& s : loop)
        s = random.nextFloat() * 2.0f - 1.0f;

    const int length = (int) (seconds * sampleRate);
    size_t pos = 0;
    for (int i = 0; i < length; ++i)
    {
        const size_t next = (pos + 1) % loop.size();
        const float value = loop[pos];
        // Averaging two neighbours damps high partials faster than low ones, and 0.498 instead of
        // 0.5 takes another 0.4 % off at each pass, so that the lowest die away too.
        loop[pos] = 0.498f * (value + loop[next]);
        pos = next;
        addSample (out, start + i, value * gain * (1.0f - pan), value * gain * (1.0f + pan));
    }
}

// A saw bass through a one-pole low-pass with a short decay.
void addBass (juce::AudioBuffer<float>& out, double sampleRate, int start, int note, double seconds)
{
    const double hz = midiToHz (note);
    const int length = (int) (seconds * sampleRate);
    // Coefficient for a 900 Hz cutoff, about 0.11 at 48000 Hz.
    const double lowpass = 1.0 - std::exp (-twoPi * 900.0 / sampleRate);
    double phase = 0.0, state = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double saw = 2.0 * phase - 1.0;
        state += lowpass * (saw - state);
        phase = std::fmod (phase + hz / sampleRate, 1.0);
        const double t = i / sampleRate;
        // Three factors: the decay, a 2.5 ms rise and a 5 ms fall at the note's end. Without the
        // two ramps the note would click.
        const double envelope = std::exp (-3.0 * t) * std::min (1.0, t * 400.0) * std::min (1.0, (seconds - t) * 200.0);
        const auto value = (float) (0.35 * state * envelope);
        addSample (out, start + i, value, value);
    }
}

void addKick (juce::AudioBuffer<float>& out, double sampleRate, int start)
{
    const int length = (int) (0.35 * sampleRate);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The pitch drops from 155 Hz towards 45 Hz, so the phase is summed step by step; a sine
        // of frequency times t would not follow the glide.
        phase += twoPi * (45.0 + 110.0 * std::exp (-t * 30.0)) / sampleRate;
        const auto value = (float) (0.7 * std::sin (phase) * std::exp (-t * 9.0));
        addSample (out, start + i, value, value);
    }
}

void addHat (juce::AudioBuffer<float>& out, juce::Random& random, double sampleRate, int start, float gain)
{
    const int length = (int) (0.06 * sampleRate);
    float previous = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float noise = random.nextFloat() * 2.0f - 1.0f;
        const float bright = noise - previous;   // first difference: a crude high-pass
        previous = noise;
        const auto value = (float) (gain * bright * std::exp (-i / (0.012 * sampleRate)));
        addSample (out, start + i, value * 0.8f, value);
    }
}
} // namespace

juce::AudioBuffer<float> makeDemoClip (double sampleRate)
{
    const double beat = 60.0 / bpm;
    // Positions are rounded from the clip's start, not added up note by note, so rounding errors
    // do not accumulate.
    const auto beatSamples = [&] (double beats) { return (int) std::lround (beats * beat * sampleRate); };

    juce::AudioBuffer<float> out (2, beatSamples (bars * 4.0));
    out.clear();
    juce::Random random (0x4d6f7276); // fixed seed: the clip must be identical on every run

    // Am - F - C - G - Am, one chord per bar, arpeggiated in eighths.
    const std::array<std::array<int, 4>, bars> chords { { { 57, 60, 64, 69 }, { 53, 57, 60, 65 },
                                                          { 48, 55, 60, 64 }, { 55, 59, 62, 67 },
                                                          { 57, 60, 64, 69 } } };
    const std::array<int, bars> roots { 33, 29, 36, 31, 33 };

    for (int bar = 0; bar < bars; ++bar)
    {
        const double barStart = bar * 4.0;
        for (int step = 0; step < 8; ++step)
        {
            // Steps 0 to 3 climb the chord and 4 to 7 repeat it an octave higher: 57 60 64 69,
            // then 69 72 76 81 in the first bar.
            const int note = chords[(size_t) bar][(size_t) (step % 4)] + (step >= 4 ? 12 : 0);
            const float pan = (step % 2 == 0) ? -0.4f : 0.4f;
            addPluck (out, random, sampleRate, beatSamples (barStart + step * 0.5), note, 0.22f, pan, 1.2);
        }

        for (int b = 0; b < 4; ++b)
        {
            addBass (out, sampleRate, beatSamples (barStart + b), roots[(size_t) bar] + (b == 3 ? 7 : 0), beat * 0.9);
            if (b % 2 == 0)
                addKick (out, sampleRate, beatSamples (barStart + b));
            addHat (out, random, sampleRate, beatSamples (barStart + b + 0.5), 0.25f);
        }
    }

    const float peak = out.getMagnitude (0, out.getNumSamples());
    // The voices add up unchecked, so the peak is brought to 0.8 here; a silent buffer would
    // divide by zero.
    if (peak > 0.0f)
        out.applyGain (0.8f / peak);
    return out;
}
