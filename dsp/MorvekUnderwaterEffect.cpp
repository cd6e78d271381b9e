#include "MorvekUnderwaterEffect.h"

void MorvekUnderwaterEffect::prepare (double newSampleRate, int /*maxBlockSize*/, int outputChannels)
{
    sampleRate = newSampleRate;
    numChannels = juce::jmax (1, outputChannels);
    reset();
}

void MorvekUnderwaterEffect::reset()
{
}

void MorvekUnderwaterEffect::process (juce::AudioBuffer<float>& buffer)
{
    juce::ignoreUnused (buffer);
}
