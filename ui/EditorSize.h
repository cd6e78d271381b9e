#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class QMMorvekUnderwaterEffectAudioProcessor;

// The size an instance's editor opens at. Once the user resizes the editor its
// size goes into the instance's state ("editorSize", as "1400x787"), and
// beside the user's presets as the size new instances take. A state restored
// without one is that of an editor never resized, which opens at the first size.
// Message thread.
class EditorSize
{
public:
    static constexpr int firstWidth = 1152, firstHeight = 647;

    explicit EditorSize (QMMorvekUnderwaterEffectAudioProcessor& processor);
    ~EditorSize();

    // The state's size; for an instance never restored that has none, the last
    // size chosen, which its state then keeps.
    juce::Point<int> toShow();

    // The user's size, kept in the state at once and for new instances once it
    // has stayed for a tick of `keepLastChosen`.
    void chosenByUser (juce::Point<int> size);
    void keepLastChosen();

    juce::File lastChosenFile() const;
    // A size within the editor's limits and of its shape, read from text.
    static std::optional<juce::Point<int>> parse (const juce::String& text);
    static juce::String format (juce::Point<int> size);

private:
    void storeInState (juce::Point<int> size);

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    std::optional<juce::Point<int>> unwritten, seenLastTick;
};
