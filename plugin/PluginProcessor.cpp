#include "PluginProcessor.h"
#include "UntrustedText.h"

#include "../ui/PluginEditor.h"
#include "ValueFormatters.h"

#include <cmath>

const std::array<std::reference_wrapper<const juce::String>, 20> kAllParamIDs {
    onID, inputID, mixID, outputID,
    wavesModeID, wavesRateID, wavesDepthID, wavesFeedbackID, wavesSpreadID,
    depthID, resonanceID, slopeID, lfoShapeID, lfoRateID, lfoDepthID,
    spaceModeID, preDelayID, dampID, toneID, wetID
};

namespace
{
constexpr int parameterVersion = 1;
constexpr float onOffRampSeconds = 0.012f;
constexpr float outputLevelDecayPerBlock = 0.85f;
constexpr float halfPi = 1.5707964f;

using Formatter = juce::String (*) (float, int);

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      float start, float end, float interval, float skew,
                                                      float defaultValue, Formatter formatter)
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, parameterVersion }, name,
        juce::NormalisableRange<float> { start, end, interval, skew },
        defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (formatter));
}

std::unique_ptr<juce::AudioParameterChoice> makeChoice (const juce::String& id, const juce::String& name,
                                                        const juce::StringArray& entries, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersion },
                                                         name, entries, defaultIndex);
}
} // namespace

QMMorvekUnderwaterEffectAudioProcessor::QMMorvekUnderwaterEffectAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, stateType, createParameterLayout())
{
    onGain.setCurrentAndTargetValue (0.0f);

    for (const juce::String& id : kAllParamIDs)
        apvts.addParameterListener (id, this);

    onValue = reader (onID);
    inputValue = reader (inputID);
    outputValue = reader (outputID);
    mixValue = reader (mixID);
}

QMMorvekUnderwaterEffectAudioProcessor::~QMMorvekUnderwaterEffectAudioProcessor()
{
    for (const juce::String& id : kAllParamIDs)
        apvts.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout QMMorvekUnderwaterEffectAudioProcessor::createParameterLayout()
{
    const juce::StringArray wavesModes { "Deep", "Low", "Medium", "Light" };
    const juce::StringArray slopes { "12 dB/oct", "24 dB/oct", "48 dB/oct" };
    const juce::StringArray lfoShapes { "Sine", "Triangle", "Saw", "Square", "Random" };
    const juce::StringArray spaceModes { "Short", "Standard", "Medium", "Long", "Deep", "Extra Long" };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { onID, parameterVersion }, onName, true));
    layout.add (makeFloat (inputID, inputName, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, fmtGainInf));
    layout.add (makeFloat (mixID, mixName, 0.0f, 100.0f, 0.01f, 1.0f, 100.0f, fmtPercent));
    layout.add (makeFloat (outputID, outputName, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, fmtGainInf));
    layout.add (makeChoice (wavesModeID, wavesModeName, wavesModes, 2));
    layout.add (makeFloat (wavesRateID, wavesRateName, 0.01f, 20.0f, 0.001f, 0.3f, 0.4f, fmtFreq));
    layout.add (makeFloat (wavesDepthID, wavesDepthName, 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, fmtPercent));
    layout.add (makeFloat (wavesFeedbackID, wavesFeedbackName, 0.0f, 100.0f, 0.01f, 1.0f, 0.0f, fmtPercent));
    layout.add (makeFloat (wavesSpreadID, wavesSpreadName, 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, fmtPercent));
    layout.add (makeFloat (depthID, depthName, 0.0f, 100.0f, 0.01f, 1.0f, 80.0f, fmtPercent));
    layout.add (makeFloat (resonanceID, resonanceName, 0.0f, 100.0f, 0.01f, 1.0f, 30.0f, fmtPercent));
    layout.add (makeChoice (slopeID, slopeName, slopes, 1));
    layout.add (makeChoice (lfoShapeID, lfoShapeName, lfoShapes, 0));
    layout.add (makeFloat (lfoRateID, lfoRateName, 0.01f, 20.0f, 0.001f, 0.3f, 0.25f, fmtFreq));
    layout.add (makeFloat (lfoDepthID, lfoDepthName, 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, fmtPercent));
    layout.add (makeChoice (spaceModeID, spaceModeName, spaceModes, 2));
    layout.add (makeFloat (preDelayID, preDelayName, 0.0f, 250.0f, 0.1f, 1.0f, 0.0f, fmtMs));
    layout.add (makeFloat (dampID, dampName, 0.0f, 100.0f, 0.01f, 1.0f, 50.0f, fmtPercent));
    layout.add (makeFloat (toneID, toneName, -100.0f, 100.0f, 0.01f, 1.0f, 40.0f, fmtPercent));
    layout.add (makeFloat (wetID, wetName, 0.0f, 100.0f, 0.01f, 1.0f, 35.0f, fmtPercent));
    return layout;
}

const juce::String QMMorvekUnderwaterEffectAudioProcessor::getName() const
{
    return "Morvek Underwater Effects";
}

bool QMMorvekUnderwaterEffectAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

void QMMorvekUnderwaterEffectAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int outputChannels = getTotalNumOutputChannels();
    engine.prepare (sampleRate, samplesPerBlock, outputChannels);

    onGain.reset (sampleRate, onOffRampSeconds);
    onGain.setCurrentAndTargetValue (onValue.load() >= 0.5f ? 1.0f : 0.0f);

    preparedChannels = juce::jmax (getTotalNumInputChannels(), outputChannels);
    bypassCopy.setSize (preparedChannels, samplesPerBlock, false, false, true);
    wetCopy.setSize (preparedChannels, samplesPerBlock, false, false, true);

    preparedBlockSize = samplesPerBlock;
    updateParameters();
}

void QMMorvekUnderwaterEffectAudioProcessor::releaseResources()
{
    engine.reset();
}

// Audio thread. Allocates only for a block that arrives before any preparation.
void QMMorvekUnderwaterEffectAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midiLearn.handleIncomingMidi (midi);
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (preparedBlockSize <= 0 && numSamples > 0)
    {
        const double rate = getSampleRate();
        prepareToPlay (rate > 0.0 ? rate : 44100.0, numSamples);
    }

    // A host that breaks its promises gets no allocation and no reset here: a
    // longer block runs in pieces of the prepared size, and channels beyond
    // those prepared are silenced.
    const int channels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    for (int ch = channels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    for (int ch = getTotalNumInputChannels(); ch < channels; ++ch)
        buffer.clear (ch, 0, numSamples);

    const float inputGain = juce::Decibels::decibelsToGain (inputValue.load(), -24.0f);
    const float outputGain = juce::Decibels::decibelsToGain (outputValue.load(), -24.0f);
    const float mixAmount = juce::jlimit (0.0f, 1.0f, mixValue.load() * 0.01f);
    onGain.setTargetValue (onValue.load() >= 0.5f ? 1.0f : 0.0f);

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processFrame (piece, inputGain, outputGain, mixAmount);
    }

    float peak = 0.0f;
    for (int ch = 0; ch < juce::jmin (getTotalNumOutputChannels(), channels); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, numSamples));

    const float level = juce::jmax (peak, outputLevelDecayPerBlock * outputLevel.load (std::memory_order_relaxed));
    outputLevel.store (juce::jlimit (0.0f, 1.0f, level));
}

// The frame around the engine, on a piece no longer than prepared.
void QMMorvekUnderwaterEffectAudioProcessor::processFrame (juce::AudioBuffer<float>& buffer, float inputGain,
                                                           float outputGain, float mixAmount)
{
    const int numSamples = buffer.getNumSamples();
    bypassCopy.makeCopyOf (buffer, true);
    buffer.applyGain (inputGain);
    wetCopy.makeCopyOf (buffer, true);
    if (wetCopy.getNumChannels() > 0)
        engine.process (wetCopy);

    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // The on/off crossfade's gains move only while the switch ramps.
    const auto crossfade = [&] (int ch, int i, float s, float c)
    {
        float* out = buffer.getWritePointer (ch);
        const float mixed = mixAmount * wetCopy.getSample (ch, i) + (1.0f - mixAmount) * out[i];
        out[i] = s * outputGain * mixed + c * bypassCopy.getSample (ch, i);
    };
    if (onGain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float g = onGain.getNextValue();
            const float s = std::sin (g * halfPi), c = std::cos (g * halfPi);
            for (int ch = 0; ch < numChannels; ++ch)
                crossfade (ch, i, s, c);
        }
    }
    else
    {
        // The same pair of gains for the whole piece: a plain loop per channel.
        const float s = std::sin (onGain.getCurrentValue() * halfPi), c = std::cos (onGain.getCurrentValue() * halfPi);
        const float wetGain = s * outputGain;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = buffer.getWritePointer (ch);
            const float* wet = wetCopy.getReadPointer (ch);
            const float* dry = bypassCopy.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
                out[i] = wetGain * (mixAmount * wet[i] + (1.0f - mixAmount) * out[i]) + c * dry[i];
        }
    }
}

float QMMorvekUnderwaterEffectAudioProcessor::FiniteReader::load() const noexcept
{
    const float value = raw->load (std::memory_order_relaxed);
    if (std::isnan (value))
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    if (std::isinf (value))
        return value > 0.0f ? parameter->getNormalisableRange().end : parameter->getNormalisableRange().start;
    return value;
}

QMMorvekUnderwaterEffectAudioProcessor::FiniteReader QMMorvekUnderwaterEffectAudioProcessor::reader (const juce::String& parameterID) const
{
    return { apvts.getRawParameterValue (parameterID), apvts.getParameter (parameterID) };
}

float QMMorvekUnderwaterEffectAudioProcessor::finiteValue (const juce::String& parameterID) const
{
    return reader (parameterID).load();
}

float QMMorvekUnderwaterEffectAudioProcessor::cutoffHzForDepth (float depthPercent)
{
    return 14000.0f * std::pow (0.0014285714f, depthPercent / 100.0f);
}

void QMMorvekUnderwaterEffectAudioProcessor::updateParameters()
{
    const auto index = [this] (const juce::String& id) { return (int) finiteValue (id); };

    engine.wavesMode.store (index (wavesModeID), std::memory_order_relaxed);
    engine.wavesRate.store (finiteValue (wavesRateID), std::memory_order_relaxed);
    engine.wavesDepth.store (finiteValue (wavesDepthID), std::memory_order_relaxed);
    engine.wavesFeedback.store (finiteValue (wavesFeedbackID), std::memory_order_relaxed);
    engine.wavesSpread.store (finiteValue (wavesSpreadID), std::memory_order_relaxed);
    engine.cutoffHz.store (cutoffHzForDepth (finiteValue (depthID)), std::memory_order_relaxed);
    engine.resonance.store (finiteValue (resonanceID), std::memory_order_relaxed);
    engine.slope.store (index (slopeID), std::memory_order_relaxed);
    engine.lfoShape.store (index (lfoShapeID), std::memory_order_relaxed);
    engine.lfoRate.store (finiteValue (lfoRateID), std::memory_order_relaxed);
    engine.lfoDepth.store (finiteValue (lfoDepthID), std::memory_order_relaxed);
    engine.spaceMode.store (index (spaceModeID), std::memory_order_relaxed);
    engine.preDelayMs.store (finiteValue (preDelayID), std::memory_order_relaxed);
    engine.damp.store (finiteValue (dampID), std::memory_order_relaxed);
    engine.tone.store (finiteValue (toneID), std::memory_order_relaxed);
    engine.wet.store (finiteValue (wetID), std::memory_order_relaxed);
}

void QMMorvekUnderwaterEffectAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

// Any thread. The live tree is only read: the snapshot is taken under the state
// lock, and the mappings are written into the copy, as its last child.
void QMMorvekUnderwaterEffectAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree snapshot, mappings;
    {
        const juce::ScopedLock lock (stateLock);
        snapshot = apvts.copyState();
        mappings = midiLearn.createMappingsTree();
    }
    MidiLearnManager::removeMappingsFrom (snapshot);
    snapshot.appendChild (mappings, nullptr);
    if (const auto xml = snapshot.createXml())
        copyXmlToBinary (*xml, destData);
}

// Any thread, as one change under the state lock. A foreign or corrupt block
// changes no parameter and leaves the mappings as they are.
void QMMorvekUnderwaterEffectAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Text the framework's parser cannot handle safely is refused as corrupt.
    const auto xml = untrusted::isAcceptableStateBlock (data, sizeInBytes) ? getXmlFromBinary (data, sizeInBytes) : nullptr;
    if (xml == nullptr || ! xml->hasTagName (stateType))   // case-insensitive, as the framework tests tags
        return;

    // The framework passes "nan" on to the parameter, from any child that
    // carries a parameter's "id" whatever its tag; such a value is dropped,
    // so the parameter takes its default like a missing one. Other
    // children are carried along untouched.
    auto restored = juce::ValueTree::fromXml (*xml);
    for (auto child : restored)
        if (apvts.getParameter (child.getProperty ("id").toString()) != nullptr
            && std::isnan ((double) child.getProperty ("value")))
            child.removeProperty ("value", nullptr);

    const juce::ScopedLock lock (stateLock);
    apvts.replaceState (restored);
    updateParameters();
    midiLearn.loadFromState (apvts.state);
    midiLearn.rebuildAtomicTable();
}

juce::AudioProcessorEditor* QMMorvekUnderwaterEffectAudioProcessor::createEditor()
{
    return new QMMorvekUnderwaterEffectAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QMMorvekUnderwaterEffectAudioProcessor();
}
