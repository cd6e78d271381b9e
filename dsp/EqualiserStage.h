#pragma once

#include "EngineStage.h"
#include "OrvaneP1AProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The program equaliser on a float bus: each block widened to double,
// equalised, narrowed back. No setting reaches it.
class EqualiserStage : public EngineStage
{
public:
    explicit EqualiserStage (EngineStages& set) noexcept : EngineStage (set) {}

    void prepare (double sampleRate, int maxBlockSize, int channels) override;
    // Clears the states; the coefficients stay.
    void clearMemories() override { equaliser.resetState(); }
    float memoryPeak() const noexcept override { return equaliser.memoryPeak(); }

    // Audio thread: the bus's first channels in place. Mono feeds channel 0 to
    // both sides and keeps the left result.
    void process (juce::AudioBuffer<float>& bus, int numSamples, int channels);

private:
    void growScratch (int numSamples);

    OrvaneP1AProcessor equaliser;
    std::vector<double> scratchL, scratchR;
    int scratchCapacity = 0;
};
