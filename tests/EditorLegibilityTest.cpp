// The editor as it shows on screen at its first size (under Xvfb in the test
// run): every title the body image prints, every value the window writes and
// the On switch's caption, measured in the picture where its capitals and
// digits stand.
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"
#include "ui/PrintedTexts.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"
#include "Contrast.h"
#include "TemporaryHome.h"
#include "TestArtefacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int smallestCapHeight = 8;
constexpr double smallestContrast = 4.5;

// One text as it lies in the picture: the columns of each of its capitals and
// digits, and the box its line takes.
struct ShownText
{
    juce::String what;
    juce::Rectangle<int> line;
    std::vector<juce::Range<int>> capitalColumns;
};

bool isCapitalOrDigit (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit (c) || (juce::CharacterFunctions::isLetter (c) && juce::CharacterFunctions::isUpperCase (c));
}

// Glyphs laid out in some units, taken to the picture's pixels by `scale`.
ShownText shownText (const juce::String& what, juce::GlyphArrangement& glyphs, float scale)
{
    ShownText shown { what, glyphs.getBoundingBox (0, -1, true).transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer(), {} };
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (const auto& glyph = glyphs.getGlyph (i); isCapitalOrDigit (glyph.getCharacter()))
        {
            const auto box = glyph.getBounds();
            shown.capitalColumns.push_back ({ (int) std::floor (box.getX() * scale), (int) std::ceil (box.getRight() * scale) });
        }
    return shown;
}

ShownText printed (const PrintedText& text, float scale)
{
    juce::GlyphArrangement glyphs;
    const auto& area = text.area;
    glyphs.addCurtailedLineOfText (text.font(), text.text, 0.0f, 0.0f, area.getWidth(), false);   // as Graphics::drawText
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), text.justification);
    return shownText (text.text, glyphs, scale);
}

// A label's text where the look-and-feel draws it, in the editor's pixels.
ShownText written (const juce::String& what, const juce::Label& label, const juce::Component& editor)
{
    const auto area = editor.getLocalArea (&label, label.getBorderSize().subtractedFrom (label.getLocalBounds()));
    const auto font = label.getFont();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, label.getText(), (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(),
                          label.getJustificationType(), juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    return shownText (what + " \"" + label.getText() + "\"", glyphs, 1.0f);
}

juce::Colour medianColour (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<juce::uint8> channels[3];
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            channels[0].push_back (pixel.getRed());
            channels[1].push_back (pixel.getGreen());
            channels[2].push_back (pixel.getBlue());
        }
    juce::uint8 median[3] {};
    for (int c = 0; c < 3; ++c)
    {
        auto& values = channels[c];
        std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
        median[c] = values[values.size() / 2];
    }
    return juce::Colour (median[0], median[1], median[2]);
}

int difference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

struct Measure
{
    int capHeight;     // the fewest rows any capital or digit inks at half its strength
    double contrast;   // of the strongest ink with the background
};

// The background is what most of the line's box shows; a pixel is ink when it
// stands at least a third as far from it as the text's strongest ink does.
Measure measure (const juce::Image& picture, const ShownText& text)
{
    const auto line = text.line.expanded (0, 3).getIntersection (picture.getBounds());
    const auto background = medianColour (picture, line);
    int strongest = 0;
    Measure result { std::numeric_limits<int>::max(), 0.0 };
    for (const auto& columns : text.capitalColumns)
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = columns.getStart(); x < columns.getEnd(); ++x)
                if (const int d = difference (picture.getPixelAt (x, y), background); d > strongest)
                {
                    strongest = d;
                    result.contrast = contrastRatio (picture.getPixelAt (x, y), background);
                }
    for (const auto& columns : text.capitalColumns)
    {
        int top = -1, bottom = -1;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = columns.getStart(); x < columns.getEnd(); ++x)
                if (strongest > 0 && 3 * difference (picture.getPixelAt (x, y), background) >= strongest)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        result.capHeight = std::min (result.capHeight, top < 0 ? 0 : bottom - top + 1);
    }
    return result;
}

const juce::Label* labelInside (juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

TEST (EditorLegibilityTest, EveryTitleAndValueIsTallEnoughAndStandsClearOfTheOthers)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    TemporaryHome home;
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.presets.loadFactoryPreset (0);
    auto editor = std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> (
        dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->getLibrary().body().isValid()) << "no images beside the test program";
    installLenientXErrorHandler();
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    for (int waited = 0; editor->getPeer() == nullptr && waited < 10000; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    ASSERT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (1152, 647));
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());

    std::vector<ShownText> titles, values;
    for (const auto& text : getPrintedTexts())
        titles.push_back (printed (text, (float) editor->getWidth() / designWidth));
    for (int i = 0; i < numControls; ++i)
        values.push_back (written (getSliderSpecs()[(size_t) i].name, editor->getValueLabel (i), *editor));
    auto& presetBox = editor->getTaskbar().getPresetBox();
    const auto* presetName = labelInside (presetBox);
    ASSERT_NE (presetName, nullptr);
    values.push_back (written ("preset name", *presetName, *editor));

    int smallest = std::numeric_limits<int>::max();
    const auto check = [&smallest] (const juce::Image& shown, const ShownText& text) {
        ASSERT_FALSE (text.capitalColumns.empty()) << text.what;
        const auto [capHeight, contrast] = measure (shown, text);
        smallest = std::min (smallest, capHeight);
        EXPECT_GE (capHeight, smallestCapHeight) << text.what;
        EXPECT_GE (contrast, smallestContrast) << text.what;
    };
    for (const auto* group : { &titles, &values })
        for (const auto& text : *group)
            check (picture, text);

    // The On switch prints its caption on itself, in the colours of its state: read on, then off.
    const auto& onSwitch = getOnSwitchSpec();
    std::vector<ShownText> captions { printed (captionOf (onSwitch.caption, onSwitch.bounds), (float) editor->getWidth() / designWidth) };
    ASSERT_NE (editor->getOnSwitch(), nullptr);
    for (const float on : { 1.0f, 0.0f })
    {
        processor.apvts.getParameter (onSwitch.parameter.id)->setValueNotifyingHost (on);
        ASSERT_EQ (editor->getOnSwitch()->isOn(), on == 1.0f);
        auto caption = captions.front();
        caption.what << (on == 1.0f ? " (on)" : " (off)");
        check (editor->createComponentSnapshot (editor->getLocalBounds()), caption);
    }
    std::cout << "smallest height of a capital or digit: " << smallest << " px" << std::endl;

    // No two lines of text share a pixel, nor does a title lie under a control.
    std::vector<const ShownText*> every;
    for (const auto* group : { &titles, &values, &captions })
        for (const auto& text : *group)
            every.push_back (&text);
    for (size_t a = 0; a < every.size(); ++a)
        for (size_t b = a + 1; b < every.size(); ++b)
            EXPECT_FALSE (every[a]->line.intersects (every[b]->line)) << every[a]->what << " and " << every[b]->what;
    for (const auto& title : titles)
        for (auto* child : editor->getChildren())
        {
            if (child->isVisible() && child != &editor->getTaskbar())
            {
                EXPECT_FALSE (title.line.intersects (child->getBounds())) << title.what << " and a control at " << child->getBounds().toString();
            }
        }

    EXPECT_TRUE (keepPicture (picture, "editor-legibility-1152x647.png"));
    editor->removeFromDesktop();
}
} // namespace

