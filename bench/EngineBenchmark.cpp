// Speed of the engine and of the processor's whole block, in nanoseconds per
// stereo sample frame (per_frame, in seconds with an SI prefix) and as a realtime factor (seconds of audio per second).
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

void reportPerFrame (benchmark::State& state)
{
    const auto frames = (double) blockSize;
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsIterationInvariantRate
                                                                  | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// Arg: the slope index (1 = the default 24 dB/oct, 2 = the 48 dB/oct worst case).
void engineProcess (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;   // supplies the default settings
    auto& engine = processor.engine;
    processor.prepareToPlay (sampleRate, blockSize);
    engine.slope = (int) state.range (0);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

// The hall through its block adapter: the core runs once per two host samples.
void reverbCore (benchmark::State& state)
{
    MorvekUnderwaterEffect::SarnReverb reverb;
    reverb.prepare (blockSize);
    reverb.hall.updateDecay (5);
    reverb.hall.updateDamping (50.0f);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        reverb.process (buffer, blockSize, 2);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

void equaliser (benchmark::State& state)
{
    OrvaneP1AProcessor eq;
    eq.sampleRate = sampleRate;
    eq.applyProgramSettings();

    const auto input = noiseBlock();
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    for (auto _ : state)
    {
        std::copy (input.getReadPointer (0), input.getReadPointer (0) + blockSize, left.begin());
        std::copy (input.getReadPointer (1), input.getReadPointer (1) + blockSize, right.begin());
        eq.processBlock (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }
    reportPerFrame (state);
}

void console (benchmark::State& state)
{
    VConsoleEngine console;
    console.prepare (sampleRate);
    const auto input = noiseBlock();
    const float* left = input.getReadPointer (0);
    const float* right = input.getReadPointer (1);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int i = 0; i < blockSize; ++i)
        {
            const StereoSample y = console.process (StereoSample { (double) left[i], (double) right[i] });
            sum += y[0] + y[1];
        }
        benchmark::DoNotOptimize (sum);
    }
    reportPerFrame (state);
}

void processorBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}
} // namespace

BENCHMARK (engineProcess)->ArgName ("slope")->Arg (1)->Arg (2);
BENCHMARK (reverbCore);
BENCHMARK (equaliser);
BENCHMARK (console);
BENCHMARK (processorBlock);

