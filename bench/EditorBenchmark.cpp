// The editor's costs: painting, a slider's partial repaint, opening, the first
// and a second editor up to their first complete paint, the memory the images
// take, and the construction of processors (which decode no image).
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
void paintEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize ((int) state.range (0), (int) state.range (1));
    juce::Image target (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        editor->paintEntireComponent (g, false);
    }
}

// The area of a slider and its shadow repainted. Arg 1: the slider moves to a
// new frame first, which is scaled and composed before the area is painted.
void partialRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    QMMorvekUnderwaterEffectAudioProcessorEditor editor (processor);
    const float rx = (float) editor.getWidth() / designWidth, ry = (float) editor.getHeight() / designHeight;
    const auto& spec = getSliderSpecs()[1];
    const auto area = scaleToWindow (spec.bounds, rx, ry).getUnion (scaleToWindow (*spec.shadow, rx, ry));
    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    auto& slider = editor.getSlider (1);
    bool atTop = false;
    for (auto _ : state)
    {
        atTop = ! atTop;
        if (state.range (0) == 1)
            slider.setValue (atTop ? slider.getMaximum() : slider.getMinimum(), juce::sendNotificationSync);
        juce::Graphics g (target);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, false);
    }
}

void openEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    for (auto _ : state)
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
}

double megabytesHeld (QMMorvekUnderwaterEffectAudioProcessorEditor& editor)
{
    return (double) (editor.getLibrary().bytesHeld() + editor.getCacheBytes()) / 1.0e6;
}

// Construction to the first complete paint at 1152 x 647, decoding included.
// Arg 0: the first editor of the process; 1: a second one beside it.
void editorToFirstPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> first;
    if (state.range (0) == 1)
    {
        first.reset (processor.createEditor());
        first->createComponentSnapshot (first->getLocalBounds());
    }
    juce::Image target (juce::Image::ARGB, 1152, 647, true);
    double megabytes = 0;
    for (auto _ : state)
    {
        QMMorvekUnderwaterEffectAudioProcessorEditor editor (processor);
        juce::Graphics g (target);
        editor.paintEntireComponent (g, false);
        megabytes = megabytesHeld (editor);
    }
    state.counters["MB held"] = megabytes;
}

// Images and caches held: untouched at 1920 x 1079, while every control sweeps
// its range, and once the quarters not drawn since have aged out.
void imageMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    for (auto _ : state)
    {
        QMMorvekUnderwaterEffectAudioProcessorEditor editor (processor);
        editor.setSize (1920, 1079);
        juce::Image target (juce::Image::ARGB, 1920, 1079, true);
        const auto paint = [&] { juce::Graphics g (target); editor.paintEntireComponent (g, false); };
        paint();
        state.counters["MB untouched"] = megabytesHeld (editor);

        double peak = 0;
        for (int step = 0; step <= 32; ++step)
        {
            for (int i = 0; i < numControls; ++i)
            {
                auto& slider = editor.getSlider (i);
                slider.setValue (slider.proportionOfLengthToValue (step / 32.0 * 0.999), juce::sendNotificationSync);
            }
            editor.timerCallback();
            paint();
            peak = std::max (peak, megabytesHeld (editor));
        }
        state.counters["MB sweeping"] = peak;

        // Ten seconds on, the window has kept drawing its current frames only.
        const auto later = juce::Time::getMillisecondCounter() + 10001;
        editor.getLibrary().need (editor.shownQuarters(), later);
        editor.getLibrary().releaseIdle (later);
        state.counters["MB 10 s later"] = megabytesHeld (editor);
    }
}

// One quarter file of a strip, as a control entering it needs: the largest
// (the depth dial's) and a slider's.
void decodeQuarter (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = FilmstripRenderer::findResourcesFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    for (auto _ : state)
    {
        FilmstripLibrary library (folder);
        library.need ({ { false, (int) state.range (0), 1 } });
    }
}

// Arg 0: the only processor; 1: a second one beside it.
void constructProcessor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessor> first;
    if (state.range (0) == 1)
        first = std::make_unique<QMMorvekUnderwaterEffectAudioProcessor>();
    for (auto _ : state)
        QMMorvekUnderwaterEffectAudioProcessor processor;
}

// Sixteen instances opened together from nothing, as a project loads.
void sixteenProcessors (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessor>> processors;
        for (int i = 0; i < 16; ++i)
            processors.push_back (std::make_unique<QMMorvekUnderwaterEffectAudioProcessor>());
    }
}
} // namespace

BENCHMARK (paintEditor)->Args ({ 1152, 647 })->Args ({ 1920, 1079 })->Unit (benchmark::kMillisecond);
BENCHMARK (partialRepaint)->ArgName ("moved")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (editorToFirstPaint)->ArgName ("second")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (decodeQuarter)->ArgName ("control")->Arg (5)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (imageMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (constructProcessor)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (sixteenProcessors)->Unit (benchmark::kMillisecond);
