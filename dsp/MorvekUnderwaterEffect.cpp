#include "MorvekUnderwaterEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float minimumCutoffHz = 20.0f;
constexpr int dampingChunk = 32;

// Below -150 dBFS the input counts as silence, so that the floor an instance
// upstream adds does; a larger DC offset keeps the engine awake.
constexpr float silentInput = 3.1622777e-8f;
// -120 dBFS: nothing that loud may still come out when the engine rests.
constexpr float inaudible = 1.0e-6f;
// 20 dB below that in every memory and in the hall's return, for what the
// stages can still build up from them: the resonant filters ring above their
// input, the hall's taps add up.
constexpr float forgottenMemory = 1.0e-7f;
// Once that quiet, the memories are scanned every so many samples.
constexpr int memoryScanInterval = 2048;

float lastStageQFor (float resonancePercent) noexcept { return resonancePercent * 0.01f * 4.0f + 0.5f; }
float octavesFor (float lfoDepthPercent) noexcept { return lfoDepthPercent * 0.01f * 2.0f; }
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

    glides.prepare (sampleRate, glideSeconds);

    depthFilter.prepare (sampleRate);
    fadingDepthFilter.prepare (sampleRate);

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
    settleSettings();
}

void MorvekUnderwaterEffect::settleSettings()
{
    cutoff.reset (settings.get (EngineSetting::cutoffHz));
    lastStageQ.reset (lastStageQFor (settings.get (EngineSetting::resonance)));
    appliedStages = activeDepthStages (settings.choice (EngineSetting::slope));
    depthFilter.setStages (appliedStages, lastStageQ.getTarget());
    slopeFade.reset (1.0f);
    appliedLfoShape = fadingLfoShape = settings.choice (EngineSetting::lfoShape);
    lfoShapeFade.reset (1.0f);
    lfoOctaves.reset (octavesFor (settings.get (EngineSetting::lfoDepth)));
    preDelaySamples.reset (wantedPreDelaySamples());
    dampPercent.reset (settings.get (EngineSetting::damp));
    toneSetting.reset (settings.get (EngineSetting::tone));
    wetGain.reset (settings.get (EngineSetting::wet) * 0.01f);
    waves.settle (currentWavesSettings());
}

void MorvekUnderwaterEffect::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    // The stages keep state for eight channels; accepted layouts never exceed two.
    const int channels = juce::jmin (buffer.getNumChannels(), numChannels, WavesStage::maxChannels);
    if (numSamples == 0 || channels == 0)
        return;

    const bool inputSilent = isBelow (buffer, numSamples, channels, silentInput);

    retargetGlides();
    if (resting)
    {
        if (inputSilent && mayRest())
        {
            processSilence (buffer, numSamples, channels);
            return;
        }
        // The memories are clear: the whole block runs, from its first sample.
        resting = false;
    }

    const auto nyquistLimit = (float) (0.49 * sampleRate);
    runDepthFilter (buffer, numSamples, channels, nyquistLimit);
    waves.process (buffer, wavesBus, numSamples, channels, currentWavesSettings());

    equalise (numSamples, channels);

    for (int ch = 0; ch < channels; ++ch)
    {
        wavesBus.addFrom (ch, 0, filteredBus, ch, 0, numSamples);
        reverbBus.copyFrom (ch, 0, wavesBus, ch, 0, numSamples);
    }

    delaySend (numSamples, channels);
    runReverb (numSamples, channels);
    addToneAndWet (buffer, numSamples, channels, nyquistLimit);
    saturate (buffer, numSamples, channels);

    // The hall's tank is not scanned: it holds a slowly decaying offset that its
    // output never shows. Its return must stay quiet for as long as anything in
    // the tank takes to pass the output taps.
    if (! (inputSilent && mayRest() && isBelow (buffer, numSamples, channels, inaudible)
           && isBelow (reverbBus, numSamples, channels, forgottenMemory)))
    {
        samplesUntilMemoryScan = SarnReverb::longestPathSamples;
        return;
    }
    samplesUntilMemoryScan -= numSamples;
    if (samplesUntilMemoryScan > 0)
        return;
    samplesUntilMemoryScan = memoryScanInterval;
    if (memoryPeak() < forgottenMemory)
    {
        clearMemories();
        resting = true;
    }
}

// Audio thread: the settings each stage would take up at the start of its block.
void MorvekUnderwaterEffect::retargetGlides()
{
    retargetDepthFilter();
    waves.retarget (currentWavesSettings());
    preDelaySamples.setTarget (wantedPreDelaySamples());
    dampPercent.setTarget (settings.get (EngineSetting::damp));
    toneSetting.setTarget (settings.get (EngineSetting::tone));
    wetGain.setTarget (settings.get (EngineSetting::wet) * 0.01f);
}

// A resonator that sustains itself must keep running: it would grow again from what is left of it.
bool MorvekUnderwaterEffect::mayRest() const noexcept
{
    return restingAllowed && settings.get (EngineSetting::wavesFeedback) < WavesStage::selfSustainingFeedbackPercent
        && ! glides.anyGliding();
}

bool MorvekUnderwaterEffect::isBelow (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float level) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
        if (! (buffer.getMagnitude (ch, 0, numSamples) < level))
            return false;
    return true;
}

// Whatever the output is now, what the stages still hold decides what they can give later.
float MorvekUnderwaterEffect::memoryPeak() const noexcept
{
    return std::max (directMemoryPeak(), reverbMemoryPeak());
}

float MorvekUnderwaterEffect::getAudibleMemoryPeak() const noexcept
{
    return std::max (directMemoryPeak(), reverbMemoryPeak() * wetGain.getTarget());
}

float MorvekUnderwaterEffect::directMemoryPeak() const noexcept
{
    return std::max ({ depthFilter.memoryPeak(), waves.memoryPeak(), equaliser.memoryPeak(), console.memoryPeak() });
}

// What waits for the hall and what has left it, before the wet gain.
float MorvekUnderwaterEffect::reverbMemoryPeak() const noexcept
{
    return std::max ({ preDelay.memoryPeak(), reverb.inputMemoryPeak(), toneFilter.memoryPeak() });
}

// Unlike reset, keeps every phase: the LFO's, the swell's, the hall's pairing
// of samples and the console floor's sign.
void MorvekUnderwaterEffect::clearMemories()
{
    depthFilter.reset();
    waves.clearMemories();
    toneFilter.reset();
    preDelay.reset();
    reverb.clearMemories();
    equaliser.resetState();
    console.clearMemories();
}

// Audio thread: what the stages would give for this silence after their
// memories were cleared, the floor alone, and every phase moved on as they
// would have moved it.
void MorvekUnderwaterEffect::processSilence (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept
{
    const auto lfoInc = (float) (settings.get (EngineSetting::lfoRate) / sampleRate);
    float phase = lfoPhase, held = randomHold;
    for (int i = 0; i < numSamples; ++i)
        advanceLfo (phase, held, random, lfoInc);
    lfoPhase = phase;
    randomHold = held;
    waves.skipSilence (numSamples, settings.get (EngineSetting::wavesRate));
    reverb.skipSilence (numSamples);

    float* left = buffer.getWritePointer (0);
    console.processSilence (left, channels >= 2 ? buffer.getWritePointer (1) : left, numSamples);
    for (int ch = 2; ch < channels; ++ch)
        buffer.clear (ch, 0, numSamples);
}

WavesStage::Settings MorvekUnderwaterEffect::currentWavesSettings() const noexcept
{
    return { settings.choice (EngineSetting::wavesMode), settings.get (EngineSetting::wavesRate), settings.get (EngineSetting::wavesDepth),
             settings.get (EngineSetting::wavesFeedback), settings.get (EngineSetting::wavesSpread) };
}

// Whole samples, so that a settled pre-delay never smears.
float MorvekUnderwaterEffect::wantedPreDelaySamples() const noexcept
{
    const auto wanted = (int) ((double) settings.get (EngineSetting::preDelayMs) * 0.001 * sampleRate);
    return (float) juce::jlimit (0, preDelay.getMaximumDelayInSamples(), wanted);
}

double MorvekUnderwaterEffect::tailSeconds (double rate, float gainAboveUnityDb) const noexcept
{
    // The waves and the hall can build up above their input: fall that much further.
    constexpr double buildUpDb = 12.0;
    const double fallDb = 90.0 + buildUpDb + juce::jmax (0.0f, gainAboveUnityDb);

    const float feedback = settings.get (EngineSetting::wavesFeedback);
    if (! (feedback < WavesStage::selfSustainingFeedbackPercent) || ! (rate > 0.0))
        return std::numeric_limits<double>::infinity();
    const double waveRing = WavesStage::ringSeconds (settings.choice (EngineSetting::wavesMode), feedback, fallDb);

    // The hall's low band decays slowest, whatever the damping (a high shelf).
    const double hall = SarnReverb::lowBandDecaySeconds (settings.choice (EngineSetting::spaceMode), rate) * fallDb / 60.0;
    const double preDelaySeconds = juce::jlimit (0.0, 0.25, (double) settings.get (EngineSetting::preDelayMs) * 0.001);
    return 1.1 * (preDelaySeconds + waveRing + hall) + 0.5;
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

// Audio thread: a new slope starts a crossfade from the filter as it was.
void MorvekUnderwaterEffect::retargetDepthFilter()
{
    const int stages = activeDepthStages (settings.choice (EngineSetting::slope));
    if (stages != appliedStages)
    {
        fadingDepthFilter = depthFilter;
        appliedStages = stages;
        slopeFade.reset (0.0f);
        slopeFade.setTarget (1.0f);
    }

    lastStageQ.setTarget (lastStageQFor (settings.get (EngineSetting::resonance)));
    if (! lastStageQ.isGliding())
        depthFilter.setStages (stages, lastStageQ.getTarget());

    cutoff.setTarget (settings.get (EngineSetting::cutoffHz));
    lfoOctaves.setTarget (octavesFor (settings.get (EngineSetting::lfoDepth)));

    const int shape = settings.choice (EngineSetting::lfoShape);
    if (shape != appliedLfoShape)
    {
        fadingLfoShape = appliedLfoShape;
        appliedLfoShape = shape;
        lfoShapeFade.reset (0.0f);
        lfoShapeFade.setTarget (1.0f);
    }
}

// Audio thread: the depth filter, its cutoff swept by the LFO sample by sample.
// Whatever glides is computed per sample only while it glides.
void MorvekUnderwaterEffect::runDepthFilter (const juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    const bool qGliding = lastStageQ.isGliding();
    const bool cutoffGliding = cutoff.isGliding() || lfoOctaves.isGliding();
    const bool fading = slopeFade.isGliding() || lfoShapeFade.isGliding();
    const int shape = appliedLfoShape, oldShape = fadingLfoShape;
    float baseCutoffHz = cutoff.getTarget();
    float octaves = lfoOctaves.getTarget();
    const auto lfoInc = (float) (settings.get (EngineSetting::lfoRate) / sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        if (qGliding)
            depthFilter.setStages (appliedStages, lastStageQ.next());
        if (cutoffGliding)
        {
            baseCutoffHz = cutoff.next();
            octaves = lfoOctaves.next();
        }

        float lfo = lfoValue (shape, lfoPhase, randomHold);
        float fadeIn = 1.0f;
        if (fading)
        {
            const float shapeFade = lfoShapeFade.next();
            if (lfoShapeFade.isGliding())
            {
                const float old = lfoValue (oldShape, lfoPhase, randomHold);
                lfo = old + shapeFade * (lfo - old);
            }
            fadeIn = slopeFade.next();
        }
        const float sweptHz = modulatedCutoffHz (lfo, octaves, baseCutoffHz, nyquistLimit);
        depthFilter.setCutoffFrequency (sweptHz);
        const bool slopeFading = fadeIn < 1.0f;
        if (slopeFading)
            fadingDepthFilter.setCutoffFrequency (sweptHz);

        if (channels == 2)
        {
            float left = buffer.getSample (0, i), right = buffer.getSample (1, i);
            if (slopeFading)
            {
                float oldLeft = left, oldRight = right;
                fadingDepthFilter.processStereo (oldLeft, oldRight);
                depthFilter.processStereo (left, right);
                left = oldLeft + fadeIn * (left - oldLeft);
                right = oldRight + fadeIn * (right - oldRight);
            }
            else
            {
                depthFilter.processStereo (left, right);
            }
            filteredBus.setSample (0, i, left);
            filteredBus.setSample (1, i, right);
        }
        else
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                const float x = buffer.getSample (ch, i);
                float y = depthFilter.processSample (ch, x);
                if (slopeFading)
                {
                    const float old = fadingDepthFilter.processSample (ch, x);
                    y = old + fadeIn * (y - old);
                }
                filteredBus.setSample (ch, i, y);
            }
        }

        advanceLfo (lfoPhase, randomHold, random, lfoInc);
    }
}

// Audio thread: the send, pre-delayed. A new time moves the read position
// sample by sample instead of jumping, and arrives on a whole sample.
void MorvekUnderwaterEffect::delaySend (int numSamples, int channels)
{
    const bool gliding = preDelaySamples.isGliding();
    if (! gliding)
        preDelay.setDelay (preDelaySamples.getTarget());

    for (int i = 0; i < numSamples; ++i)
    {
        if (gliding)
            preDelay.setDelay (preDelaySamples.next());
        for (int ch = 0; ch < channels; ++ch)
        {
            preDelay.pushSample (ch, reverbBus.getSample (ch, i));
            reverbBus.setSample (ch, i, preDelay.popSample (ch));
        }
    }
}

// Audio thread: the hall's coefficients are recomputed only when their setting
// moved; a damping on the move is set anew every few samples, as each setting
// costs a power and a logarithm.
void MorvekUnderwaterEffect::runReverb (int numSamples, int channels)
{
    const int mode = settings.choice (EngineSetting::spaceMode);
    if (mode != appliedSpaceMode)
    {
        reverb.updateDecay (mode);
        appliedSpaceMode = mode;
    }

    if (! dampPercent.isGliding())
    {
        applyDamping (dampPercent.getTarget());
        reverb.process (reverbBus, 0, numSamples, channels);
        return;
    }
    for (int start = 0; start < numSamples; start += dampingChunk)
    {
        const int length = std::min (dampingChunk, numSamples - start);
        applyDamping (dampPercent.skip (length));
        reverb.process (reverbBus, start, length, channels);
    }
}

void MorvekUnderwaterEffect::applyDamping (float percent)
{
    if (! (percent == appliedDamp))
    {
        reverb.updateDamping (percent);
        appliedDamp = percent;
    }
}

// Audio thread: the reverb return low-passed by "tone", scaled by "wet" and
// added to the direct signal.
void MorvekUnderwaterEffect::addToneAndWet (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    const bool toneGliding = toneSetting.isGliding();
    const bool wetGliding = wetGain.isGliding();
    if (! toneGliding)
        toneFilter.setCutoffFrequency (toneCutoffHz (toneSetting.getTarget(), nyquistLimit));
    float gain = wetGain.getTarget();

    for (int i = 0; i < numSamples; ++i)
    {
        if (toneGliding)
            toneFilter.setCutoffFrequency (toneCutoffHz (toneSetting.next(), nyquistLimit));
        if (wetGliding)
            gain = wetGain.next();
        if (channels == 2)
        {
            float left = reverbBus.getSample (0, i), right = reverbBus.getSample (1, i);
            toneFilter.processStereo (left, right);
            buffer.setSample (0, i, left * gain + wavesBus.getSample (0, i));
            buffer.setSample (1, i, right * gain + wavesBus.getSample (1, i));
            continue;
        }
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, toneFilter.processSample (ch, reverbBus.getSample (ch, i)) * gain + wavesBus.getSample (ch, i));
    }
}
