// The renderer's batches: 40 files of 10 s of music, rendered with the default
// sound and tail rules, one at a time and then several at a time.
#include "TestProgramme.h"
#include "renderer/BatchRenderer.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

namespace
{
// Times how fast BatchRenderer gets through a folder of WAV files, with one and with two jobs at
// once. BatchFixture writes the input files into a temporary folder on the first call of batch()
// and pairs each with an output path of its own; later runs reuse the inputs, and the folder is
// deleted when the process ends. batch() adds up the failed renders and reports files per second
// of wall-clock time.
constexpr int numFiles = 40;
constexpr double fileSeconds = 10.0, sampleRate = 48000.0;

class BatchFixture
{
public:
    BatchFixture()
    {
        inputs.createDirectory();
        for (int i = 0; i < numFiles; ++i)
            writeProgramme (inputs.getChildFile ("take-" + juce::String (i + 1).paddedLeft ('0', 2) + ".wav"));
    }
    ~BatchFixture() { folder.getFile().deleteRecursively(); }

    std::vector<RenderJob> jobs() const
    {
        std::vector<RenderJob> result;
        for (const auto& input : inputs.findChildFiles (juce::File::findFiles, false))
            result.push_back ({ input.getFullPathName(),
                                outputs.getChildFile (input.getFileNameWithoutExtension() + "-underwater.wav").getFullPathName() });
        return result;
    }

private:
    // With 0 s of silence the programme is all music, 480000 frames, and one fill() covers it. The
    // writer takes over the released stream and completes the WAV when it is destroyed on return.
    static void writeProgramme (const juce::File& target)
    {
        TestProgramme programme (sampleRate, fileSeconds, 0.0);
        juce::AudioBuffer<float> audio (2, (int) programme.length());
        programme.fill (audio.getWritePointer (0), audio.getWritePointer (1), audio.getNumSamples());
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            target.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Declared before inputs and outputs, whose initialisers read it.
    juce::TemporaryFile folder;
    juce::File inputs { folder.getFile().getChildFile ("in") }, outputs { folder.getFile().getChildFile ("out") };
};

void batch (benchmark::State& state)
{
    // Static, so the files are written once per process, before the timed loop starts.
    static const BatchFixture fixture;
    const int simultaneous = (int) state.range (0);
    int failed = 0;
    for (auto _ : state)
        failed += BatchRenderer ({}, fixture.jobs(), simultaneous).run (nullptr);
    if (failed > 0)
        state.SkipWithError ("a render failed");
    state.counters["files/s"] = benchmark::Counter ((double) numFiles, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (batch)->ArgName ("jobs")->Arg (1)->Arg (2)->Iterations (1)->Repetitions (3)
    ->ReportAggregatesOnly (true)->UseRealTime()->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;   // the processor's parameters expect a message manager
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
