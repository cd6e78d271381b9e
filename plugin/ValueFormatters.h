#pragma once

#include <juce_core/juce_core.h>

// Value-to-text rules shown by the host and the editor. Each takes the value in
// the parameter's own unit; the host's length limit is ignored (never cut).
juce::String fmtFreq (float hz, int maximumLength = 0);
juce::String fmtPercent (float percent, int maximumLength = 0);
juce::String fmtMs (float milliseconds, int maximumLength = 0);
juce::String fmtGainInf (float decibels, int maximumLength = 0);
