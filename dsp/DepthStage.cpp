/*
 * Filters a block through a low-pass whose cutoff an LFO moves for each sample. The control side
 * either jumps to the settings (settle) or starts glides and fades towards them (retarget);
 * process then advances those glides, works out one swept cutoff per sample and gives it to the
 * filter. During a slope change a second filter, copied from the first, runs on the same input and
 * cutoff, and the two outputs are blended.
 */
#include "DepthStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float minimumCutoffHz = 20.0f;

// Maps 0 to 100 % onto a Q of 0.5 to 4.5.
float lastStageQFor (float resonancePercent) noexcept { return resonancePercent * 0.01f * 4.0f + 0.5f; }
float octavesFor (float lfoDepthPercent) noexcept { return lfoDepthPercent * 0.01f * 2.0f; }
} // namespace

// Index 0 or below gives one stage, 1 gives two, and 2 or above gives four; three stages are never
// chosen.
int DepthStage::activeDepthStages (int slopeIndex) noexcept
{
    if (slopeIndex <= 0)
        return 1;
    return slopeIndex == 1 ? 2 : 4;
}

float DepthStage::lfoValue (int shape, float phase, float heldRandom) noexcept
{
    switch (shape)
    {
        case 0: return std::sin (twoPi * phase);
        // A triangle that starts at its top: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
        case 1: return std::abs (phase - 0.5f) * 4.0f - 1.0f;
        case 2: return 2.0f * phase - 1.0f;
        case 3: return phase < 0.5f ? 1.0f : -1.0f;
        default: return heldRandom;
    }
}

float DepthStage::modulatedCutoffHz (float lfo, float octaves, float baseCutoffHz, float nyquistLimit) noexcept
{
    // The sweep is symmetrical in octaves: with 2 octaves and a base of 1000 Hz, an LFO of 1 gives
    // 4000 Hz and -1 gives 250 Hz.
    const float f = std::exp2 (lfo * octaves) * baseCutoffHz;
    return f < minimumCutoffHz ? minimumCutoffHz : std::min (nyquistLimit, f);
}

void DepthStage::prepare (double sampleRate, int, int)
{
    // Staying below half the sample rate keeps the filter's tan (pi * hz / sampleRate) finite and
    // positive; at 48 kHz the limit is 23520 Hz.
    nyquistLimit = (float) (0.49 * sampleRate);
    filter.prepare (sampleRate);
    fadingFilter.prepare (sampleRate);
}

void DepthStage::settle (const EngineSettings& settings)
{
    cutoff.reset (settings.get (EngineSetting::cutoffHz));
    lastStageQ.reset (lastStageQFor (settings.get (EngineSetting::resonance)));
    appliedStages = activeDepthStages (settings.choice (EngineSetting::slope));
    filter.setStages (appliedStages, lastStageQ.getTarget());
    slopeFade.reset (1.0f);
    appliedLfoShape = fadingLfoShape = settings.choice (EngineSetting::lfoShape);
    lfoShapeFade.reset (1.0f);
    lfoOctaves.reset (octavesFor (settings.get (EngineSetting::lfoDepth)));
}

// Audio thread: a new slope starts a crossfade from the filter as it was.
void DepthStage::retarget (const EngineSettings& settings)
{
    const int stages = activeDepthStages (settings.choice (EngineSetting::slope));
    if (stages != appliedStages)
    {
        // The copy takes the memories along, so the old sound continues without a break. It must
        // come before setStages changes the number of stages in filter.
        fadingFilter = filter;
        appliedStages = stages;
        slopeFade.reset (0.0f);
        slopeFade.setTarget (1.0f);
    }

    lastStageQ.setTarget (lastStageQFor (settings.get (EngineSetting::resonance)));
    // While the Q glides this is left to process, which passes the new stage count together with
    // each gliding Q.
    if (! lastStageQ.isGliding())
        filter.setStages (stages, lastStageQ.getTarget());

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

// Whatever glides is computed per sample only while it glides.
void DepthStage::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numSamples, int channels)
{
    // These flags hold for the whole block, so a glide that ends partway is still stepped to the
    // block's end, and cutoff and sweep depth advance together even if only one of them glides.
    const bool qGliding = lastStageQ.isGliding();
    const bool cutoffGliding = cutoff.isGliding() || lfoOctaves.isGliding();
    const bool fading = slopeFade.isGliding() || lfoShapeFade.isGliding();
    const int shape = appliedLfoShape, oldShape = fadingLfoShape;
    float baseCutoffHz = cutoff.getTarget();
    float octaves = lfoOctaves.getTarget();
    const float* lfoPhases = clock.lfoPhases();
    const float* heldRandoms = clock.heldRandoms();

    for (int i = 0; i < numSamples; ++i)
    {
        if (qGliding)
            filter.setStages (appliedStages, lastStageQ.next());
        if (cutoffGliding)
        {
            baseCutoffHz = cutoff.next();
            octaves = lfoOctaves.next();
        }

        float lfo = lfoValue (shape, lfoPhases[i], heldRandoms[i]);
        float fadeIn = 1.0f;
        if (fading)
        {
            const float shapeFade = lfoShapeFade.next();
            // Asked after next(), so the sample on which the fade ends already uses the new shape
            // alone.
            if (lfoShapeFade.isGliding())
            {
                const float old = lfoValue (oldShape, lfoPhases[i], heldRandoms[i]);
                lfo = old + shapeFade * (lfo - old);
            }
            fadeIn = slopeFade.next();
        }
        const float sweptHz = modulatedCutoffHz (lfo, octaves, baseCutoffHz, nyquistLimit);
        // Must follow setStages: it reaches active stages only, and a stage that has just come
        // back still has the cutoff from when it stopped.
        filter.setCutoffFrequency (sweptHz);
        const bool slopeFading = fadeIn < 1.0f;
        if (slopeFading)
            fadingFilter.setCutoffFrequency (sweptHz);

        if (channels == 2)
        {
            float left = input.getSample (0, i), right = input.getSample (1, i);
            if (slopeFading)
            {
                // processStereo works in place, so the old filter needs its own copy of the
                // unfiltered input.
                float oldLeft = left, oldRight = right;
                fadingFilter.processStereo (oldLeft, oldRight);
                filter.processStereo (left, right);
                left = oldLeft + fadeIn * (left - oldLeft);
                right = oldRight + fadeIn * (right - oldRight);
            }
            else
            {
                filter.processStereo (left, right);
            }
            output.setSample (0, i, left);
            output.setSample (1, i, right);
        }
        else
        {
            // The filter holds memories for DepthFilter::maxChannels channels, so channels must
            // not exceed 8.
            for (int ch = 0; ch < channels; ++ch)
            {
                const float x = input.getSample (ch, i);
                float y = filter.processSample (ch, x);
                if (slopeFading)
                {
                    const float old = fadingFilter.processSample (ch, x);
                    y = old + fadeIn * (y - old);
                }
                output.setSample (ch, i, y);
            }
        }
    }
}
