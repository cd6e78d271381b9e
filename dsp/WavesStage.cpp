#include "WavesStage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float maximumFeedback = 0.95f;
const double eulersNumber = std::exp (1.0);

float feedbackGain (float feedbackPercent) noexcept
{
    return juce::jlimit (0.0f, maximumFeedback, feedbackPercent * 0.01f * maximumFeedback);
}

// The share of the mid signal moved to the sides.
float sideFor (float spreadPercent) noexcept
{
    return std::min (0.5f, spreadPercent * 0.01f * 0.5f);
}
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

double WavesStage::ringSeconds (int mode, float feedbackPercent, double decibels) noexcept
{
    // Closing the loop narrows the band-pass (Q 2) by one minus the loop gain:
    // the envelope's time constant is Q / (pi f (1 - k)).
    const double loopGain = 2.0 * juce::jlimit (0.0, (double) maximumFeedback, feedbackPercent * 0.01 * maximumFeedback);
    if (loopGain >= 1.0)
        return std::numeric_limits<double>::infinity();
    const double timeConstant = 2.0 / (juce::MathConstants<double>::pi * registerHz (mode) * (1.0 - loopGain));
    return decibels / (20.0 * std::log10 (eulersNumber)) * timeConstant;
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
    clearMemories();
}

// Settling jumps each glide to its setting's value, retargeting starts it gliding there.
template <typename Move>
void WavesStage::follow (const EngineSettings& settings, Move move)
{
    feedbackPercent = settings.get (EngineSetting::wavesFeedback);
    move (registerFrequency, registerHz (settings.choice (EngineSetting::wavesMode)));
    move (level, settings.get (EngineSetting::wavesDepth) * 0.01f);
    move (feedback, feedbackGain (feedbackPercent));
    move (spreadPercent, settings.get (EngineSetting::wavesSpread));
}

void WavesStage::settle (const EngineSettings& settings)
{
    follow (settings, [] (auto& glide, float value) { glide.reset (value); });
}

void WavesStage::retarget (const EngineSettings& settings)
{
    follow (settings, [] (auto& glide, float value) { glide.setTarget (value); });
}

void WavesStage::clearMemories()
{
    resonator.reset();
    spreadHighpass.reset();
    spreadDelay.reset();
    feedbackState.fill (0.0f);
}

float WavesStage::memoryPeak() const noexcept
{
    return std::max ({ resonator.memoryPeak(), spreadHighpass.memoryPeak(), spreadDelay.memoryPeak(), peakMagnitude (feedbackState) });
}

void WavesStage::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numSamples, int channels)
{
    const auto nyquistLimit = (float) (0.49 * sampleRate);
    const float* swellPhases = clock.swellPhases();

    // The register glides in octaves; the resonator's tangent is taken per sample only then.
    const bool registerGliding = registerFrequency.isGliding();
    if (! registerGliding)
        resonator.setCutoffFrequency (std::min (nyquistLimit, registerFrequency.getTarget()));
    const bool levelsGliding = level.isGliding() || feedback.isGliding();
    float swellLevel = level.getTarget();
    float feedbackNow = feedback.getTarget();

    // Without feedback the soft clip adds nothing but cost (a signed zero at most).
    const auto excite = [&] (int ch, int i)
    {
        const float x = input.getSample (ch, i);
        return feedbackNow > 0.0f ? x + feedbackNow * softClip (feedbackState[(size_t) ch]) : x;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        if (registerGliding)
            resonator.setCutoffFrequency (std::min (nyquistLimit, registerFrequency.next()));
        if (levelsGliding)
        {
            swellLevel = level.next();
            feedbackNow = feedback.next();
        }
        const float gain = (std::sin (twoPi * swellPhases[i]) * 0.5f + 0.5f) * swellLevel;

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
    }

    if (channels >= 2)
        spread (output, numSamples);
}

// Widens the waves without moving their centre. Unwidened, the delayed side
// signal still runs, so that widening starts from it without a click.
void WavesStage::spread (juce::AudioBuffer<float>& output, int numSamples)
{
    const bool gliding = spreadPercent.isGliding();
    const bool widened = gliding || spreadPercent.getTarget() > 0.01f;

    const auto delayFor = [this] (float side) { return (float) ((side * 0.013 + 0.002) * sampleRate); };
    float side = sideFor (spreadPercent.getTarget());
    spreadDelay.setDelay (delayFor (side));
    float direct = 1.0f - side * side;

    float* left = output.getWritePointer (0);
    float* right = output.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        if (gliding)
        {
            side = sideFor (spreadPercent.next());
            spreadDelay.setDelay (delayFor (side));
            direct = 1.0f - side * side;
        }
        const float mid = (left[i] + right[i]) * 0.5f;
        spreadDelay.pushSample (0, spreadHighpass.processSample (0, mid));
        const float delayedSide = spreadDelay.popSample (0);
        if (widened)
        {
            left[i] = direct * left[i] + side * delayedSide;
            right[i] = direct * right[i] - side * delayedSide;
        }
    }
}
