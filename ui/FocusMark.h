#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The ring around the control of a window that has the keyboard focus, which
// the window draws over its children: a soft glow and a line in the editor's
// blue, round for a knob or the dial, of a width that follows the window's scale.
class FocusMark final : private juce::FocusChangeListener
{
public:
    static constexpr juce::uint32 lineColour = 0xff4ab0f0;

    explicit FocusMark (juce::Component& windowToMark);
    ~FocusMark() override;

    void paint (juce::Graphics&) const;

    // Where the ring goes, in the window's pixels; empty while no control in the window has the focus.
    juce::Rectangle<float> ringBounds() const;
    const juce::Component* getMarked() const noexcept { return marked.getComponent(); }

private:
    void globalFocusChanged (juce::Component* focused) override;
    float lineWidth() const;
    void repaintRing();

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> marked;
};
