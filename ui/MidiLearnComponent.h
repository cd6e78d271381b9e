#pragma once

#include "presets/MidiLearnManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The dimmed layer over the window while MIDI learn runs: a panel that asks for a
// controller, then for a click on a control, then confirms the new mapping.
// From the keyboard: its button has the focus when it opens, Escape leaves,
// Enter on a control (reached with Tab) picks it, and Enter confirms; the
// focus goes back where it was when the layer closes.
class MidiLearnOverlay : public juce::Component,
                         private juce::KeyListener
{
public:
    using ParamIdAt = std::function<juce::String (juce::Point<int>)>;
    using DisplayNameFor = std::function<juce::String (const juce::String&)>;

    MidiLearnOverlay (MidiLearnManager& managerToUse, ParamIdAt paramIdAtToUse, DisplayNameFor displayNameForToUse);
    ~MidiLearnOverlay() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    // OK in the confirmation step, Cancel while waiting.
    void updateButtonVisibility();
    juce::String getMessage() const;
    juce::Rectangle<int> getPanelBounds() const;

    juce::Font font { 18.0f, juce::Font::plain };
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

private:
    // Keys the window's controls leave unused reach the layer through the window.
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    bool pickFocusedControl();

    MidiLearnManager& manager;
    ParamIdAt paramIdAt;
    DisplayNameFor displayNameFor;
    juce::Component::SafePointer<juce::Component> window, focusedBefore;
};
