/*
 * Finds the target plug-in through JUCE's hosting, creates instances of it and matches their
 * parameters by name with those of the reference processor. The description found by the first
 * successful scan is kept and serves every later instance.
 */
#include "Validator.h"

Validator::Validator (Target t) : target (std::move (t)) { formats.addDefaultFormats(); }

std::unique_ptr<juce::AudioPluginInstance> Validator::instantiate (double rate, int block)
{
    // An empty name means nothing has been found yet, so a failed scan is tried again on the next
    // call.
    if (description.name.isEmpty())
    {
        for (auto* format : formats.getFormats())
            if (format->getName() == target.formatName)
            {
                // JUCE's LV2 hosting ignores LV2_PATH: the folder holding the bundle is scanned.
                if (target.searchFolder.isNotEmpty())
                    format->searchPathsForPlugins (juce::FileSearchPath (juce::File (target.searchFolder).getParentDirectory().getFullPathName()), true);
                juce::OwnedArray<juce::PluginDescription> found;
                format->findAllTypesForFile (found, target.location);
                // A file may hold several plug-ins; the first is taken.
                if (! found.isEmpty())
                    description = *found[0];
            }
    }
    juce::String error;
    // Null stands for both a plug-in not found and one that failed to load; the error text is not
    // passed on.
    return description.name.isEmpty() ? nullptr : formats.createPluginInstance (description, rate, block, error);
}

std::unique_ptr<juce::AudioPluginInstance> Validator::prepared (double rate, int block)
{
    auto instance = instantiate (rate, block);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, rate, block);
        instance->prepareToPlay (rate, block);
    }
    return instance;
}

juce::Array<juce::AudioProcessorParameter*> Validator::ourParameters (juce::AudioPluginInstance& instance)
{
    // Names are cut to 100 characters on both sides, so long ones still compare equal.
    juce::StringArray names;
    for (auto* p : reference.getParameters())
        names.add (p->getName (100));
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (p->isAutomatable() && names.contains (p->getName (100)))
            result.add (p);
    // The pointers belong to the instance and are valid only while it lives.
    return result;
}

juce::AudioProcessorParameter* Validator::referenceParameter (const juce::String& name)
{
    for (auto* p : reference.getParameters())
        if (p->getName (100) == name)
            return p;
    // No parameter of the reference has that name.
    return nullptr;
}
