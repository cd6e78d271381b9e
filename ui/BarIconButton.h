#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button of the preset bar that draws its own mark, which the body image
// does not have: the letter of the sound playing, a copy of it, or a lock,
// lit while the button is on.
class BarIconButton final : public juce::Button
{
public:
    enum class Icon { soundLetter, copy, lock };

    explicit BarIconButton (Icon iconToDraw);

    // The letter the sound button shows, and the one the copy button copies to.
    void setLetters (const juce::String& playing, const juce::String& other);

private:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    void paintLetter (juce::Graphics&, juce::Rectangle<float> area, juce::Colour ink, const juce::String& letter, float height) const;
    void paintCopy (juce::Graphics&, juce::Rectangle<float> area, juce::Colour ink) const;
    void paintLock (juce::Graphics&, juce::Rectangle<float> area, juce::Colour ink) const;

    const Icon icon;
    juce::String playingLetter { "A" }, otherLetter { "B" };
};
