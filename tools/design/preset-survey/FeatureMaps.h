#pragma once

#include "PresetSurvey.h"

#include <juce_graphics/juce_graphics.h>

// The presets as points on two maps, brightness against decay and motion
// against width, coloured by the word group of their names: where the
// catalogue crowds, and whether the names sort themselves.
juce::Image drawFeatureMaps (const std::vector<SurveyedPreset>& presets);
