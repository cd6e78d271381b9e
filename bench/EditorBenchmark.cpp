// The editor's costs: painting, a slider's partial repaint, opening, and the
// construction of processors (the first decodes the images, later ones share them).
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
    const auto area = scaleToWindow (getSliderSpecs()[1].bounds, rx, ry).getUnion (scaleToWindow (getShadowStripSpecs()[1].bounds, rx, ry));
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

// Arg 0: the only processor (decodes every image); 1: a second one beside it.
void constructProcessor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessor> first;
    if (state.range (0) == 1)
        first = std::make_unique<QMMorvekUnderwaterEffectAudioProcessor>();
    for (auto _ : state)
        QMMorvekUnderwaterEffectAudioProcessor processor;
}

// Sixteen instances opened together from nothing: the images are decoded once.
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
BENCHMARK (constructProcessor)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (sixteenProcessors)->Unit (benchmark::kMillisecond);
