#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The ring around the control that has the keyboard focus, over the whole
// window and blind to the mouse: a soft glow and a line in the editor's blue,
// round for a knob or the dial, both of a width that follows the window's scale.
class FocusMark final : public juce::Component,
                        private juce::FocusChangeListener
{
public:
    static constexpr juce::uint32 lineColour = 0xff4ab0f0;

    FocusMark();
    ~FocusMark() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the ring goes, in this component's pixels; empty while no control in the window has the focus.
    juce::Rectangle<float> ringBounds() const;
    const juce::Component* getMarked() const noexcept { return marked.getComponent(); }

private:
    void globalFocusChanged (juce::Component* focused) override;
    float lineWidth() const;
    void repaintRing();

    juce::Component::SafePointer<juce::Component> marked;
};
