#include "PresetManager.h"

#include "EmbeddedFiles.h"
#include "UntrustedText.h"

#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
const juce::Identifier presetIndexKey { "presetIndex" };
const juce::Identifier presetNameKey { "presetName" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier otherSoundType { QMMorvekUnderwaterEffectAudioProcessor::otherSoundType };

// What a state keeps for the instance rather than for the sound playing: a
// host's preset leaves them as the instance has them, and user presets go without them.
const juce::Identifier instanceKeys[] { QMMorvekUnderwaterEffectAudioProcessor::editorSizeKey,
                                        QMMorvekUnderwaterEffectAudioProcessor::mixLockKey,
                                        QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey };

void removeWaitingSounds (juce::ValueTree& state)
{
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (otherSoundType))
            state.removeChild (i, nullptr);
}

void removeInstanceSettings (juce::ValueTree& state)
{
    for (const auto& key : instanceKeys)
        state.removeProperty (key, nullptr);
    removeWaitingSounds (state);
}

void copyInstanceSettings (const juce::ValueTree& from, juce::ValueTree& into)
{
    removeInstanceSettings (into);
    for (const auto& key : instanceKeys)
        if (from.hasProperty (key))
            into.setProperty (key, from.getProperty (key), nullptr);
    for (const auto& child : from)
        if (child.hasType (otherSoundType))
            into.appendChild (child.createCopy(), nullptr);
}

bool keptByLock (const juce::String& parameterID)
{
    return std::any_of (kParameterTable.begin(), kParameterTable.end(),
                        [&parameterID] (const ParameterSpec& spec) { return spec.keptByLock && parameterID == spec.id; });
}

// Outside text must have passed the gate before it became a String.
std::unique_ptr<juce::XmlElement> parsePresetDocument (const juce::String& text, const juce::String& rootType)
{
    auto element = juce::parseXML (text);
    if (element == nullptr || ! element->hasTagName (rootType))   // case-insensitive, as the framework tests tags
        return nullptr;
    return element;
}
} // namespace

PresetManager::PresetManager (QMMorvekUnderwaterEffectAudioProcessor& processorToUse)
    : processor (processorToUse),
      userPresetFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presetFolderName)),
      favouritesFile (userPresetFolder.getChildFile ("Favourites.txt")),
      presetFolder (userPresetFolder),
      factoryPresets (parseCatalogue (EmbeddedFile::find ("presets.json").asText()))
{
    rememberPresetValues();   // the default sound
}

void PresetManager::rememberPresetValues()
{
    const juce::ScopedLock lock (processor.stateLock);
    const auto& parameters = processor.getParameters();
    presetValues.resize ((size_t) parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
        presetValues[(size_t) i] = parameters[i]->getValue();
}

void PresetManager::rememberRestoredSounds()
{
    const juce::ScopedLock lock (processor.stateLock);
    rememberPresetValues();
    waitingPresetValues.clear();
}

bool PresetManager::soundDiffersFromPreset() const
{
    // A value typed or dragged back to the preset's lands within a rounding of it.
    constexpr float sameValue = 1.0e-6f;
    const juce::ScopedLock lock (processor.stateLock);
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size() && (size_t) i < presetValues.size(); ++i)
        if (std::abs (parameters[i]->getValue() - presetValues[(size_t) i]) > sameValue)
            return true;
    return false;
}

void PresetManager::createUserPresetFolder() const
{
    if (! userPresetFolder.isDirectory())
        userPresetFolder.createDirectory();   // a failure still leaves it as the choosers' start
}

namespace
{
juce::Array<juce::File> presetFilesIn (const juce::File& folder, const juce::String& extension, bool inFolders)
{
    auto files = folder.findChildFiles (juce::File::findFiles, inFolders, "*" + extension);
    std::sort (files.begin(), files.end(), [&folder] (const juce::File& a, const juce::File& b) {
        return a.getRelativePathFrom (folder).compareNatural (b.getRelativePathFrom (folder)) < 0;
    });
    return files;
}
} // namespace

juce::Array<juce::File> PresetManager::findUserPresets() const
{
    return presetFilesIn (userPresetFolder, presetExtension, false);
}

juce::Array<juce::File> PresetManager::findUserPresetsInFolders() const
{
    return presetFilesIn (userPresetFolder, presetExtension, true);
}

juce::String PresetManager::cleanDisplayName (juce::String name)
{
    // "012 - Deep" loses its digits here and its dash in the loop below, and becomes "Deep". A
    // bare "012" is too short to match and stays as it is.
    if (name.length() >= 4 && juce::CharacterFunctions::isDigit (name[0]) && juce::CharacterFunctions::isDigit (name[1])
        && juce::CharacterFunctions::isDigit (name[2]))
        name = name.substring (3).trimStart();

    while (name.startsWithChar ('-') || name.startsWithChar ('.') || name.startsWithChar ((juce::juce_wchar) 0x2014)
           || name.startsWithChar ((juce::juce_wchar) 0x2013))
        name = name.substring (1).trimStart();
    return name;
}

std::vector<PresetManager::FactoryPreset> PresetManager::parseCatalogue (const juce::String& jsonText)
{
    std::vector<FactoryPreset> presets;
    juce::var parsed;
    if (jsonText.isEmpty() || ! untrusted::isAcceptableJson (jsonText) || juce::JSON::parse (jsonText, parsed).failed() || ! parsed.isArray())
        return presets;

    int number = 1;   // counts accepted entries only: the "index" member is never read
    for (const auto& entry : *parsed.getArray())
    {
        // A name that is nothing but a number and dashes leaves nothing to show.
        const auto name = cleanDisplayName (entry.getProperty ("name", {}).toString().trim());
        const auto filename = entry.getProperty ("filename", {}).toString();
        if (name.isEmpty() || filename.isEmpty())
            continue;
        juce::StringArray tags;
        if (const auto* listed = entry.getProperty ("tags", {}).getArray())
            for (const auto& tag : *listed)
                if (tag.isString() && tag.toString().trim().isNotEmpty())
                    tags.addIfNotAlreadyThere (tag.toString().trim());
        presets.push_back ({ juce::String (number).paddedLeft ('0', 3) + " - " + name, filename, tags });
        ++number;
    }
    return presets;
}

PresetManager::CurrentPreset PresetManager::current() const
{
    const auto [index, userPresetName] = [this] {
        const juce::ScopedLock lock (processor.stateLock);
        const auto& state = processor.apvts.state;
        return std::pair { (int) state.getProperty (presetIndexKey, -1), state.getProperty (presetNameKey).toString() };
    }();
    if (index >= 0 && index < (int) factoryPresets.size())
        return { index, factoryPresets[(size_t) index].name };
    return { -1, userPresetName.isNotEmpty() ? userPresetName : juce::String ("Default") };
}

void PresetManager::loadFactoryPreset (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size())
        return;
    const auto file = EmbeddedFile::find (factoryPresets[(size_t) index].filename);
    if (file.size <= 0)
        return;
    auto element = parsePresetDocument (file.asText(), QMMorvekUnderwaterEffectAudioProcessor::stateType);
    if (element == nullptr)
        return;

    applyDocument (*element, [this, index] { storePresetIndexInState (index, {}); });
}

void PresetManager::loadDefaultPreset()
{
    juce::ValueTree defaults ("DEFAULTS");
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            defaults.setProperty (ranged->getParameterID(), (double) ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);

    applyValues (defaults, Scope::namedParameters, [this] { storePresetIndexInState (-1, {}); });
}

void PresetManager::loadPresetFromXml (std::unique_ptr<juce::XmlElement> element)
{
    if (element != nullptr)
        applyDocument (*element, [] {});
}

void PresetManager::applyHostPreset (juce::ValueTree restored)
{
    applyValues (restored, Scope::wholeState, [] {}, Origin::host);
}

bool PresetManager::applyDocument (const juce::XmlElement& element, const std::function<void()>& alsoUnderLock)
{
    const auto tree = juce::ValueTree::fromXml (element);
    if (! tree.isValid())
        return false;
    applyValues (tree, Scope::namedParameters, alsoUnderLock);
    return true;
}

namespace
{
// Whether a parameter keeps its value through the set being applied.
using Keeps = std::function<bool (const juce::String& parameterID)>;

struct ChangedParameter
{
    juce::RangedAudioParameter* parameter;
    float before;   // the framework's copy of the value, which it compares a tree's value with
    float normalisedBefore;   // as the host knows it
};

float heldValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

bool namesParameter (const juce::ValueTree& values, const char* id)
{
    if (values.hasProperty (id))
        return true;
    for (const auto& child : values)
        if (child.hasType (paramType) && child.getProperty ("id").toString() == id)
            return true;
    return false;
}

// Root attributes first, then "PARAM" children, so a child wins over an
// attribute; parameters the document does not name keep their values, but for
// those older presets lack, which take their defaults.
void setNamedParameters (juce::AudioProcessorValueTreeState& apvts, const juce::ValueTree& values, const Keeps& keeps,
                         std::vector<ChangedParameter>& changed)
{
    const auto setParameter = [&apvts, &keeps, &changed] (const juce::String& parameterID, const juce::var& value) {
        if (keeps (parameterID))
            return;
        if (auto* parameter = apvts.getParameter (parameterID))
        {
            // Text that is no number counts as 0, "nan" included; the range clamps and snaps it.
            const auto number = (double) value;
            const auto before = heldValue (*parameter);
            const auto normalisedBefore = parameter->getValue();
            parameter->setValue (parameter->convertTo0to1 (std::isnan (number) ? 0.0f : (float) number));
            if (std::none_of (changed.begin(), changed.end(), [parameter] (const auto& c) { return c.parameter == parameter; }))
                changed.push_back ({ parameter, before, normalisedBefore });
        }
    };
    for (int i = 0; i < values.getNumProperties(); ++i)
    {
        const auto name = values.getPropertyName (i);
        if (name != presetIndexKey && name != presetNameKey)
            setParameter (name.toString(), values.getProperty (name));
    }
    for (const auto& child : values)
        if (child.hasType (paramType))
            setParameter (child.getProperty ("id").toString(), child.getProperty ("value"));

    for (const auto& spec : kParameterTable)
        if (spec.absentFromOlderPresets && ! namesParameter (values, spec.id))
            setParameter (spec.id, spec.defaultValue);
}

// Every parameter takes what the framework's restore would give it: the value
// of the last child that names it, whatever its tag, or its default. The state
// is made into the tree the framework would hold after its restore and its
// next flush (a parameter it lacks appended in ID order, the held value where
// the document's does not survive the range), so that replacing the live tree
// with it changes no value and tells no one. A text naming the value a
// parameter already holds, but not as it holds it, stays as the framework
// keeps it: replacing the tree tells the host once more of a value it has.
// A parameter kept stands in the tree at the value it holds.
void setEveryParameter (juce::AudioProcessorValueTreeState& apvts, const juce::Array<juce::AudioProcessorParameter*>& parameters,
                        juce::ValueTree& state, const Keeps& keeps, std::vector<ChangedParameter>& changed)
{
    std::vector<std::pair<juce::String, juce::RangedAudioParameter*>> lacking;
    for (auto* each : parameters)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        if (parameter == nullptr)
            continue;
        const auto id = parameter->getParameterID();
        juce::ValueTree child;
        for (const auto& candidate : state)
            if (candidate.getProperty ("id").toString() == id)
                child = candidate;
        if (! child.isValid())
            lacking.emplace_back (id, parameter);

        const float before = apvts.getRawParameterValue (id)->load();
        if (keeps (id))
        {
            if (child.isValid())
                child.setProperty ("value", (double) before, nullptr);
            continue;
        }
        const float fallback = parameter->convertFrom0to1 (parameter->getDefaultValue());
        const float wanted = child.isValid() ? (float) child.getProperty ("value", fallback) : fallback;
        if (wanted == before)
            continue;
        const float normalisedBefore = parameter->getValue();
        parameter->setValue (parameter->convertTo0to1 (wanted));
        changed.push_back ({ parameter, before, normalisedBefore });
        if (child.isValid() && heldValue (*parameter) != before && wanted != heldValue (*parameter))
            child.setProperty ("value", (double) heldValue (*parameter), nullptr);
    }

    std::sort (lacking.begin(), lacking.end(), [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });
    for (const auto& [id, parameter] : lacking)
    {
        juce::ValueTree child (paramType);
        child.setProperty ("id", id, nullptr);
        const auto was = std::find_if (changed.begin(), changed.end(), [parameter = parameter] (const auto& c) { return c.parameter == parameter; });
        if (keeps (id))
            child.setProperty ("value", (double) apvts.getRawParameterValue (id)->load(), nullptr);
        else if (was != changed.end() && heldValue (*parameter) != was->before)
            child.setProperty ("value", (double) heldValue (*parameter), nullptr);
        state.appendChild (child, nullptr);
    }
}
} // namespace

// The values and what makes the preset current change together under the state
// lock, so a host saving meanwhile sees all old or all new; the host hears of
// the values, and of a user's gestures, only once the lock is released, since
// it may take a lock of its own there while another of its threads waits for
// ours to save. What makes a set current may also say which values count as its preset's.
void PresetManager::applyValues (const juce::ValueTree& values, Scope scope, const std::function<void()>& alsoUnderLock, Origin origin)
{
    std::vector<ChangedParameter> changed;
    auto state = values;
    {
        const juce::ScopedLock lock (processor.stateLock);
        const Keeps keeps = [locked = isMixLocked()] (const juce::String& id) { return locked && keptByLock (id); };
        if (scope == Scope::wholeState)
        {
            MidiLearnManager::removeMappingsFrom (state);
            copyInstanceSettings (processor.apvts.state, state);
            setEveryParameter (processor.apvts, processor.getParameters(), state, keeps, changed);
            processor.stateBeingApplied = state;
        }
        else
        {
            setNamedParameters (processor.apvts, values, keeps, changed);
        }
        rememberPresetValues();
        alsoUnderLock();
        processor.parametersAheadOfState = true;
    }

    // A parameter the values name but leave where it was is told of as ever
    // (what the host and the state hold stays as it was), but it is no part of
    // the action: a gesture on it would write automation over its lane in a
    // host that writes while a control is touched.
    std::vector<juce::RangedAudioParameter*> moved;
    if (origin == Origin::user)
        for (const auto& each : changed)
            if (each.parameter->getValue() != each.normalisedBefore)
                moved.push_back (each.parameter);
    for (auto* parameter : moved)
        parameter->beginChangeGesture();
    for (const auto& each : changed)
        each.parameter->sendValueChangedMessageToListeners (each.parameter->getValue());
    processor.updateParameters();
    for (auto* parameter : moved)
        parameter->endChangeGesture();

    const juce::ScopedLock lock (processor.stateLock);
    if (scope == Scope::wholeState)
    {
        // The mappings and settings of this instant: the window may have changed them meanwhile.
        copyInstanceSettings (processor.apvts.state, state);
        state.appendChild (processor.midiLearn.createMappingsTree(), nullptr);
        processor.apvts.replaceState (state);
        processor.midiLearn.loadFromState (processor.apvts.state);
        processor.midiLearn.rebuildAtomicTable();
        processor.stateBeingApplied = {};
    }
    processor.parametersAheadOfState = false;
}

juce::ValueTree PresetManager::captureSound() const
{
    juce::ValueTree sound ("SOUND");
    const auto preset = current();
    sound.setProperty (presetIndexKey, preset.index, nullptr);
    sound.setProperty (presetNameKey, preset.name, nullptr);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            sound.setProperty (ranged->getParameterID(), (double) heldValue (*ranged), nullptr);
    return sound;
}

void PresetManager::restoreSound (const juce::ValueTree& sound)
{
    const int index = sound.getProperty (presetIndexKey, -1);
    const auto name = sound.getProperty (presetNameKey).toString();
    applyValues (sound, Scope::namedParameters, [this, index, name] { storePresetIndexInState (index, name); });
}

bool PresetManager::isMixLocked() const
{
    const juce::ScopedLock lock (processor.stateLock);
    return processor.apvts.state.getProperty (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey, false);
}

void PresetManager::setMixLocked (bool locked)
{
    const juce::ScopedLock lock (processor.stateLock);
    auto& state = processor.apvts.state;
    if (locked)
        state.setProperty (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey, true, nullptr);
    else
        state.removeProperty (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey, nullptr);
}

PresetManager::Sound PresetManager::playingSound() const
{
    const juce::ScopedLock lock (processor.stateLock);
    return processor.apvts.state.getProperty (QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey).toString() == "B" ? Sound::b : Sound::a;
}

namespace
{
// Under the state lock: the sound waiting becomes this one, and the other plays.
void storeWaitingSound (juce::ValueTree& state, const juce::ValueTree& waiting, PresetManager::Sound playing)
{
    removeWaitingSounds (state);
    juce::ValueTree stored (otherSoundType);
    stored.copyPropertiesFrom (waiting, nullptr);
    state.appendChild (stored, nullptr);
    if (playing == PresetManager::Sound::b)
        state.setProperty (QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey, "B", nullptr);
    else
        state.removeProperty (QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey, nullptr);
}
} // namespace

juce::ValueTree PresetManager::playableSound (const juce::ValueTree& stored) const
{
    juce::ValueTree sound ("SOUND");
    sound.setProperty (presetIndexKey, stored.getProperty (presetIndexKey, -1), nullptr);
    sound.setProperty (presetNameKey, stored.getProperty (presetNameKey).toString(), nullptr);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            // Text that is no number counts as 0, as a restored state's does; the range clamps it.
            const auto& value = stored.getProperty (ranged->getParameterID());
            const double number = value.isVoid() ? std::nan ("") : (double) value;
            sound.setProperty (ranged->getParameterID(),
                               std::isnan (number) ? (double) ranged->convertFrom0to1 (ranged->getDefaultValue()) : number, nullptr);
        }
    return sound;
}

// The values, which sound plays and each sound's preset change together under
// the state lock. What counts as the arriving sound's preset comes with it,
// but for the parameters the lock kept, whose values are the user's.
void PresetManager::switchSound()
{
    juce::ValueTree leaving, arriving;
    std::vector<float> leavingPresetValues, arrivingPresetValues;
    auto next = Sound::a;
    {
        const juce::ScopedLock lock (processor.stateLock);
        leaving = captureSound();
        juce::ValueTree stored;
        for (const auto& child : processor.apvts.state)
            if (child.hasType (otherSoundType))
                stored = child;
        arriving = stored.isValid() ? playableSound (stored) : leaving;
        leavingPresetValues = presetValues;
        arrivingPresetValues = stored.isValid() ? waitingPresetValues : presetValues;
        next = playingSound() == Sound::a ? Sound::b : Sound::a;
    }

    const int index = arriving.getProperty (presetIndexKey, -1);
    const auto name = arriving.getProperty (presetNameKey).toString();
    applyValues (arriving, Scope::namedParameters, [this, index, name, leaving, next, leavingPresetValues, arrivingPresetValues] {
        storePresetIndexInState (index, name);
        storeWaitingSound (processor.apvts.state, leaving, next);
        const auto& parameters = processor.getParameters();
        const bool locked = isMixLocked();
        if (arrivingPresetValues.size() == presetValues.size())
            for (int i = 0; i < parameters.size(); ++i)
            {
                const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameters[i]);
                if (ranged == nullptr || ! locked || ! keptByLock (ranged->getParameterID()))
                    presetValues[(size_t) i] = arrivingPresetValues[(size_t) i];
            }
        waitingPresetValues = leavingPresetValues;
    });
}

void PresetManager::copySoundToOther()
{
    const juce::ScopedLock lock (processor.stateLock);
    storeWaitingSound (processor.apvts.state, captureSound(), playingSound());
    waitingPresetValues = presetValues;
}

void PresetManager::storePresetIndexInState (int index, const juce::String& userPresetName)
{
    const juce::ScopedLock lock (processor.stateLock);
    auto& state = processor.apvts.state;
    state.setProperty (presetIndexKey, index, nullptr);
    if (index < 0 && userPresetName.isNotEmpty() && userPresetName != "Default")
        state.setProperty (presetNameKey, userPresetName, nullptr);
    else
        state.removeProperty (presetNameKey, nullptr);
}

bool PresetManager::saveUserPreset (const juce::File& chosenFile)
{
    if (chosenFile.getFullPathName().isEmpty())
        return false;

    auto state = processor.copyState();
    MidiLearnManager::removeMappingsFrom (state);   // mappings belong to the instance
    state.removeProperty (presetNameKey, nullptr);  // the file's own name names it
    removeInstanceSettings (state);   // the instance's window, lock and other sound are not the sound
    const auto xml = state.createXml();
    if (xml == nullptr)
        return false;

    auto file = chosenFile;
    if (! file.getFileName().endsWithIgnoreCase (presetExtension))
        file = file.withFileExtension (presetExtension);

    // The writer goes through a temporary file and renames it over the target.
    if (! xml->writeTo (file))
        return false;

    makeUserFileCurrent (file);
    return true;
}

bool PresetManager::loadUserPreset (const juce::File& chosenFile)
{
    if (! chosenFile.getFileName().endsWithIgnoreCase (presetExtension))
        return false;
    // The bytes are checked before they become text, and only the checked bytes (up to
    // the first zero) become text: the conversions read past invalid UTF-8 and past a zero.
    juce::MemoryBlock bytes;
    if (chosenFile.getSize() > (juce::int64) untrusted::maxXmlBytes || ! chosenFile.loadFileAsData (bytes) || bytes.isEmpty())
        return false;
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto length = strnlen (text, bytes.getSize());
    if (! untrusted::isAcceptableXml (text, length))
        return false;
    auto element = parsePresetDocument (juce::String::fromUTF8 (text, (int) length),
                                        QMMorvekUnderwaterEffectAudioProcessor::stateType);
    if (element == nullptr)
        return false;

    return applyDocument (*element, [this, &chosenFile] { makeUserFileCurrent (chosenFile); });
}

void PresetManager::makeUserFileCurrent (const juce::File& file)
{
    storePresetIndexInState (-1, file.getFileNameWithoutExtension());
    presetFolder = file.getParentDirectory();
}
