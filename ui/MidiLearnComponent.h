#pragma once

#include "presets/MidiLearnManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The dimmed layer over the window while MIDI learn runs: a panel that asks for a
// controller, then for a click on a control, then confirms the new mapping.
class MidiLearnOverlay : public juce::Component
{
public:
    using ParamIdAt = std::function<juce::String (juce::Point<int>)>;
    using DisplayNameFor = std::function<juce::String (const juce::String&)>;

    MidiLearnOverlay (MidiLearnManager& managerToUse, ParamIdAt paramIdAtToUse, DisplayNameFor displayNameForToUse);
    ~MidiLearnOverlay() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // OK in the confirmation step, Cancel while waiting.
    void updateButtonVisibility();
    juce::String getMessage() const;
    juce::Rectangle<int> getPanelBounds() const;

    juce::Font font { 18.0f, juce::Font::plain };
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

private:
    MidiLearnManager& manager;
    ParamIdAt paramIdAt;
    DisplayNameFor displayNameFor;
};
