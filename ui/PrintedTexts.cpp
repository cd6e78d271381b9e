/*
 * Works out the wording, place, size and ink of the texts printed on the body, and the geometry of
 * the switches. The printed list is put together once from fixed headings and the control table,
 * each control's title going through titleOf. Lamp and caption of a switch both start from
 * partsOf, so they agree on the pill they share. Fonts come from dmSans, with the tracking added
 * by PrintedText::font.
 */
#include "PrintedTexts.h"

#include <BinaryData.h>

juce::Font dmSans (float height)
{
    // Made from the embedded font data on the first call and shared by later ones; only the height
    // differs from call to call.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::DMSansRegular_ttf, BinaryData::DMSansRegular_ttfSize);
    return juce::Font (typeface).withHeight (height);
}

juce::Font PrintedText::font() const
{
    return dmSans (height).withExtraKerningFactor (tracking);
}

namespace
{
// A slider's title sits at the left end of its value's row, a knob's above it,
// and the dial's heads the middle section.
PrintedText titleOf (const SliderSpec& spec)
{
    const auto& bounds = spec.bounds;
    switch (spec.kind)
    {
        case ControlKind::dial:
            // The title's area ends 12 units above the dial, as it starts 50 above and is 38 high.
            return { spec.title, { bounds.getX(), bounds.getY() - 50.0f, bounds.getWidth(), 38.0f }, 28.0f,
                     juce::Justification::centred, 0.35f, PrintedInk::dialTitle };
        case ControlKind::horizontalSlider:
            return { spec.title, { bounds.getX(), spec.labelY, kSliderTitleWidth, kValueRowHeight }, kTextHeight, juce::Justification::centredLeft, 0.12f,
                     spec.panel == Panel::pale ? PrintedInk::paleTitle : PrintedInk::darkTitle };
        case ControlKind::knob:
            break;
    }
    // Reached for knobs only. The area is 40 units wider than the knob on either side, so a title
    // longer than the knob is wide still sits centred over it.
    return { spec.title, { bounds.getX() - 40.0f, bounds.getY() - 32.0f, bounds.getWidth() + 80.0f, kValueRowHeight }, kTextHeight,
             juce::Justification::centred, 0.12f, spec.panel == Panel::pale ? PrintedInk::paleTitle : PrintedInk::darkTitle };
}
} // namespace

const std::vector<PrintedText>& getPrintedTexts()
{
    // Built on the first call and never changed afterwards, so the returned reference stays good
    // for the life of the program.
    static const auto texts = [] {
        std::vector<PrintedText> list {
            { "MORVEK", { 170.0f, 100.0f, 400.0f, 50.0f }, 46.0f, juce::Justification::centredLeft, 0.2f, PrintedInk::brand },
            { "UNDERWATER EFFECTS", { 172.0f, 150.0f, 480.0f, 32.0f }, kTextHeight, juce::Justification::centredLeft, 0.35f, PrintedInk::subtitle },
            { "QM", { 1600.0f, 110.0f, 150.0f, 40.0f }, 28.0f, juce::Justification::centredRight, 0.3f, PrintedInk::maker },
        };
        // A section's title takes the top 50 units of its panel, 24 in from the left edge.
        for (const auto& [title, panel] : { std::pair { "WAVES", kWavesPanel }, std::pair { "SPACE", kSpacePanel } })
            list.push_back ({ title, panel.withHeight (50.0f).withTrimmedLeft (24.0f), 28.0f, juce::Justification::centredLeft, 0.3f,
                              PrintedInk::sectionTitle });
        for (const auto& spec : getSliderSpecs())
            list.push_back (titleOf (spec));
        return list;
    }();
    return texts;
}

namespace
{
struct SwitchParts
{
    juce::Rectangle<float> pill;
    float corner, lamp;   // the radius of the pill's ends, the lamp's diameter
};

SwitchParts partsOf (juce::Rectangle<float> bounds)
{
    const auto pill = bounds.reduced (1.0f);
    // Half the pill's height as radius makes its ends full semicircles.
    return { pill, pill.getHeight() * 0.5f, bounds.getHeight() * 0.3f };
}
} // namespace

juce::Rectangle<float> switchLamp (juce::Rectangle<float> bounds)
{
    const auto [pill, corner, lamp] = partsOf (bounds);
    // The lamp is centred on the middle of the left end's curve. Bounds of 100 by 32 at the origin
    // give a pill from 1, 1 with corner 15 and lamp 9.6, so the lamp starts at 11.2 both ways.
    return { pill.getX() + corner - lamp * 0.5f, pill.getCentreY() - lamp * 0.5f, lamp, lamp };
}

PrintedText switchCaption (const juce::String& text, juce::Rectangle<float> bounds, float height, float tracking)
{
    const auto [pill, corner, lamp] = partsOf (bounds);
    // The caption's area starts exactly where the lamp ends, at 20.8 for the same bounds, and the
    // text is centred in the rest of the pill, not in the whole of it.
    return { text, pill.withTrimmedLeft (corner + lamp * 0.5f), height, juce::Justification::centred, tracking, PrintedInk::switchCaption };
}

PrintedText captionOf (const juce::String& text, juce::Rectangle<float> bounds)
{
    return switchCaption (text, bounds, kTextHeight, 0.12f);
}
