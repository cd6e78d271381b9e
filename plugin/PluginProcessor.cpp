#include "PluginProcessor.h"
#include "ParameterTable.h"
#include "ValueFormatters.h"

#include "presets/UntrustedText.h"

#include <cmath>

namespace
{
constexpr int parameterVersion = 1;
constexpr float outputLevelDecayPerBlock = 0.85f;
// Turns the switch's 0 to 1 into a quarter turn, so the sine and cosine gains keep a sum of
// squares of 1; at 0.5 both are about 0.707.
constexpr float halfPi = 1.5707964f;

using Formatter = juce::String (*) (float, int);

// makeParameter asks only for float parameters, so the on/off and choice cases are there to
// complete the switch. Without a default, a compiler can warn when a new ValueText is not handled.
Formatter formatterFor (ValueText text)
{
    switch (text)
    {
        case ValueText::gain:         return fmtGainInf;
        case ValueText::frequency:    return fmtFreq;
        case ValueText::milliseconds: return fmtMs;
        case ValueText::percent:
        case ValueText::onOff:
        case ValueText::choice:       break;
    }
    return fmtPercent;
}

double glideSecondsOf (const char* id)
{
    return parameterSpec (id).glideMs * 0.001;
}

// The row whose time a division sets, if any.
const ParameterSpec* timeLockedBy (const ParameterSpec& division)
{
    for (const auto& spec : kParameterTable)
        if (spec.tempoLock && ! spec.tempoLock->cycleSetting && juce::String (spec.tempoLock->divisionId) == division.id)
            return &spec;
    return nullptr;
}

// The time a division lasts at the tempo, within the range of the time it sets.
float lockedTime (const ParameterSpec& time, int division, double beatsPerMinute)
{
    const auto& divisions = parameterSpec (time.tempoLock->divisionId);
    const auto index = (size_t) juce::jlimit (0, divisions.numChoices() - 1, division);
    const double milliseconds = quarterNotesOf (divisions.choices[index]) * 60000.0 / beatsPerMinute;
    return (float) juce::jlimit ((double) time.start, (double) time.end, milliseconds);
}

// A division that would take its time past the range says where it stops:
// "1/8 (held at 250 ms)"; the text before the bracket reads back.
std::unique_ptr<juce::AudioParameterChoice> makeChoice (const juce::ParameterID& id, const ParameterSpec& spec,
                                                          const juce::StringArray& entries, const SongFollower& song)
{
    const auto* time = timeLockedBy (spec);
    auto attributes = juce::AudioParameterChoiceAttributes()
                          .withStringFromValueFunction ([entries, time, &song] (int index, int) {
                              const auto text = entries[index];
                              if (time == nullptr)
                                  return text;
                              const double wanted = quarterNotesOf (entries[index].toRawUTF8()) * 60000.0 / song.beatsPerMinute();
                              if (wanted <= time->end)
                                  return text;
                              return text + " (held at " + fmtMs (lockedTime (*time, index, song.beatsPerMinute())) + ")";
                          })
                          .withValueFromStringFunction ([entries] (const juce::String& text) {
                              return entries.indexOf (text.upToFirstOccurrenceOf (" (", false, false).trim());
                          });
    return std::make_unique<juce::AudioParameterChoice> (id, spec.name, entries, (int) spec.defaultValue, attributes);
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec, const SongFollower& song)
{
    const juce::ParameterID id { spec.id, parameterVersion };
    if (spec.text == ValueText::onOff)
        return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f);
    if (spec.text == ValueText::choice)
    {
        juce::StringArray entries;
        for (int i = 0; i < spec.numChoices(); ++i)
            entries.add (spec.choices[(size_t) i]);
        return makeChoice (id, spec, entries, song);
    }
    return std::make_unique<juce::AudioParameterFloat> (
        id, spec.name, juce::NormalisableRange<float> { spec.start, spec.end, spec.interval, spec.skew }, spec.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (formatterFor (spec.text)));
}
} // namespace

QMMorvekUnderwaterEffectAudioProcessor::QMMorvekUnderwaterEffectAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, stateType, createParameterLayout (song))
{
    onGain.setCurrentAndTargetValue (0.0f);

    for (const auto& spec : kParameterTable)
        apvts.addParameterListener (spec.id, this);

    onValue = reader ("on");
    inputValue = reader ("input");
    outputValue = reader ("output");
    mixValue = reader ("mix");

    for (const auto& spec : kParameterTable)
        if (spec.drives)
            engineReaders.push_back ({ &spec, reader (spec.id),
                                       spec.tempoLock ? reader (spec.tempoLock->switchId) : FiniteReader(),
                                       spec.tempoLock ? reader (spec.tempoLock->divisionId) : FiniteReader() });

    engine.setGlideSeconds (engineGlideSeconds());
    updateParameters();
}

QMMorvekUnderwaterEffectAudioProcessor::~QMMorvekUnderwaterEffectAudioProcessor()
{
    for (const auto& spec : kParameterTable)
        apvts.removeParameterListener (spec.id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout QMMorvekUnderwaterEffectAudioProcessor::createParameterLayout (const SongFollower& song)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : kParameterTable)
        layout.add (makeParameter (spec, song));
    return layout;
}

const juce::String QMMorvekUnderwaterEffectAudioProcessor::getName() const
{
    return "Morvek Underwater Effects";
}

// Accepts mono to mono and stereo to stereo; mono in with stereo out is refused because both sides
// must match.
bool QMMorvekUnderwaterEffectAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

// The engine starts from the settings in force, so they are copied in first.
void QMMorvekUnderwaterEffectAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    updateParameters();
    const int outputChannels = getTotalNumOutputChannels();
    engine.prepare (sampleRate, samplesPerBlock, outputChannels);

    onGain.reset (sampleRate, glideSecondsOf ("on"));
    onGain.setCurrentAndTargetValue (onTarget());
    inputGain.prepare (sampleRate, glideSecondsOf ("input"));
    outputGain.prepare (sampleRate, glideSecondsOf ("output"));
    mixAmount.prepare (sampleRate, glideSecondsOf ("mix"));
    targetFrameGains (true);

    preparedChannels = juce::jmax (getTotalNumInputChannels(), outputChannels);
    bypassCopy.setSize (preparedChannels, samplesPerBlock, false, false, true);
    wetCopy.setSize (preparedChannels, samplesPerBlock, false, false, true);
    frameGains.setSize (3, samplesPerBlock, false, false, true);

    preparedBlockSize = samplesPerBlock;
    preparedRate = sampleRate;
    startAtValuesOnNextBlock = true;
}

// Buffers and prepared sizes stay, so a block arriving afterwards still runs without a new
// preparation.
void QMMorvekUnderwaterEffectAudioProcessor::releaseResources()
{
    engine.reset();
}

// Ends ramps in progress as well as the engine's sound, leaving the prepared sizes as they are.
void QMMorvekUnderwaterEffectAudioProcessor::reset()
{
    engine.reset();
    onGain.setCurrentAndTargetValue (onTarget());
    targetFrameGains (true);
    startAtValuesOnNextBlock = true;
}

// The frame's gains head for the parameters' values, or start there.
void QMMorvekUnderwaterEffectAudioProcessor::targetFrameGains (bool startThere)
{
    // The second argument is the level treated as silence, so the bottom of the range mutes: -24
    // dB gives 0, while -23.99 dB gives about 0.063.
    const float input = juce::Decibels::decibelsToGain (inputValue.load(), -24.0f);
    const float output = juce::Decibels::decibelsToGain (outputValue.load(), -24.0f);
    const float mix = juce::jlimit (0.0f, 1.0f, mixValue.load() * 0.01f);
    if (startThere)
    {
        inputGain.reset (input);
        outputGain.reset (output);
        mixAmount.reset (mix);
        return;
    }
    inputGain.setTarget (input);
    outputGain.setTarget (output);
    mixAmount.setTarget (mix);
}

// The same 0.5 threshold as the default value in makeParameter.
float QMMorvekUnderwaterEffectAudioProcessor::onTarget() const
{
    return onValue.load() >= 0.5f ? 1.0f : 0.0f;
}

// Only boosts count, added in decibels: +6 in and -3 out give 6. A cut is taken as 0, so it never
// shortens the reported tail. 44100 stands in while no sample rate is known.
double QMMorvekUnderwaterEffectAudioProcessor::getTailLengthSeconds() const
{
    const float gainAboveUnityDb = juce::jmax (0.0f, inputValue.load()) + juce::jmax (0.0f, outputValue.load());
    return engine.tailSeconds (getSampleRate() > 0.0 ? getSampleRate() : 44100.0, gainAboveUnityDb);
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

    // Values a host sets before the first block after preparing or a reset
    // (an LV2 host sends them with it) are where the sound starts, not glides;
    // "On" still crossfades.
    const auto blockSong = song.startBlock (getPlayHead(), numSamples, preparedRate);
    if (blockSong.beatsPerMinute != appliedTempo)
    {
        appliedTempo = blockSong.beatsPerMinute;
        updateParameters();
    }

    const bool firstBlock = startAtValuesOnNextBlock.exchange (false);
    if (firstBlock)
        engine.settleSettings();
    targetFrameGains (firstBlock);
    onGain.setTargetValue (onTarget());

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), channels, start,
                                        juce::jmin (preparedBlockSize, numSamples - start));
        processFrame (piece, blockSong.advancedBy (start, preparedRate));
    }

    float peak = 0.0f;
    for (int ch = 0; ch < juce::jmin (getTotalNumOutputChannels(), channels); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, numSamples));

    const float level = juce::jmax (peak, outputLevelDecayPerBlock * outputLevel.load (std::memory_order_relaxed));
    outputLevel.store (juce::jlimit (0.0f, 1.0f, level));
}

// The frame around the engine, on a piece no longer than prepared. The gains
// are taken per sample only while they glide or the switch ramps.
void QMMorvekUnderwaterEffectAudioProcessor::processFrame (juce::AudioBuffer<float>& buffer, const SongTime& pieceSong)
{
    const int numSamples = buffer.getNumSamples();
    const bool gliding = inputGain.isGliding() || outputGain.isGliding() || mixAmount.isGliding();
    float* inputRamp = frameGains.getWritePointer (0);
    float* outputRamp = frameGains.getWritePointer (1);
    float* mixRamp = frameGains.getWritePointer (2);
    if (gliding)
        for (int i = 0; i < numSamples; ++i)
        {
            inputRamp[i] = inputGain.next();
            outputRamp[i] = outputGain.next();
            mixRamp[i] = mixAmount.next();
        }

    bypassCopy.makeCopyOf (buffer, true);
    if (gliding)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), inputRamp, numSamples);
    else
        buffer.applyGain (inputGain.getTarget());
    wetCopy.makeCopyOf (buffer, true);
    if (wetCopy.getNumChannels() > 0)
        engine.process (wetCopy, pieceSong);

    const int numChannels = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (onGain.isSmoothing() || gliding)
    {
        float s = std::sin (onGain.getCurrentValue() * halfPi), c = std::cos (onGain.getCurrentValue() * halfPi);
        for (int i = 0; i < numSamples; ++i)
        {
            if (onGain.isSmoothing())
            {
                const float g = onGain.getNextValue();
                s = std::sin (g * halfPi);
                c = std::cos (g * halfPi);
            }
            const float output = gliding ? outputRamp[i] : outputGain.getTarget();
            const float mix = gliding ? mixRamp[i] : mixAmount.getTarget();
            for (int ch = 0; ch < numChannels; ++ch)
            {
                float* out = buffer.getWritePointer (ch);
                const float mixed = mix * wetCopy.getSample (ch, i) + (1.0f - mix) * out[i];
                out[i] = s * output * mixed + c * bypassCopy.getSample (ch, i);
            }
        }
    }
    else
    {
        // The same pair of gains for the whole piece: a plain loop per channel.
        const float s = std::sin (onGain.getCurrentValue() * halfPi), c = std::cos (onGain.getCurrentValue() * halfPi);
        const float wetGain = s * outputGain.getTarget();
        const float mix = mixAmount.getTarget();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* out = buffer.getWritePointer (ch);
            const float* wet = wetCopy.getReadPointer (ch);
            const float* dry = bypassCopy.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
                out[i] = wetGain * (mix * wet[i] + (1.0f - mix) * out[i]) + c * dry[i];
        }
    }
}

// NaN becomes the default and an infinity the nearer end of the range, so for the input gain NaN
// reads as 0 dB and +infinity as 24 dB. Callers depend on a finite result, since converting
// anything else to int is undefined. Finite values pass without a range check.
float QMMorvekUnderwaterEffectAudioProcessor::FiniteReader::load() const noexcept
{
    const float value = raw->load (std::memory_order_relaxed);
    // getDefaultValue is normalised to 0 to 1, hence the conversion back to the parameter's own
    // unit.
    if (std::isnan (value))
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    if (std::isinf (value))
        return value > 0.0f ? parameter->getNormalisableRange().end : parameter->getNormalisableRange().start;
    return value;
}

QMMorvekUnderwaterEffectAudioProcessor::FiniteReader QMMorvekUnderwaterEffectAudioProcessor::reader (const juce::String& parameterID) const
{
    // Both lookups give null for an unknown ID and load() does not test for it, so the ID must
    // belong to the table.
    return { apvts.getRawParameterValue (parameterID), apvts.getParameter (parameterID) };
}

// Choices are stored as their index, which the engine reads truncated toward zero.
void QMMorvekUnderwaterEffectAudioProcessor::applyEngineSetting (MorvekUnderwaterEffect& target, const ParameterSpec& spec, float value)
{
    if (spec.drives)
        target.settings[*spec.drives].store (spec.engineValue (value), std::memory_order_relaxed);
}

SettingGlides::Seconds QMMorvekUnderwaterEffectAudioProcessor::engineGlideSeconds()
{
    SettingGlides::Seconds seconds {};
    for (const auto& spec : kParameterTable)
        if (spec.drives)
            seconds[(size_t) *spec.drives] = spec.glideMs * 0.001;
    return seconds;
}

void QMMorvekUnderwaterEffectAudioProcessor::updateParameters()
{
    const double beatsPerMinute = song.beatsPerMinute();
    for (const auto& each : engineReaders)
        applyEngineReader (each, beatsPerMinute);
}

// While its switch is on, a rate's cycle is the division's length in quarter
// notes and its hertz go unheard; a time is the division's length at the tempo.
void QMMorvekUnderwaterEffectAudioProcessor::applyEngineReader (const EngineReader& each, double beatsPerMinute)
{
    const auto& spec = *each.spec;
    const bool locked = spec.tempoLock && each.lockSwitch.load() >= 0.5f;
    if (spec.tempoLock && spec.tempoLock->cycleSetting)
    {
        const auto& divisions = parameterSpec (spec.tempoLock->divisionId);
        const auto index = (size_t) juce::jlimit (0, divisions.numChoices() - 1, (int) each.division.load());
        engine.settings[*spec.tempoLock->cycleSetting].store (locked ? (float) quarterNotesOf (divisions.choices[index]) : 0.0f,
                                                              std::memory_order_relaxed);
    }
    if (locked && ! spec.tempoLock->cycleSetting)
        engine.settings[*spec.drives].store (lockedTime (spec, (int) each.division.load(), beatsPerMinute), std::memory_order_relaxed);
    else
        applyEngineSetting (engine, spec, each.value.load());
}

// Ignores its arguments and goes back through the readers, so non-finite values are replaced here
// too. It can run on whichever thread changed the parameter, so it should neither lock nor
// allocate.
void QMMorvekUnderwaterEffectAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

// While a preset load's values are ahead of the framework's copies of them,
// the parameters themselves are saved (for a host's preset, the state it
// brings); otherwise the document is exactly what the framework alone would save.
juce::ValueTree QMMorvekUnderwaterEffectAudioProcessor::copyState()
{
    const juce::ScopedLock lock (stateLock);
    if (stateBeingApplied.isValid())
        return stateBeingApplied.createCopy();
    auto snapshot = apvts.copyState();
    if (parametersAheadOfState)
        for (auto child : snapshot)
            if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
                child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
    return snapshot;
}

// Any thread. The live tree is only read: the snapshot is taken under the state
// lock, and the mappings are written into the copy, as its last child.
void QMMorvekUnderwaterEffectAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree snapshot, mappings;
    {
        const juce::ScopedLock lock (stateLock);
        snapshot = copyState();
        mappings = midiLearn.createMappingsTree();
    }
    MidiLearnManager::removeMappingsFrom (snapshot);
    snapshot.appendChild (mappings, nullptr);
    if (const auto xml = snapshot.createXml())
        copyXmlToBinary (*xml, destData);
}

// Any thread; a save meanwhile sees the old state or the new. A foreign or
// corrupt block changes no parameter and leaves the mappings as they are.
void QMMorvekUnderwaterEffectAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Text the framework's parser cannot handle safely is refused as corrupt.
    const auto xml = untrusted::isAcceptableStateBlock (data, sizeInBytes) ? getXmlFromBinary (data, sizeInBytes) : nullptr;
    if (xml == nullptr || ! xml->hasTagName (stateType))   // case-insensitive, as the framework tests tags
        return;

    // The framework passes "nan" on to the parameter, from any child that
    // carries a parameter's "id" whatever its tag; such a value is dropped,
    // so the parameter takes its default like a missing one. The sound
    // waiting names no parameter by "id": the framework would take it for
    // that parameter's element, which a switch of sounds then removes. Other
    // children are carried along untouched.
    auto restored = juce::ValueTree::fromXml (*xml);
    for (auto child : restored)
    {
        if (child.hasType (otherSoundType))
            child.removeProperty ("id", nullptr);
        if (apvts.getParameter (child.getProperty ("id").toString()) != nullptr
            && std::isnan ((double) child.getProperty ("value")))
            child.removeProperty ("value", nullptr);
    }

    // A host's preset sets the sound playing and keeps the rest of the
    // instance (mappings, window size, lock, the other sound), which a
    // project's state would replace; the mark goes, so the next save is an ordinary state.
    const bool isHostPreset = restored.hasProperty (hostPresetKey);
    restored.removeProperty (hostPresetKey, nullptr);

    if (isHostPreset)
        presets.applyHostPreset (restored);
    else
    {
        const juce::ScopedLock lock (stateLock);
        apvts.replaceState (restored);
        updateParameters();
        midiLearn.loadFromState (apvts.state);
        midiLearn.rebuildAtomicTable();
        presets.rememberRestoredSounds();
    }
    ++stateRestoreCount;
}

juce::AudioProcessorEditor* QMMorvekUnderwaterEffectAudioProcessor::createEditor()
{
    return createEditorFor (*this);
}

// The factory function JUCE's plug-in wrappers call for each instance; the caller owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QMMorvekUnderwaterEffectAudioProcessor();
}
