#pragma once

// JUCE's Standalone window and plug-in holder. JUCE's own application includes
// this header in its unit alone, after the plug-in client's factory function.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
