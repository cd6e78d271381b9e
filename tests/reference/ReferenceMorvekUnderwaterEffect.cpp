/*
 * Runs a block through two parallel paths, a modulated low-pass cascade and a resonator with
 * feedback, then joins them and adds a reverb. runSampleLoop fills filteredBus and wavesBus from
 * the input; the waves are widened, the filtered bus is equalised, and their sum stays in wavesBus
 * as the direct signal while a copy in reverbBus goes through pre-delay and reverb. addToneAndWet
 * writes both back to the caller's buffer, and the console stage comes last. prepare must run
 * before process, because it sizes the buses and delay lines and sets the filter types.
 */
#include "ReferenceMorvekUnderwaterEffect.h"

#include <cmath>

namespace reference
{
namespace
{
constexpr float butterworthQ = 0.70710677f;
constexpr float twoPi = 6.2831855f;
// tanh stays within -1 to 1, so the resonator's feedback term never exceeds 0.95 in size, however
// loud its state gets.
constexpr float maximumFeedback = 0.95f;
} // namespace

void MorvekUnderwaterEffect::prepare (double newSampleRate, int maxBlockSize, int outputChannels)
{
    sampleRate = newSampleRate;
    numChannels = juce::jmax (1, outputChannels);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maxBlockSize),
                                        (juce::uint32) numChannels };

    // Cutoff and resonance are left to runSampleLoop, which sets them from the current settings
    // before any sample is filtered.
    for (auto& stage : depthFilters)
    {
        stage.prepare (spec);
        stage.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    }

    wavesResonator.prepare (spec);
    wavesResonator.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    wavesResonator.setResonance (2.0f);

    toneFilter.prepare (spec);
    toneFilter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    toneFilter.setResonance (butterworthQ);

    spreadHighpass.prepare (spec);
    spreadHighpass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    spreadHighpass.setCutoffFrequency (120.0f);
    spreadHighpass.setResonance (butterworthQ);

    // spreadWaves asks for at most 0.5 * 0.013 + 0.002 = 0.0085 s, so 0.02 s leaves ample room: at
    // 44100 Hz about 375 samples out of 886.
    spreadDelay.setMaximumDelayInSamples ((int) (sampleRate * 0.02) + 4);
    spreadDelay.prepare (spec);
    // A quarter of a second plus four samples, 11029 at 44100 Hz; delaySend clamps longer requests
    // to this maximum.
    preDelay.setMaximumDelayInSamples ((int) (sampleRate * 0.25) + 4);
    preDelay.prepare (spec);

    reverb.prepare (sampleRate);

    console.prepare (sampleRate);

    equaliser.sampleRate = sampleRate;
    equaliser.resetState();
    // The scratch only grows, so preparing again with a shorter block keeps the larger arrays.
    if (eqScratchCapacity < maxBlockSize)
        growEqScratch (maxBlockSize);
    equaliser.rebuildCoeffs();
    equaliser.applyProgramSettings();

    // Neither old contents nor cleared memory is requested here, and existing storage is reused
    // where it fits; reset() below does the clearing.
    for (auto* bus : { &filteredBus, &wavesBus, &reverbBus })
        bus->setSize (numChannels, maxBlockSize, false, false, true);

    // Must come last: it clears the freshly sized buses and makes the next process() recompute the
    // reverb's decay and damping.
    reset();
}

void MorvekUnderwaterEffect::reset()
{
    for (auto& stage : depthFilters)
        stage.reset();
    wavesResonator.reset();
    toneFilter.reset();
    spreadHighpass.reset();
    spreadDelay.reset();
    preDelay.reset();
    reverb.reset();
    // -1 marks the reverb's settings as not yet applied, so applySpaceSettings updates both at the
    // next block even if the settings themselves have not moved.
    appliedSpaceMode = -1;
    appliedDamp = -1.0f;
    equaliser.resetState();
    wavesFeedbackState.fill (0.0f);
    for (auto* bus : { &filteredBus, &wavesBus, &reverbBus })
        bus->clear();
    lfoPhase = wavesPhase = randomHold = 0.0f;
}

void MorvekUnderwaterEffect::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    // The feedback memory holds eight channels; accepted layouts never exceed two.
    const int channels = juce::jmin (buffer.getNumChannels(), numChannels, (int) wavesFeedbackState.size());
    if (numSamples == 0 || channels == 0)
        return;

    // Upper bound for the filter cutoffs, just under half the sample rate: 21609 Hz at 44100 Hz.
    const auto nyquistLimit = (float) (0.49 * sampleRate);
    runSampleLoop (buffer, numSamples, channels, nyquistLimit);

    if (channels >= 2)
        spreadWaves (numSamples);

    // Runs before the two paths are summed, so the equaliser touches the depth-filter path and
    // never the waves.
    equalise (numSamples, channels);

    for (int ch = 0; ch < channels; ++ch)
    {
        // From here wavesBus is the whole direct signal. The copy lets delaySend and the reverb
        // overwrite reverbBus while the direct signal stays intact for addToneAndWet.
        wavesBus.addFrom (ch, 0, filteredBus, ch, 0, numSamples);
        reverbBus.copyFrom (ch, 0, wavesBus, ch, 0, numSamples);
    }

    delaySend (numSamples, channels);
    applySpaceSettings();
    reverb.process (reverbBus, 0, numSamples, channels);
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

    // The scratch may be longer than this block, so only its first numSamples values are
    // converted.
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
    if (channels >= 2)
    {
        float* right = buffer.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            // Left and right alternate within each sample because the console flips its offset on
            // the left call; running one whole channel and then the other would change the output.
            left[i] = (float) console.one ((double) left[i], true);
            right[i] = (float) console.one ((double) right[i], false);
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Kept aside because left[i] is overwritten before the right side needs the same input.
        const auto x = (double) left[i];
        left[i] = (float) console.one (x, true);
        console.one (x, false);
    }
}

// Audio thread: depth filter and waves resonator in parallel, sample by sample.
void MorvekUnderwaterEffect::runSampleLoop (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    const int stages = DepthStage::activeDepthStages (slope.load (std::memory_order_relaxed));
    // 0 percent gives a Q of 0.5, the default 30 gives 1.7 and 100 gives 4.5.
    const float lastStageQ = resonance.load (std::memory_order_relaxed) * 0.01f * 4.0f + 0.5f;
    // Only the last active stage carries the resonance, so the peak is added once however many
    // stages the slope uses. When the slope changes, the peak moves to the new last stage.
    for (int j = 0; j < (int) depthFilters.size(); ++j)
        depthFilters[(size_t) j].setResonance (j == stages - 1 ? lastStageQ : butterworthQ);

    const float octaves = lfoDepth.load (std::memory_order_relaxed) * 0.01f * 2.0f;
    const int shape = lfoShape.load (std::memory_order_relaxed);
    // Phases count in cycles from 0 to 1, so this is cycles per sample: 0.5 Hz at 44100 Hz adds
    // about 0.0000113.
    const auto lfoInc = (float) (lfoRate.load (std::memory_order_relaxed) / sampleRate);
    const auto wavesInc = (float) (wavesRate.load (std::memory_order_relaxed) / sampleRate);

    wavesResonator.setCutoffFrequency (std::min (nyquistLimit, WavesStage::registerHz (wavesMode.load (std::memory_order_relaxed))));
    // 50 percent gives 0.475 and 100 gives 0.95; settings outside 0 to 100 are clamped.
    const float feedback = juce::jlimit (0.0f, maximumFeedback, wavesFeedback.load (std::memory_order_relaxed) * 0.01f * maximumFeedback);
    const float wavesLevel = wavesDepth.load (std::memory_order_relaxed) * 0.01f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float lfo = DepthStage::lfoValue (shape, lfoPhase, randomHold);
        // The cutoff setting is read again for every sample, so a change takes effect within the
        // block, while the other settings in this loop hold for its whole length.
        const float cutoff = DepthStage::modulatedCutoffHz (lfo, octaves, cutoffHz.load (std::memory_order_relaxed), nyquistLimit);
        for (int j = 0; j < stages; ++j)
            depthFilters[(size_t) j].setCutoffFrequency (cutoff);

        // Maps the sine to 0 to 1 before scaling: at a depth of 50, phase 0 gives 0.25, phase 0.25
        // gives 0.5 and phase 0.75 gives silence.
        const float wavesGain = (std::sin (twoPi * wavesPhase) * 0.5f + 0.5f) * wavesLevel;

        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = buffer.getSample (ch, i);

            float filtered = x;
            for (int j = 0; j < stages; ++j)
                filtered = depthFilters[(size_t) j].processSample (ch, filtered);
            filteredBus.setSample (ch, i, filtered);

            // The state is the resonator's output before wavesGain, so the swell shapes what is
            // heard but not what is fed back.
            auto& state = wavesFeedbackState[(size_t) ch];
            state = wavesResonator.processSample (ch, x + feedback * std::tanh (state));
            wavesBus.setSample (ch, i, state * wavesGain);
        }

        // The phase falls only when it wraps, which is how the end of a cycle is detected below.
        // At a rate of 0 it never falls and randomHold keeps its value.
        const float previousLfoPhase = lfoPhase;
        lfoPhase += lfoInc;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        wavesPhase += wavesInc;
        if (wavesPhase >= 1.0f)
            wavesPhase -= 1.0f;

        // A new sample-and-hold value every LFO cycle, whatever the shape, so the
        // sequence does not depend on when the random shape was chosen.
        if (lfoPhase < previousLfoPhase)
            randomHold = random.nextFloat() * 2.0f - 1.0f;
    }
}

// Audio thread: a delayed, high-passed mid signal added to the left and taken
// from the right widens the waves without moving their centre.
void MorvekUnderwaterEffect::spreadWaves (int numSamples)
{
    const float spread = wavesSpread.load (std::memory_order_relaxed);
    if (! (spread > 0.01f))
        return;

    // Spread 50 gives 0.25; 100 and above give the limit of 0.5.
    const float side = std::min (0.5f, spread * 0.01f * 0.5f);
    // The delay grows with the spread: a side of 0.25 gives 0.00525 s, about 231.5 samples at
    // 44100 Hz, with the fraction interpolated by the delay line.
    spreadDelay.setDelay ((float) ((side * 0.013 + 0.002) * sampleRate));
    // Lowers the direct part as the side part rises: 0.9375 at a side of 0.25, 0.75 at 0.5.
    const float direct = 1.0f - side * side;

    float* left = wavesBus.getWritePointer (0);
    float* right = wavesBus.getWritePointer (1);
    for (int i = 0; i < numSamples; ++i)
    {
        // Taken before left and right are overwritten. The mid is a single signal, so the filter
        // and the delay use channel 0 alone; its widened copy cancels when the outputs are summed.
        const float mid = (left[i] + right[i]) * 0.5f;
        spreadDelay.pushSample (0, spreadHighpass.processSample (0, mid));
        const float widened = side * spreadDelay.popSample (0);
        left[i] = direct * left[i] + widened;
        right[i] = direct * right[i] - widened;
    }
}

// Audio thread: the send delayed by whole samples, so the pre-delay never smears.
void MorvekUnderwaterEffect::delaySend (int numSamples, int channels)
{
    // The cast drops the fraction: 25 ms at 44100 Hz is 1102.5 samples and becomes 1102.
    const auto wanted = (int) ((double) preDelayMs.load (std::memory_order_relaxed) * 0.001 * sampleRate);
    preDelay.setDelay ((float) juce::jlimit (0, preDelay.getMaximumDelayInSamples(), wanted));

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            // Pushing before popping lets a delay of 0 return the very sample just written.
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
        reverb.updateDecay (mode);
        appliedSpaceMode = mode;
    }

    const float dampPercent = damp.load (std::memory_order_relaxed);
    if (! (dampPercent == appliedDamp))
    {
        reverb.updateDamping (dampPercent);
        appliedDamp = dampPercent;
    }
}

// Audio thread: the reverb return low-passed by "tone", scaled by "wet" and
// added to the direct signal.
void MorvekUnderwaterEffect::addToneAndWet (juce::AudioBuffer<float>& buffer, int numSamples, int channels, float nyquistLimit)
{
    toneFilter.setCutoffFrequency (HallSend::toneCutoffHz (tone.load (std::memory_order_relaxed), nyquistLimit));
    // Scales the reverb return alone; the direct signal in wavesBus is added at full level, so a
    // wet of 0 still leaves it in place.
    const float wetGain = wet.load (std::memory_order_relaxed) * 0.01f;

    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, toneFilter.processSample (ch, reverbBus.getSample (ch, i)) * wetGain + wavesBus.getSample (ch, i));
}
} // namespace reference
