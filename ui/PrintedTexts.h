#pragma once

#include "ControlTable.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What the body image prints, which also tells its colour.
enum class PrintedInk { brand, subtitle, maker, sectionTitle, paleTitle, darkTitle, dialTitle };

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

// The typeface of every text the editor shows but the preset bar's.
juce::Font dmSans (float height);
