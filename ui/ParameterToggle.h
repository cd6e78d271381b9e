#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// A switch for an on/off parameter: the sync switch beside a control whose
// rate or time can follow the tempo, and the effect's On switch. It draws
// nothing itself: the editor composes its artwork with the controls'. A
// click, or Enter while it has the focus, moves the parameter as one gesture,
// and `onSwitch` hears every change of the parameter (a click, the host, a
// restored state) on the message thread.
class ParameterToggle final : public juce::Button
{
public:
    ParameterToggle (juce::RangedAudioParameter& switchParameter, const juce::String& description, std::function<void (bool)> onSwitch);

    // What `onSwitch` heard last: the artwork follows the parameter, not the
    // button, whose own attachment may hear of a change later.
    bool isOn() const noexcept { return on; }

    bool keyPressed (const juce::KeyPress&) override;
    // True while Enter is the window's and not the switch's (MIDI learn picks the switch with it).
    std::function<bool()> leavesReturnToWindow;

private:
    void paintButton (juce::Graphics&, bool, bool) override {}

    bool on;
    juce::ButtonParameterAttachment buttonAttachment;
    juce::ParameterAttachment follower;
};
