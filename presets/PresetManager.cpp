#include "PresetManager.h"

#include "EmbeddedFiles.h"
#include "UntrustedText.h"

#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
const juce::Identifier presetIndexKey { "presetIndex" };
const juce::Identifier presetNameKey { "presetName" };
const juce::Identifier paramType { "PARAM" };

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
      presetFolder (userPresetFolder)
{
    factoryPresets = parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    if (! presetFolder.isDirectory())
        presetFolder.createDirectory();   // a failure still leaves it as the choosers' start
}

juce::Array<juce::File> PresetManager::findUserPresets() const
{
    auto files = userPresetFolder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });
    return files;
}

juce::String PresetManager::cleanDisplayName (juce::String name)
{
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
        presets.push_back ({ juce::String (number).paddedLeft ('0', 3) + " - " + name, filename });
        ++number;
    }
    return presets;
}

void PresetManager::restoreCurrentPresetFromState()
{
    const auto [index, userPresetName] = [this] {
        const juce::ScopedLock lock (processor.stateLock);
        const auto& state = processor.apvts.state;
        return std::pair { (int) state.getProperty (presetIndexKey, -1), state.getProperty (presetNameKey).toString() };
    }();
    currentPresetIndex = -1;
    currentPresetName = userPresetName.isNotEmpty() ? userPresetName : juce::String ("Default");
    if (index >= 0 && index < (int) factoryPresets.size())
    {
        currentPresetIndex = index;
        currentPresetName = factoryPresets[(size_t) index].name;
    }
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

    applyDocument (*element, [this, index] {
        currentPresetName = factoryPresets[(size_t) index].name;
        currentPresetIndex = index;
        storePresetIndexInState (index);
    });
}

void PresetManager::loadDefaultPreset()
{
    juce::ValueTree defaults ("DEFAULTS");
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            defaults.setProperty (ranged->getParameterID(), (double) ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);

    applyValues (defaults, [this] {
        currentPresetName = "Default";
        currentPresetIndex = -1;
        storePresetIndexInState (-1);
    });
}

void PresetManager::loadPresetFromXml (std::unique_ptr<juce::XmlElement> element)
{
    if (element != nullptr)
        applyDocument (*element, [] {});
}

bool PresetManager::applyDocument (const juce::XmlElement& element, const std::function<void()>& alsoUnderLock)
{
    const auto tree = juce::ValueTree::fromXml (element);
    if (! tree.isValid())
        return false;
    applyValues (tree, alsoUnderLock);
    return true;
}

// Root attributes first, then "PARAM" children, so a child wins over an attribute.
// The values and what makes the preset current change together under the state
// lock, so a host saving meanwhile sees all old or all new; the host hears of
// the values only once the lock is released, since it may take a lock of its
// own there while another of its threads waits for ours to save.
void PresetManager::applyValues (const juce::ValueTree& values, const std::function<void()>& alsoUnderLock)
{
    std::vector<juce::RangedAudioParameter*> changed;
    const auto setParameter = [this, &changed] (const juce::String& parameterID, const juce::var& value) {
        if (auto* parameter = processor.apvts.getParameter (parameterID))
        {
            // Text that is no number counts as 0, "nan" included; the range clamps and snaps it.
            const auto number = (double) value;
            const auto normalised = parameter->convertTo0to1 (std::isnan (number) ? 0.0f : (float) number);
            parameter->setValue (normalised);
            if (std::find (changed.begin(), changed.end(), parameter) == changed.end())
                changed.push_back (parameter);
        }
    };
    {
        const juce::ScopedLock lock (processor.stateLock);
        for (int i = 0; i < values.getNumProperties(); ++i)
        {
            const auto name = values.getPropertyName (i);
            if (name != presetIndexKey && name != presetNameKey)
                setParameter (name.toString(), values.getProperty (name));
        }
        for (const auto& child : values)
            if (child.hasType (paramType))
                setParameter (child.getProperty ("id").toString(), child.getProperty ("value"));
        alsoUnderLock();
        processor.parametersAheadOfState = true;
    }

    for (auto* parameter : changed)
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    processor.updateParameters();

    const juce::ScopedLock lock (processor.stateLock);
    processor.parametersAheadOfState = false;
}

// A user preset's name goes with the index, so that a host's restore shows it again.
void PresetManager::storePresetIndexInState (int index)
{
    const juce::ScopedLock lock (processor.stateLock);
    auto& state = processor.apvts.state;
    state.setProperty (presetIndexKey, index, nullptr);
    if (index < 0 && currentPresetName != "Default")
        state.setProperty (presetNameKey, currentPresetName, nullptr);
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
    currentPresetName = file.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    storePresetIndexInState (-1);
    presetFolder = file.getParentDirectory();
}
