#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// Where a render ends. After the input comes its tail: by default until the
// output has stayed below -90 dBFS for half a second and the effect itself has
// gone quiet (a resonator can ring on while its swell silences the output),
// for at most 60 s, the last 2 s faded out if it still sounds then (a drone
// never stops); or, asked for, an exact length with no fade, which comparisons
// with hosts rely on, judged on as much of the quiet half second as it has.
class RenderEnding
{
public:
    static constexpr double maximumTailSeconds = 60.0, fadeSeconds = 2.0, quietSeconds = 0.5;
    static constexpr float quietLevel = 3.1622776e-5f;   // -90 dBFS

    enum class Outcome { diedAway, fadedAtLimit, exactLengthWhileSounding, exactLength };

    RenderEnding (juce::int64 inputLength, double sampleRate, std::optional<double> exactTailSeconds);

    // The most frames the render can have.
    juce::int64 getLimit() const noexcept { return limit; }

    // Takes the processed block that starts at frame start, and whether the
    // effect had gone quiet by its end: fades what falls in the fade and
    // returns how many of its frames belong to the render.
    int take (juce::AudioBuffer<float>& block, juce::int64 start, bool effectQuiet);

    bool isFinished() const noexcept { return finished; }
    Outcome getOutcome() const noexcept;

private:
    juce::int64 inputLength, limit, fadeStart, quietFramesNeeded;
    bool automatic;
    juce::int64 quietFrames = 0;
    bool effectWasQuiet = false, finished = false;
};
