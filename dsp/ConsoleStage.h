#pragma once

#include "EngineStage.h"
#include "StereoSample.h"
#include "VConsoleEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The console saturation on a float block: a chunk at a time widened to
// double frames, coloured, narrowed back. No setting reaches it.
class ConsoleStage : public EngineStage
{
public:
    explicit ConsoleStage (EngineStages& set) noexcept : EngineStage (set) {}

    void prepare (double sampleRate, int maxBlockSize, int channels) override;
    // The console's filters and the sign of its floor outlive a reset: only a preparation clears them.
    void reset() override {}
    // The floor's sign keeps alternating from where it is.
    void clearMemories() override { console.clearMemories(); }
    float memoryPeak() const noexcept override { return console.memoryPeak(); }

    // Audio thread: the block's first channels in place. Mono runs the same
    // sample through the right side too, so both sides keep the same history.
    void process (juce::AudioBuffer<float>& block, int numSamples, int channels);

    // Audio thread, memories cleared: what process gives for silence, the
    // floor alone; channels beyond the console's two are cleared.
    void processSilence (juce::AudioBuffer<float>& block, int numSamples, int channels) noexcept;

private:
    VConsoleEngine console;
    std::array<StereoSample, VConsoleEngine::chunk> frames {};
};
