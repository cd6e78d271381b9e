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

    // A size the showing window took, other than one `toShow` gave it: the
    // user's, but for a pixel or two a host rounds off the size the editor took.
    // The user's size is kept in the state at once and for new instances once
    // it has stayed for a tick of `keepLastChosen`.
    void resizedWhileShowing (juce::Point<int> size);
    void keepLastChosen();

    juce::File lastChosenFile() const;
    // A size within the editor's limits and of its shape, read from text.
    static std::optional<juce::Point<int>> parse (const juce::String& text);
    static juce::String format (juce::Point<int> size);

private:
    juce::Point<int> sizeTheStateAsks();
    void storeInState (juce::Point<int> size);

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    juce::Point<int> takenOfItsOwn { firstWidth, firstHeight };
    bool chosenByUser = false;
    std::optional<juce::Point<int>> unwritten, seenLastTick;
};
