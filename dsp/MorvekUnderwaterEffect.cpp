#include "MorvekUnderwaterEffect.h"

#include <limits>

void MorvekUnderwaterEffect::prepare (double sampleRate, int maxBlockSize, int outputChannels)
{
    numChannels = juce::jmax (1, outputChannels);
    clock.prepare (sampleRate, maxBlockSize);
    stages.prepare (sampleRate, maxBlockSize, numChannels, glideSeconds);
    for (auto* bus : { &filteredBus, &wavesBus })
        bus->setSize (numChannels, maxBlockSize, false, false, true);
    reset();
}

void MorvekUnderwaterEffect::reset()
{
    stages.reset();
    for (auto* bus : { &filteredBus, &wavesBus })
        bus->clear();
    clock.reset();
    settleSettings();
}

void MorvekUnderwaterEffect::settleSettings()
{
    stages.settle (settings);
}

void MorvekUnderwaterEffect::process (juce::AudioBuffer<float>& buffer, const SongTime& song)
{
    const int numSamples = buffer.getNumSamples();
    // The stages keep state for eight channels; accepted layouts never exceed two.
    const int channels = juce::jmin (buffer.getNumChannels(), numChannels, WavesStage::maxChannels);
    if (numSamples == 0 || channels == 0)
        return;

    clock.retarget (settings, song);
    stages.retarget (settings);
    if (restGate.staysAtRest (buffer, numSamples, channels))
    {
        rest (buffer, numSamples, channels);
        return;
    }

    clock.run (numSamples);
    depth.process (buffer, filteredBus, numSamples, channels);
    waves.process (buffer, wavesBus, numSamples, channels);
    equaliser.process (filteredBus, numSamples, channels);
    // The equalised depth filter and the waves make the direct signal, which feeds the hall.
    for (int ch = 0; ch < channels; ++ch)
        wavesBus.addFrom (ch, 0, filteredBus, ch, 0, numSamples);
    hall.process (wavesBus, buffer, numSamples, channels);
    console.process (buffer, numSamples, channels);

    restGate.afterBlock (buffer, numSamples, channels);
}

// Audio thread: what the stages would give for this silence after their
// memories were cleared, the floor alone, with every phase moved on.
void MorvekUnderwaterEffect::rest (juce::AudioBuffer<float>& buffer, int numSamples, int channels) noexcept
{
    clock.skip (numSamples);
    stages.skipSilence (numSamples);
    console.processSilence (buffer, numSamples, channels);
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
    const double hallRing = SarnReverb::lowBandDecaySeconds (settings.choice (EngineSetting::spaceMode), rate) * fallDb / 60.0;
    const double preDelaySeconds = juce::jlimit (0.0, 0.25, (double) settings.get (EngineSetting::preDelayMs) * 0.001);
    return 1.1 * (preDelaySeconds + waveRing + hallRing) + 0.5;
}
