/*
 * Turns a copy of the direct signal into the hall's return and mixes it with the untouched
 * original. Within process, the pre-delay and then the reverb rewrite sendBus in place, and the
 * last step filters, scales and adds it to the direct signal. settle or retarget sets the targets
 * beforehand, while the glides advance only inside process, by sample or, for damping, by chunk.
 * Preparation has to come before either, because the pre-delay target depends on the sample rate
 * and the ring's size.
 */
#include "HallSend.h"

#include "MemoryPeak.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minimumCutoffHz = 20.0f;
// A damping on the move is set anew every so many samples, as each setting costs a power and a logarithm.
constexpr int dampingChunk = 32;
} // namespace

float HallSend::toneCutoffHz (float toneSetting, float nyquistLimit) noexcept
{
    // Equal steps of the setting multiply the frequency equally: +50 gives 20 * 400^0.75, about
    // 1789 Hz.
    const float hz = 20.0f * std::pow (400.0f, (toneSetting + 100.0f) / 200.0f);
    // A NaN fails both comparisons and comes out as nyquistLimit, because that is the first
    // argument of std::min.
    return hz < minimumCutoffHz ? minimumCutoffHz : std::min (nyquistLimit, hz);
}

void HallSend::prepare (double newSampleRate, int maxBlockSize, int channels)
{
    sampleRate = newSampleRate;
    // At 44.1 kHz this is 21609 Hz; the tone's 8 kHz top meets the limit only at rates below about
    // 16.3 kHz.
    nyquistLimit = (float) (0.49 * sampleRate);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maxBlockSize), (juce::uint32) channels };

    // Fixes the ring's size, which prepare then gives to each channel. At 48 kHz the longest delay
    // is 12004 samples, a quarter of a second plus four.
    preDelay.setMaximumDelayInSamples ((int) (sampleRate * 0.25) + 4);
    preDelay.prepare (spec);

    reverb.prepare (sampleRate);

    toneFilter.prepare (spec);
    toneFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    toneFilter.setResonance (butterworthQ);

    sendBus.setSize (channels, maxBlockSize, false, false, true);
}

void HallSend::reset()
{
    preDelay.reset();
    reverb.reset();
    appliedSpaceMode = -1;
    appliedDamp = -1.0f;
    toneFilter.reset();
    sendBus.clear();
}

// Settling jumps each glide to its setting's value, retargeting starts it gliding there.
template <typename Move>
void HallSend::follow (const EngineSettings& settings, Move move)
{
    // Only noted here; runReverb compares it with the applied mode and updates the decay.
    wantedSpaceMode = settings.choice (EngineSetting::spaceMode);
    move (preDelaySamples, wantedPreDelaySamples (settings));
    move (dampPercent, settings.get (EngineSetting::damp));
    move (toneSetting, settings.get (EngineSetting::tone));
    // Percent to linear gain: 35 becomes 0.35.
    move (wetGain, settings.get (EngineSetting::wet) * 0.01f);
}

void HallSend::settle (const EngineSettings& settings)
{
    follow (settings, [] (Glide& glide, float value) { glide.reset (value); });
}

void HallSend::retarget (const EngineSettings& settings)
{
    follow (settings, [] (Glide& glide, float value) { glide.setTarget (value); });
}

void HallSend::clearMemories()
{
    preDelay.reset();
    reverb.clearMemories();
    toneFilter.reset();
}

float HallSend::memoryPeak() const noexcept
{
    return std::max ({ preDelay.memoryPeak(), reverb.inputMemoryPeak(), toneFilter.memoryPeak() });
}

bool HallSend::returnIsBelow (float level, int numSamples, int channels) const noexcept
{
    // After process, sendBus still holds the block's return before tone and wet, since
    // addToneAndWet only reads it. A low wet setting therefore doesn't make the hall look quiet.
    return peakIsBelow (sendBus, numSamples, channels, level);
}

// Whole samples, so that a settled pre-delay never smears.
float HallSend::wantedPreDelaySamples (const EngineSettings& settings) const noexcept
{
    // The cast drops the fraction: 12.5 ms at 44.1 kHz is 551.25 samples and becomes 551.
    const auto wanted = (int) ((double) settings.get (EngineSetting::preDelayMs) * 0.001 * sampleRate);
    return (float) juce::jlimit (0, preDelay.getMaximumDelayInSamples(), wanted);
}

void HallSend::process (const juce::AudioBuffer<float>& direct, juce::AudioBuffer<float>& output, int numSamples, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        sendBus.copyFrom (ch, 0, direct, ch, 0, numSamples);
    delaySend (numSamples, channels);
    runReverb (numSamples, channels);
    addToneAndWet (direct, output, numSamples, channels);
}

// Audio thread: a new time moves the read position sample by sample instead
// of jumping, and arrives on a whole sample.
void HallSend::delaySend (int numSamples, int channels)
{
    // Read once for the whole block. A glide that ends partway is still covered, as next then
    // keeps returning the target.
    const bool gliding = preDelaySamples.isGliding();
    if (! gliding)
        preDelay.setDelay (preDelaySamples.getTarget());

    for (int i = 0; i < numSamples; ++i)
    {
        // Advanced once per sample, outside the channel loop, so that the channels share one delay
        // and the glide keeps its length whatever their number.
        if (gliding)
            preDelay.setDelay (preDelaySamples.next());
        for (int ch = 0; ch < channels; ++ch)
        {
            // Pushing comes before popping, so a delay of zero returns the sample just written.
            preDelay.pushSample (ch, sendBus.getSample (ch, i));
            sendBus.setSample (ch, i, preDelay.popSample (ch));
        }
    }
}

// Audio thread: the hall's coefficients are recomputed only when their setting moved.
void HallSend::runReverb (int numSamples, int channels)
{
    if (wantedSpaceMode != appliedSpaceMode)
    {
        reverb.updateDecay (wantedSpaceMode);
        appliedSpaceMode = wantedSpaceMode;
    }

    if (! dampPercent.isGliding())
    {
        applyDamping (dampPercent.getTarget());
        reverb.process (sendBus, 0, numSamples, channels);
        return;
    }
    for (int start = 0; start < numSamples; start += dampingChunk)
    {
        // The last chunk takes what is left: 100 samples run as 32, 32, 32 and 4. Skipping by the
        // actual length keeps the glide in step with the samples, and each chunk uses the value
        // reached at its end.
        const int length = std::min (dampingChunk, numSamples - start);
        applyDamping (dampPercent.skip (length));
        reverb.process (sendBus, start, length, channels);
    }
}

void HallSend::applyDamping (float percent)
{
    // A settled damping comes through here every block and costs just this comparison.
    if (! (percent == appliedDamp))
    {
        reverb.updateDamping (percent);
        appliedDamp = percent;
    }
}

void HallSend::addToneAndWet (const juce::AudioBuffer<float>& direct, juce::AudioBuffer<float>& output, int numSamples, int channels)
{
    const bool toneGliding = toneSetting.isGliding();
    const bool wetGliding = wetGain.isGliding();
    if (! toneGliding)
        toneFilter.setCutoffFrequency (toneCutoffHz (toneSetting.getTarget(), nyquistLimit));
    float gain = wetGain.getTarget();

    for (int i = 0; i < numSamples; ++i)
    {
        // The cutoff moves once per sample, before any channel is filtered, so that the channels
        // share it.
        if (toneGliding)
            toneFilter.setCutoffFrequency (toneCutoffHz (toneSetting.next(), nyquistLimit));
        if (wetGliding)
            gain = wetGain.next();
        if (channels == 2)
        {
            float left = sendBus.getSample (0, i), right = sendBus.getSample (1, i);
            toneFilter.processStereo (left, right);
            output.setSample (0, i, left * gain + direct.getSample (0, i));
            output.setSample (1, i, right * gain + direct.getSample (1, i));
            continue;
        }
        // Mono and layouts above two channels are filtered one channel at a time; stereo has
        // already left through the continue above.
        for (int ch = 0; ch < channels; ++ch)
            output.setSample (ch, i, toneFilter.processSample (ch, sendBus.getSample (ch, i)) * gain + direct.getSample (ch, i));
    }
}
