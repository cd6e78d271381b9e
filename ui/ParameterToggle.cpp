/*
 * Ties a button to a parameter: one attachment carries clicks to it, the other brings its changes
 * back to `on` and the callback.
 */
#include "ParameterToggle.h"

// `on` is read here because the follower calls back only on later changes.
ParameterToggle::ParameterToggle (juce::RangedAudioParameter& switchParameter, const juce::String& description,
                                  std::function<void (bool)> onSwitch)
    : juce::Button (switchParameter.getName (64)),
      on (switchParameter.getValue() >= 0.5f),
      buttonAttachment (switchParameter, *this),
      follower (switchParameter, [this, switched = std::move (onSwitch)] (float value) {
          on = value >= 0.5f;
          switched (on);
      })
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (switchParameter.getName (64));
    setDescription (description);
}

bool ParameterToggle::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey && leavesReturnToWindow != nullptr && leavesReturnToWindow())
        return false;
    return juce::Button::keyPressed (key);
}
