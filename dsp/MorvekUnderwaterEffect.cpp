#include "MorvekUnderwaterEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float minimumCutoffHz = 20.0f;
} // namespace

MorvekUnderwaterEffect::MorvekUnderwaterEffect()
{
    random.setSeedRandomly();
}

int MorvekUnderwaterEffect::activeDepthStages (int slopeIndex) noexcept
{
    if (slopeIndex <= 0)
        return 1;
    return slopeIndex == 1 ? 2 : 4;
}

float MorvekUnderwaterEffect::lfoValue (int shape, float phase, float heldRandom) noexcept
{
    switch (shape)
    {
        case 0: return std::sin (twoPi * phase);
        case 1: return std::abs (phase - 0.5f) * 4.0f - 1.0f;
        case 2: return 2.0f * phase - 1.0f;
        case 3: return phase < 0.5f ? 1.0f : -1.0f;
        default: return heldRandom;
    }
}

float MorvekUnderwaterEffect::modulatedCutoffHz (float lfo, float octaves, float baseCutoffHz, float nyquistLimit) noexcept
{
    const float f = std::exp2 (lfo * octaves) * baseCutoffHz;
    return f < minimumCutoffHz ? minimumCutoffHz : std::min (nyquistLimit, f);
}

float MorvekUnderwaterEffect::toneCutoffHz (float toneSetting, float nyquistLimit) noexcept
{
    const float hz = 20.0f * std::pow (400.0f, (toneSetting + 100.0f) / 200.0f);
    return hz < minimumCutoffHz ? minimumCutoffHz : std::min (nyquistLimit, hz);
}

void MorvekUnderwaterEffect::prepare (double newSampleRate, int maxBlockSize, int outputChannels)
{
    sampleRate = newSampleRate;
    numChannels = juce::jmax (1, outputChannels);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maxBlockSize),
                                        (juce::uint32) numChannels };

    depthFilter.prepare (sampleRate);

    waves.prepare (sampleRate, maxBlockSize, numChannels);

    toneFilter.prepare (spec);
    toneFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    toneFilter.setResonance (butterworthQ);

    preDelay.setMaximumDelayInSamples ((int) (sampleRate * 0.25) + 4);
    preDelay.prepare (spec);

    reverb.prepare (maxBlockSize);

    console.prepare (sampleRate);

    equaliser.sampleRate = sampleRate;
    equaliser.resetState();
    if (eqScratchCapacity < maxBlockSize)
        growEqScratch (maxBlockSize);
    equaliser.rebuildCoeffs();
    equaliser.applyProgramSettings();

    for (auto* bus : { &filteredBus, &wavesBus, &reverbBus })
        bus->setSize (numChannels, maxBlockSize, false, false, true);

    reset();
}

void MorvekUnderwaterEffect::reset()
{
    depthFilter.reset();
    waves.reset();
    toneFilter.reset();
    preDelay.reset();
    reverb.reset();
    appliedSpaceMode = -1;
    appliedDamp = -1.0f;
    equaliser.resetState();
    for (auto* bus : { &filteredBus, &wavesBus, &reverbBus })
        bus->clear();
    lfoPhase = randomHold = 0.0f;
}

void MorvekUnderwaterEffect::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    // The stages keep state for eight channels; accepted layouts never exceed two.
    const int channels = juce::jmin (buffer.getNumChannels(), numChannels, WavesStage::maxChannels);
    if (numSamples == 0 || channels == 0)
        return;

    const auto nyquistLimit = (float) (0.49 * sampleRate);
    runDepthFilter (buffer, numSamples, channels, nyquistLimit);
    waves.process (buffer, wavesBus, numSamples, channels,
                   { wavesMode.load (std::memory_order_relaxed), wavesRate.load (std::memory_order_relaxed),
                     wavesDepth.load (std::memory_order_relaxed), wavesFeedback.load (std::memory_order_relaxed),
                     wavesSpread.load (std::memory_order_relaxed) });

    equalise (numSamples, channels);

    for (int ch = 0; ch < channels; ++ch)
    {
        wavesBus.addFrom (ch, 0, filteredBus, ch, 0, numSamples);
        reverbBus.copyFrom (ch, 0, wavesBus, ch, 0, numSamples);
    }

    delaySend (numSamples, channels);
    applySpaceSettings();
    reverb.process (reverbBus, numSamples, channels);
    addToneAndWet (buffer, numSamples, channels, nyquistLimit);
    saturate (buffer, numSamples, channels);
}

void MorvekUnderwaterEffect::growEqScratch (int numSamples)
{
    eqScratchL.assign ((size_t) numSamples, 0.0);
    eqScratchR.assign ((size_t) numSamples, 0.0);
    eqScratchCapacity = numSamples;
}

// Audio thread: the depth-filter path through the double-precision equaliser.
// Mono feeds channel 0 to both sides and keeps the left result.
void MorvekUnderwaterEffect::equalise (int numSamples, int channels)
{
    if (eqScratchCapacity < numSamples)
        growEqScratch (numSamples);

    const float* left = filteredBus.getReadPointer (0);
    const float* right = filteredBus.getReadPointer (channels >= 2 ? 1 : 0);
    std::copy (left, left + numSamples, eqScratchL.begin());
    std::copy (right, right + numSamples, eqScratchR.begin());

    equaliser.processBlock (eqScratchL.data(), eqScratchR.data(), numSamples);

    const auto narrow = [numSamples] (const std::vector<double>& from, float* to) {
        std::transform (from.begin(), from.begin() + numSamples, to, [] (double x) { return (float) x; });
    };
    narrow (eqScratchL, filteredBus.getWritePointer (0));
    if (channels >= 2)
        narrow (eqScratchR, filteredBus.getWritePointer (1));
}

// Audio thread: the console colours every sample. Mono runs the same sample
// through the right side too, so both sides keep the same history.
void MorvekUnderwaterEffect::saturate (juce::AudioBuffer<float>& buffer, int numSamples, int channels)
{
    float* left = buffer.getWritePointer (0);
    float* right = channels >= 2 ? buffer.getWritePointer (1) : left;
    for (int start = 0; start < numSamples; start += (int) consoleFrames.size())
    {
        const int length = std::min ((int) consoleFrames.size(), numSamples - start);
        for (int i = 0; i < length; ++i)
            consoleFrames[(size_t) i] = StereoSample { (double) left[start + i], (double) right[start + i] };
        console.process (consoleFrames.data(), length);
        for (int i = 0; i < length; ++i)
        {
            left[start + i] = (float) consoleFrames[(size_t) i][0];
            if (channels >= 2)
                right[start + i] = (float) consoleFrames[(size_t) i][1];
        }
    }
}

// Audio thread: the depth filter, its cutoff swept by the LFO sample by sample.
void MorvekUnderwaterEffect::runDepthFilter (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    const int stages = activeDepthStages (slope.load (std::memory_order_relaxed));
    depthFilter.setStages (stages, resonance.load (std::memory_order_relaxed) * 0.01f * 4.0f + 0.5f);

    const float octaves = lfoDepth.load (std::memory_order_relaxed) * 0.01f * 2.0f;
    const int shape = lfoShape.load (std::memory_order_relaxed);
    const auto lfoInc = (float) (lfoRate.load (std::memory_order_relaxed) / sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        const float lfo = lfoValue (shape, lfoPhase, randomHold);
        depthFilter.setCutoffFrequency (modulatedCutoffHz (lfo, octaves, cutoffHz.load (std::memory_order_relaxed), nyquistLimit));

        if (channels == 2)
        {
            float left = buffer.getSample (0, i), right = buffer.getSample (1, i);
            depthFilter.processStereo (left, right);
            filteredBus.setSample (0, i, left);
            filteredBus.setSample (1, i, right);
        }
        else
        {
            for (int ch = 0; ch < channels; ++ch)
                filteredBus.setSample (ch, i, depthFilter.processSample (ch, buffer.getSample (ch, i)));
        }

        const float previousLfoPhase = lfoPhase;
        lfoPhase += lfoInc;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;

        // A new sample-and-hold value every LFO cycle, whatever the shape, so the
        // sequence does not depend on when the random shape was chosen.
        if (lfoPhase < previousLfoPhase)
            randomHold = random.nextFloat() * 2.0f - 1.0f;
    }
}

// Audio thread: the send delayed by whole samples, so the pre-delay never smears.
void MorvekUnderwaterEffect::delaySend (int numSamples, int channels)
{
    const auto wanted = (int) ((double) preDelayMs.load (std::memory_order_relaxed) * 0.001 * sampleRate);
    preDelay.setDelay ((float) juce::jlimit (0, preDelay.getMaximumDelayInSamples(), wanted));

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            preDelay.pushSample (ch, reverbBus.getSample (ch, i));
            reverbBus.setSample (ch, i, preDelay.popSample (ch));
        }
}

// Audio thread: the hall's coefficients are recomputed only when their setting moved.
void MorvekUnderwaterEffect::applySpaceSettings()
{
    const int mode = spaceMode.load (std::memory_order_relaxed);
    if (mode != appliedSpaceMode)
    {
        reverb.hall.updateDecay (mode);
        appliedSpaceMode = mode;
    }

    const float dampPercent = damp.load (std::memory_order_relaxed);
    if (! (dampPercent == appliedDamp))
    {
        reverb.hall.updateDamping (dampPercent);
        appliedDamp = dampPercent;
    }
}

// Audio thread: the reverb return low-passed by "tone", scaled by "wet" and
// added to the direct signal.
void MorvekUnderwaterEffect::addToneAndWet (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    toneFilter.setCutoffFrequency (toneCutoffHz (tone.load (std::memory_order_relaxed), nyquistLimit));
    const float wetGain = wet.load (std::memory_order_relaxed) * 0.01f;

    for (int i = 0; i < numSamples; ++i)
    {
        if (channels == 2)
        {
            float left = reverbBus.getSample (0, i), right = reverbBus.getSample (1, i);
            toneFilter.processStereo (left, right);
            buffer.setSample (0, i, left * wetGain + wavesBus.getSample (0, i));
            buffer.setSample (1, i, right * wetGain + wavesBus.getSample (1, i));
            continue;
        }
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, toneFilter.processSample (ch, reverbBus.getSample (ch, i)) * wetGain + wavesBus.getSample (ch, i));
    }
}
