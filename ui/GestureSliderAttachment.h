#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Binds a slider to its parameter in both directions, as the framework's
// attachment does, with its range, texts and double-click value, but a
// change gesture begins with the first change the slider makes while it is
// touched, not with the touch: a click that moves nothing tells the host
// nothing, so a double-click to the default (two clicks, then the return) is
// one gesture, and a drag is one as before.
class GestureSliderAttachment final : private juce::Slider::Listener
{
public:
    GestureSliderAttachment (juce::RangedAudioParameter& parameterToAttach, juce::Slider& sliderToAttach);
    // A gesture still open (the control switched away under the hand) ends here.
    ~GestureSliderAttachment() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void showValue (float value);

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    juce::ParameterAttachment attachment;
    int touches = 0;          // drag notifications open on the slider
    bool inGesture = false;   // begun by a change during them
    bool showingParameter = false;

    JUCE_DECLARE_NON_COPYABLE (GestureSliderAttachment)
};
