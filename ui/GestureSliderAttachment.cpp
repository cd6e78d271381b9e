/*
 * Passes values both ways between a slider and a parameter, and tells the host of a gesture only
 * once a value moves. Parameter changes arrive in showValue(), whose flag stops
 * sliderValueChanged() from sending them back. Changes made on the slider go out through
 * sliderValueChanged(), while the two drag callbacks count the touches that decide when an open
 * gesture ends.
 */
#include "GestureSliderAttachment.h"

GestureSliderAttachment::GestureSliderAttachment (juce::RangedAudioParameter& parameterToAttach, juce::Slider& sliderToAttach)
    : parameter (parameterToAttach), slider (sliderToAttach), attachment (parameter, [this] (float value) { showValue (value); })
{
    // The slider keeps these after the attachment goes: they hold the parameter, which outlives both.
    slider.valueFromTextFunction = [&p = parameter] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p = parameter] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The parameter's own mapping, so that the slider's travel is the host's.
    const auto range = parameter.getNormalisableRange();
    // The three functions ignore the limits they are handed and use their own copy of the
    // parameter's range.
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [range] (double, double, double proportion) { return (double) range.convertFrom0to1 ((float) proportion); },
        [range] (double, double, double value) { return (double) range.convertTo0to1 ((float) value); },
        [range] (double, double, double value) { return (double) range.snapToLegalValue ((float) value); }
    };
    // Giving functions leaves these at their defaults, so they are copied by hand; KeyboardSlider
    // reads the interval through getInterval().
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    attachment.sendInitialUpdate();
    slider.valueChanged();
    // Added last, so that setting the first value calls none of the callbacks here.
    slider.addListener (this);
}

GestureSliderAttachment::~GestureSliderAttachment()
{
    slider.removeListener (this);
    if (inGesture)
        attachment.endGesture();
}

void GestureSliderAttachment::showValue (float value)
{
    // The synchronous notification reaches sliderValueChanged() before setValue() returns, while
    // the flag is still up.
    const juce::ScopedValueSetter<bool> fromParameter (showingParameter, true);
    slider.setValue (value, juce::sendNotificationSync);
}

void GestureSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (showingParameter)
        return;
    const float value = (float) slider.getValue();
    if (touches > 0 && ! inGesture && parameter.getValue() != parameter.convertTo0to1 (value))
    {
        attachment.beginGesture();
        inGesture = true;
    }
    attachment.setValueAsPartOfGesture (value);
}

void GestureSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ++touches;
}

void GestureSliderAttachment::sliderDragEnded (juce::Slider*)
{
    // Held at zero, so that an end without a start cannot upset the count for the next touch.
    touches = juce::jmax (0, touches - 1);
    if (touches == 0 && inGesture)
    {
        inGesture = false;
        attachment.endGesture();
    }
}
