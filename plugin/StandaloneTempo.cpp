/*
 * Holds one clamped tempo, read from the settings at start, written by the setter and read by the
 * audio thread through an atomic.
 */
#include "StandaloneTempo.h"

#include "plugin/SongFollower.h"

namespace
{
constexpr const char* tempoKey = "tempo";
}

StandaloneTempo::StandaloneTempo (juce::PropertySet& settingsToUse)
    : settings (settingsToUse),
      tempo (juce::jlimit (slowest, fastest, settings.getDoubleValue (tempoKey, SongFollower::defaultBeatsPerMinute)))
{
}

void StandaloneTempo::setBeatsPerMinute (double newTempo)
{
    // Limited once for both uses: 1200 is heard and saved as 999.
    const auto limited = juce::jlimit (slowest, fastest, newTempo);
    tempo.store (limited, std::memory_order_relaxed);
    settings.setValue (tempoKey, limited);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTempo::getPosition() const
{
    PositionInfo position;
    position.setBpm (beatsPerMinute());
    position.setTimeSignature (TimeSignature { 4, 4 });
    // With no quarter position either, SongFollower takes only the tempo from this.
    position.setIsPlaying (false);
    return position;
}
