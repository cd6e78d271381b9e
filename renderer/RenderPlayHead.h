#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The song a render plays: its transport rolling from the first bar (quarter
// note 0 at the first sample) at one tempo in 4/4, as a host plays a project
// from its start, so that what follows the tempo sounds as it would there.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double beatsPerMinuteToPlay, double sampleRateToPlay) noexcept
        : beatsPerMinute (beatsPerMinuteToPlay), sampleRate (sampleRateToPlay) {}

    // Render thread, between blocks.
    void advance (int numSamples) noexcept { samplesPlayed += numSamples; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    static constexpr int beatsPerBar = 4;

    double beatsPerMinute, sampleRate;
    juce::int64 samplesPlayed = 0;
};
