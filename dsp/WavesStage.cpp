#include "WavesStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float maximumFeedback = 0.95f;
const double eulersNumber = std::exp (1.0);
} // namespace

// The soft clip, in double through exp: tanh (x) = (e^(2x+1) - e) / (e^(2x+1) + e).
// The single-precision library tanh returns early for small values, so a
// resonator left to decay cost less than one that is fed; the 1 in the
// exponent keeps exp off its own shortcut near zero as well, so the cost no
// longer depends on the signal. Rounded to float, it is tanh correctly
// rounded (the library's is up to two units in the last place off).
float WavesStage::softClip (float x) noexcept
{
    const double clamped = std::clamp ((double) x, -20.0, 20.0);   // tanh is 1 to double precision there
    const double e = std::exp (2.0 * clamped + 1.0);
    return (float) ((e - eulersNumber) / (e + eulersNumber));
}

float WavesStage::registerHz (int mode) noexcept
{
    switch (mode)
    {
        case 0: return 50.0f;
        case 1: return 150.0f;
        case 2: return 350.0f;
        default: return 600.0f;
    }
}

void WavesStage::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maxBlockSize),
                                        (juce::uint32) juce::jmax (1, channels) };

    resonator.prepare (spec);
    resonator.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    resonator.setResonance (2.0f);

    spreadHighpass.prepare (spec);
    spreadHighpass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    spreadHighpass.setCutoffFrequency (120.0f);
    spreadHighpass.setResonance (butterworthQ);

    spreadDelay.setMaximumDelayInSamples ((int) (sampleRate * 0.02) + 4);
    spreadDelay.prepare (spec);
    reset();
}

void WavesStage::reset()
{
    resonator.reset();
    spreadHighpass.reset();
    spreadDelay.reset();
    feedbackState.fill (0.0f);
    phase = 0.0f;
}

void WavesStage::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                          int numSamples, int channels, const Settings& settings)
{
    const auto nyquistLimit = (float) (0.49 * sampleRate);
    resonator.setCutoffFrequency (std::min (nyquistLimit, registerHz (settings.mode)));
    const float feedback = juce::jlimit (0.0f, maximumFeedback, settings.feedbackPercent * 0.01f * maximumFeedback);
    const float level = settings.depthPercent * 0.01f;
    const auto increment = (float) (settings.rateHz / sampleRate);

    // Without feedback the soft clip adds nothing but cost (a signed zero at most).
    const bool fedBack = feedback > 0.0f;
    const auto excite = [&] (int ch, int i)
    {
        const float x = input.getSample (ch, i);
        return fedBack ? x + feedback * softClip (feedbackState[(size_t) ch]) : x;
    };
    for (int i = 0; i < numSamples; ++i)
    {
        const float gain = (std::sin (twoPi * phase) * 0.5f + 0.5f) * level;
        if (channels == 2)
        {
            float left = excite (0, i), right = excite (1, i);
            resonator.processStereo (left, right);
            feedbackState[0] = left;
            feedbackState[1] = right;
        }
        else
        {
            for (int ch = 0; ch < channels; ++ch)
                feedbackState[(size_t) ch] = resonator.processSample (ch, excite (ch, i));
        }
        for (int ch = 0; ch < channels; ++ch)
            output.setSample (ch, i, feedbackState[(size_t) ch] * gain);
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }

    if (channels >= 2)
        spread (output, numSamples, settings.spreadPercent);
}

// Widens the waves without moving their centre.
void WavesStage::spread (juce::AudioBuffer<float>& output, int numSamples, float spreadPercent)
{
    if (! (spreadPercent > 0.01f))
        return;

    const float side = std::min (0.5f, spreadPercent * 0.01f * 0.5f);
    spreadDelay.setDelay ((float) ((side * 0.013 + 0.002) * sampleRate));
    const float direct = 1.0f - side * side;

    float* left = output.getWritePointer (0);
    float* right = output.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f;
        spreadDelay.pushSample (0, spreadHighpass.processSample (0, mid));
        const float widened = side * spreadDelay.popSample (0);
        left[i] = direct * left[i] + widened;
        right[i] = direct * right[i] - widened;
    }
}
