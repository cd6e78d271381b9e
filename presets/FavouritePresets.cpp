#include "FavouritePresets.h"

#include "PresetManager.h"

FavouritePresets::FavouritePresets (juce::File fileToUse) : file (std::move (fileToUse)), keys (read())
{
}

juce::StringArray FavouritePresets::read() const
{
    juce::StringArray lines;
    if (file.getSize() <= 1024 * 1024)   // a stranger's file is not read whole
        lines.addLines (file.loadFileAsString());
    lines.trim();
    lines.removeEmptyStrings();
    lines.removeDuplicates (false);
    lines.sort (false);
    return lines;
}

bool FavouritePresets::reload()
{
    auto latest = read();
    if (latest == keys)
        return false;
    keys = std::move (latest);
    return true;
}

void FavouritePresets::set (const juce::String& key, bool favourite)
{
    reload();
    if (favourite == keys.contains (key))
        return;
    if (favourite)
        keys.add (key);
    else
        keys.removeString (key);
    keys.sort (false);
    // The file is written through a temporary one and renamed over it: another
    // instance reads the old stars or the new ones, never half of them.
    file.getParentDirectory().createDirectory();
    file.replaceWithText (keys.joinIntoString ("\n") + "\n");
}

juce::String FavouritePresets::factoryKey (const juce::String& catalogueLabel)
{
    return "factory:" + PresetManager::cleanDisplayName (catalogueLabel);
}

juce::String FavouritePresets::userKey (const juce::File& presetFile, const juce::File& userPresetFolder)
{
    return "user:" + presetFile.getRelativePathFrom (userPresetFolder);
}
