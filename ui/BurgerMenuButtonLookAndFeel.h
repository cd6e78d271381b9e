#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar's menu button: invisible itself (the body image draws its mark);
// its popup menu is in the editor's colours, deep water with light text, scaled to the window.
class BurgerMenuButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ~BurgerMenuButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override { paintMenuBackground (g, width, height); }
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool, bool isHighlighted,
                            bool isTicked, bool, const juce::String& text, const juce::String&, const juce::Drawable*,
                            const juce::Colour*) override
    {
        paintMenuItem (g, area, isSeparator, isHighlighted, isTicked, text, ratio);
    }
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& text) override
    {
        paintMenuSectionHeader (g, area, text, ratio);
    }

    // The bar's menus share one look: also used by the dropdown's list.
    static void paintMenuBackground (juce::Graphics& g, int width, int height);
    static void paintMenuItem (juce::Graphics& g, juce::Rectangle<int> area, bool isSeparator, bool isHighlighted,
                               bool isTicked, const juce::String& text, float ratio);
    // The heading in the menus' light blue, apart from the items it heads.
    static void paintMenuSectionHeader (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float ratio);

    // The editor's colours, which the bar's menus and its dropdown share.
    static constexpr juce::uint32 menuBackground = 0xff06233a, menuBorder = 0xff38c6e8, lightText = 0xffe6e9ef,
                                  accent = 0xff38c6e8, headingText = 0xff8fe3f6;

    float ratio = 1.0f;
};
