/*
 * Defines pairs of string constants, the ID of a parameter and the name shown for it. The
 * processor uses the IDs to register its listeners, to find raw values in the parameter tree and
 * to look up glide times in kParameterTable. That table spells the same IDs as plain text and the
 * compiler does not compare the two, so an ID changed here must change there as well. Being
 * inline, each string is one object shared by the whole program.
 */
#pragma once

#include <juce_core/juce_core.h>

// The twenty parameter IDs are the program's shared vocabulary: the host state,
// the preset files and the MIDI-learn mappings all store values under them.
inline const juce::String onID { "on" },                       onName { "On" };
inline const juce::String inputID { "input" },                 inputName { "Input" };
inline const juce::String mixID { "mix" },                     mixName { "Mix" };
inline const juce::String outputID { "output" },               outputName { "Output" };
inline const juce::String wavesModeID { "wavesMode" },         wavesModeName { "Waves Mode" };
inline const juce::String wavesRateID { "wavesRate" },         wavesRateName { "Waves Rate" };
inline const juce::String wavesDepthID { "wavesDepth" },       wavesDepthName { "Waves Depth" };
inline const juce::String wavesFeedbackID { "wavesFeedback" }, wavesFeedbackName { "Waves Feedback" };
inline const juce::String wavesSpreadID { "wavesSpread" },     wavesSpreadName { "Waves Spread" };
inline const juce::String depthID { "depth" },                 depthName { "Depth" };
inline const juce::String resonanceID { "resonance" },         resonanceName { "Resonance" };
inline const juce::String slopeID { "slope" },                 slopeName { "Slope" };
inline const juce::String lfoShapeID { "lfoShape" },           lfoShapeName { "LFO Shape" };
inline const juce::String lfoRateID { "lfoRate" },             lfoRateName { "LFO Rate" };
inline const juce::String lfoDepthID { "lfoDepth" },           lfoDepthName { "LFO Depth" };
// Here ID and name differ: stored values follow the ID, so the wording of the name can change
// alone.
inline const juce::String spaceModeID { "spaceMode" },         spaceModeName { "Reverb Mode" };
inline const juce::String preDelayID { "preDelay" },           preDelayName { "Pre-Delay" };
inline const juce::String dampID { "damp" },                   dampName { "Damp" };
inline const juce::String toneID { "tone" },                   toneName { "Tone" };
inline const juce::String wetID { "wet" },                     wetName { "Wet" };
