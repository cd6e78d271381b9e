#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo groove synthesised in code (plucked chords, a bass line, drums),
// chosen so that the filter sweep, the waves and the reverb are all plainly audible.
// Deterministic: the same sample rate always gives the same samples.
juce::AudioBuffer<float> makeDemoClip (double sampleRate);
