/*
 * Copies the sixteen settings of one engine into the named atomics of the other, so that both can
 * render the same sound.
 */
#pragma once

#include "ReferenceMorvekUnderwaterEffect.h"
#include "dsp/MorvekUnderwaterEffect.h"

namespace reference
{
// The first engine kept its settings as named members; they take the engine's own.
inline void copySettings (const ::MorvekUnderwaterEffect& from, MorvekUnderwaterEffect& to)
{
    const auto& s = from.settings;
    // The four selectors (waves mode, slope, LFO shape, space mode) are read as integers through
    // choice(), the rest through get(). Each line is a separate atomic store, so a block processed
    // during the copy could see a mixture of old and new values.
    to.wavesMode = s.choice (EngineSetting::wavesMode);
    to.wavesRate = s.get (EngineSetting::wavesRate);
    to.wavesDepth = s.get (EngineSetting::wavesDepth);
    to.wavesFeedback = s.get (EngineSetting::wavesFeedback);
    to.wavesSpread = s.get (EngineSetting::wavesSpread);
    to.cutoffHz = s.get (EngineSetting::cutoffHz);
    to.resonance = s.get (EngineSetting::resonance);
    to.slope = s.choice (EngineSetting::slope);
    to.lfoShape = s.choice (EngineSetting::lfoShape);
    to.lfoRate = s.get (EngineSetting::lfoRate);
    to.lfoDepth = s.get (EngineSetting::lfoDepth);
    to.spaceMode = s.choice (EngineSetting::spaceMode);
    to.preDelayMs = s.get (EngineSetting::preDelayMs);
    to.damp = s.get (EngineSetting::damp);
    to.tone = s.get (EngineSetting::tone);
    to.wet = s.get (EngineSetting::wet);
}
} // namespace reference
