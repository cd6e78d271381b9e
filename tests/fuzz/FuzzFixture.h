#pragma once

#include "plugin/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: one processor, prepared as a host prepares it,
// and the checks that end the run with a report when an outcome is wrong.
namespace fuzz
{
[[noreturn]] inline void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "FUZZ CHECK FAILED: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

inline QMMorvekUnderwaterEffectAudioProcessor& processor()
{
    // Both live until the process ends: libFuzzer exits from within its loop,
    // and tearing the framework down there frees its shutdown list twice.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = [] {
        auto* p = new QMMorvekUnderwaterEffectAudioProcessor();
        p->setRateAndBufferSizeDetails (48000.0, 64);
        p->prepareToPlay (48000.0, 64);
        return p;
    }();
    juce::ignoreUnused (juce);
    return *instance;
}

// Every parameter's value in its own units, and the preset index.
struct Snapshot
{
    std::vector<float> values;
    juce::var presetIndex;

    bool operator== (const Snapshot& other) const { return values == other.values && presetIndex == other.presetIndex; }
};

inline Snapshot snapshot (QMMorvekUnderwaterEffectAudioProcessor& p)
{
    Snapshot s;
    for (const auto& spec : kParameterTable)
        s.values.push_back (p.apvts.getRawParameterValue (spec.id)->load());
    s.presetIndex = p.apvts.state.getProperty ("presetIndex");
    return s;
}

inline void expectParametersInRange (QMMorvekUnderwaterEffectAudioProcessor& p)
{
    for (const auto& spec : kParameterTable)
    {
        const auto& range = p.apvts.getParameterRange (spec.id);
        const float value = p.apvts.getRawParameterValue (spec.id)->load();
        if (! (value >= range.start && value <= range.end))
            fail ("parameter out of range:", juce::String (spec.id) + " = " + juce::String (value));
    }
}

// One block of noise through the processor: the output must stay finite.
inline void expectFiniteProcessing (QMMorvekUnderwaterEffectAudioProcessor& p, const juce::MidiBuffer& midi = {})
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    auto events = midi;
    p.processBlock (buffer, events);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                fail ("non-finite output");
}
} // namespace fuzz
