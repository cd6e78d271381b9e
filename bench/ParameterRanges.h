#pragma once

#include <string>

// A plug-in setting as JUCE's LV2 hosting takes it: the value put on 0..1 by the
// range its description gives (lilv finds the plug-in along LV2_PATH). Throws
// when the plug-in or the range is missing. Kept apart from the JUCE-built tools,
// which carry JUCE's own copy of the LV2 headers.
float normalisedSetting (const std::string& pluginUri, const std::string& key, float value);
