#pragma once

#include "ControlTable.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What the body image prints, which also tells its colour; a switch's caption
// is printed on the switch, in the colours of its state.
enum class PrintedInk { brand, subtitle, maker, sectionTitle, paleTitle, darkTitle, dialTitle, switchCaption };

// One line of text printed into the body image, on the design canvas: the
// artwork generator draws it from here and the editor's tests measure it.
struct PrintedText
{
    juce::String text;
    juce::Rectangle<float> area;
    float height;   // the font's height in design units
    juce::Justification justification;
    float tracking;   // extra kerning, as a share of the height
    PrintedInk ink;

    juce::Font font() const;
};

// The brand, the two section titles and each control's title.
const std::vector<PrintedText>& getPrintedTexts();

// A switch is a pill with a lamp in its rounded left end and its caption
// right of the lamp, laid out in whatever units its bounds are given in.
juce::Rectangle<float> switchLamp (juce::Rectangle<float> bounds);
PrintedText switchCaption (const juce::String& text, juce::Rectangle<float> bounds, float height, float tracking);
// A switch of its own prints its caption as large as the controls' titles.
PrintedText captionOf (const juce::String& text, juce::Rectangle<float> bounds);

// The typeface of every text the editor shows but the preset bar's.
juce::Font dmSans (float height);
