// Speed of each stage alone, of the whole engine (beside the engine as first
// written) and of the processor's block, in time per stereo sample frame
// (per_frame, in seconds with an SI prefix) and as a realtime factor; the whole
// engine also at other host rates, in CPU time per second of audio (per_second).
#include "plugin/PluginProcessor.h"
#include "tests/reference/ReferenceSettings.h"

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

void reportPerFrame (benchmark::State& state, double rate = sampleRate)
{
    const auto frames = (double) blockSize;
    state.counters["per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsIterationInvariantRate
                                                                  | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_second"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsIterationInvariantRate
                                                                          | benchmark::Counter::kInvert);
}

// Runs the block through `process` on a fresh copy of the noise every iteration.
template <typename Process>
void timeBlocks (benchmark::State& state, Process&& process, double rate = sampleRate)
{
    const auto input = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state, rate);
}

// Arg: the number of stages (1, 2 or 4); the cutoff moves every sample, as the LFO moves it.
void depthFilter (benchmark::State& state)
{
    DepthFilter filter;
    filter.prepare (sampleRate);
    filter.setStages ((int) state.range (0), 1.7f);
    float cutoff = 300.0f;
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        for (int i = 0; i < blockSize; ++i)
        {
            cutoff = cutoff > 3000.0f ? 300.0f : cutoff * 1.0001f;
            filter.setCutoffFrequency (cutoff);
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, filter.processSample (ch, buffer.getSample (ch, i)));
        }
    });
}

// Arg: the spread in percent (0 skips the widening). The clock runs too: the stage reads its phases.
void waves (benchmark::State& state)
{
    EngineStages stages;
    PhaseClock clock;
    WavesStage stage { stages, clock };
    clock.prepare (sampleRate, blockSize);
    stage.prepare (sampleRate, blockSize, 2);
    EngineSettings settings { MorvekUnderwaterEffect::initialSettings };
    for (const auto& [setting, value] : { std::pair { EngineSetting::wavesMode, 2.0f }, { EngineSetting::wavesRate, 0.4f },
                                          { EngineSetting::wavesFeedback, 50.0f }, { EngineSetting::wavesSpread, (float) state.range (0) } })
        settings[setting] = value;
    clock.retarget (settings, {});
    stage.settle (settings);
    juce::AudioBuffer<float> output (2, blockSize);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        clock.run (blockSize);
        stage.process (buffer, output, blockSize, 2);
    });
}

// The hall's core at the host's rate, without the pairing of blocks: one step per two samples of each channel.
void reverbCore (benchmark::State& state)
{
    SarnReverb hall;
    hall.prepare (sampleRate);
    hall.updateDecay (5);
    hall.updateDamping (50.0f);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);
        for (int i = 0; i < blockSize; i += 2)
            hall.stepPair (left[i], left[i + 1], right[i], right[i + 1]);
    });
}

// The hall through its block adapter; arg: the host rate in Hz.
void reverbAdapter (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    SarnReverb reverb;
    reverb.prepare (rate);
    reverb.updateDecay (5);
    reverb.updateDamping (50.0f);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { reverb.process (buffer, 0, blockSize, 2); }, rate);
}

void equaliser (benchmark::State& state)
{
    OrvaneP1AProcessor eq;
    eq.sampleRate = sampleRate;
    eq.applyProgramSettings();
    std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, left.begin());
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize, right.begin());
        eq.processBlock (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    });
}

void console (benchmark::State& state)
{
    VConsoleEngine console;
    console.prepare (sampleRate);
    std::vector<StereoSample> frames ((size_t) blockSize);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        for (int i = 0; i < blockSize; ++i)
            frames[(size_t) i] = StereoSample { buffer.getSample (0, i), buffer.getSample (1, i) };
        console.process (frames.data(), blockSize);
        benchmark::DoNotOptimize (frames.data());
    });
}

// The engine with the processor's default settings; arg: the slope index
// (1 = the default 24 dB/oct, 2 = the 48 dB/oct worst case, with full spread and feedback).
void configure (MorvekUnderwaterEffect& engine, int slope)
{
    engine.settings[EngineSetting::slope] = (float) slope;
    if (slope == 2)
        for (const auto setting : { EngineSetting::wavesSpread, EngineSetting::wavesFeedback })
            engine.settings[setting] = 100.0f;
}

void syncToSong (QMMorvekUnderwaterEffectAudioProcessor& processor)
{
    for (const auto* id : { "lfoSync", "wavesSync", "preDelaySync" })
        processor.apvts.getParameter (id)->setValueNotifyingHost (1.0f);
}

// The processor's engine, configured as above and prepared; synced, with the
// sweep, the swell and the pre-delay locked to the song at their default divisions.
struct PreparedEngine
{
    explicit PreparedEngine (int slope, double rate = sampleRate, bool synced = false)
    {
        // First: a parameter's change writes every engine setting anew.
        if (synced)
            syncToSong (processor);
        configure (processor.engine, slope);
        processor.engine.prepare (rate, blockSize, 2);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;   // supplies the default settings
    MorvekUnderwaterEffect& engine = processor.engine;
};

// Args: the slope index and the host rate in Hz.
void engineProcess (benchmark::State& state)
{
    const auto rate = (double) state.range (1);
    PreparedEngine prepared ((int) state.range (0), rate);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { prepared.engine.process (buffer); }, rate);
}

// Synced to a song that plays at 120 BPM; args as above.
void engineProcessSynced (benchmark::State& state)
{
    const auto rate = (double) state.range (1);
    PreparedEngine prepared ((int) state.range (0), rate, true);
    SongTime song { 120.0, 0.0 };
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        prepared.engine.process (buffer, song);
        song = song.advancedBy (blockSize, rate);
    }, rate);
}

// Silence after 30 s of silence: resting, a small fraction of what noise costs;
// kept awake, what noise costs, as nothing may decay into subnormals.
void engineAfterSilence (benchmark::State& state)
{
    PreparedEngine prepared (1);
    prepared.engine.allowResting (state.range (0) != 0);
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < (int) (30.0 * sampleRate) / blockSize; ++b)
    {
        buffer.clear();
        prepared.engine.process (buffer);
    }
    for (auto _ : state)
    {
        buffer.clear();
        prepared.engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerFrame (state);
}

// The engine as first written, for comparison.
void straightforwardEngine (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    reference::MorvekUnderwaterEffect engine (1);
    configure (processor.engine, (int) state.range (0));
    reference::copySettings (processor.engine, engine);
    engine.prepare (sampleRate, blockSize, 2);
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) { engine.process (buffer); });
}

// A host's transport playing at 120 BPM in 4/4.
class PlayingSong final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        position.setTimeSignature (TimeSignature { 4, 4 });
        position.setIsPlaying (true);
        position.setPpqPosition (quarters);
        return position;
    }

    void advanceBlock() { quarters += blockSize * 120.0 / (60.0 * sampleRate); }

private:
    double quarters = 0.0;
};

// Arg: 1 with the sweep, the swell and the pre-delay locked to a playing song, 0 with sync off and no play head.
void processorBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    PlayingSong song;
    if (state.range (0) != 0)
    {
        processor.setPlayHead (&song);
        syncToSong (processor);
    }
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;
    timeBlocks (state, [&] (juce::AudioBuffer<float>& buffer) {
        processor.processBlock (buffer, midi);
        song.advanceBlock();
    });
}
} // namespace

BENCHMARK (depthFilter)->ArgName ("stages")->Arg (1)->Arg (2)->Arg (4);
BENCHMARK (waves)->ArgName ("spread")->Arg (0)->Arg (100);
BENCHMARK (reverbCore);
BENCHMARK (reverbAdapter)->ArgName ("rate")->Arg (48000)->Arg (96000);
BENCHMARK (equaliser);
BENCHMARK (console);
BENCHMARK (engineProcess)->ArgNames ({ "slope", "rate" })->Args ({ 1, 48000 })->Args ({ 2, 48000 })->Args ({ 1, 96000 })->Args ({ 2, 96000 });
BENCHMARK (engineProcessSynced)->ArgNames ({ "slope", "rate" })->Args ({ 1, 48000 })->Args ({ 2, 48000 });
BENCHMARK (engineAfterSilence)->ArgName ("rests")->Arg (1)->Arg (0);
BENCHMARK (straightforwardEngine)->ArgName ("slope")->Arg (1)->Arg (2);
BENCHMARK (processorBlock)->ArgName ("synced")->Arg (0)->Arg (1);
