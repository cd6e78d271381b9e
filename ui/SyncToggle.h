#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The switch beside a control whose rate or time can follow the tempo. It
// draws nothing itself: the editor composes its artwork with the controls'.
// A click moves the switch parameter as one gesture, and `onSwitch` hears
// every change of the parameter (a click, the host, a restored state) on the
// message thread.
class SyncToggle final : public juce::Button
{
public:
    SyncToggle (juce::RangedAudioParameter& switchParameter, std::function<void (bool)> onSwitch);

    // What `onSwitch` heard last: the artwork follows the control it switches,
    // not the button, whose own attachment may hear of a change later.
    bool isOn() const noexcept { return on; }

private:
    void paintButton (juce::Graphics&, bool, bool) override {}

    bool on;
    juce::ButtonParameterAttachment buttonAttachment;
    juce::ParameterAttachment follower;
};
