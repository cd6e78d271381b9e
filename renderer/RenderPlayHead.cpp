#include "RenderPlayHead.h"

#include <cmath>

// Counted from the first sample rather than summed block by block, so that a
// long render's position is as exact at its end as at its start.
juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const double seconds = (double) samplesPlayed / sampleRate;
    const double quarters = seconds * beatsPerMinute / 60.0;
    const auto bars = std::floor (quarters / beatsPerBar);

    PositionInfo position;
    position.setIsPlaying (true);
    position.setBpm (beatsPerMinute);
    position.setTimeSignature (TimeSignature { beatsPerBar, 4 });
    position.setTimeInSamples (samplesPlayed);
    position.setTimeInSeconds (seconds);
    position.setPpqPosition (quarters);
    position.setPpqPositionOfLastBarStart (bars * beatsPerBar);
    position.setBarCount ((juce::int64) bars);
    return position;
}
