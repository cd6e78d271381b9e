// Draws the editor's artwork and writes it as PNG files.
//
// Usage: generate-artwork OUTPUT_FOLDER
//   writes Morvek_Base.png, Morvek_Glow.png and Filmstrips/*.png (the controls'
//   strips, their shadows', and the two frames of the sync switches and of the On switch)
//
// Everything is drawn in design units (the 1920 x 1080 canvas) directly at
// each image's pixel size: the body and the controls at full size, so no
// control is enlarged in the largest window; the shadows coarse at 1/10, as
// their gradients scale smoothly; the glow at half size.
#include "presets/EmbeddedFiles.h"
#include "ui/ControlTable.h"
#include "ui/FilmstripRenderer.h"
#include "ui/PrintedTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
namespace palette
{
// Colours are 0xAARRGGBB. Those starting with ff are opaque, and the drawing code thins them with
// withAlpha where it needs to.
const juce::Colour abyss { 0xff020b16 }, deepWater { 0xff06233a }, shallowWater { 0xff0f5a7a };
const juce::Colour aqua { 0xff38c6e8 }, foam { 0xffc8f4ff }, sand { 0xffdcebee }, ink { 0xff14303f };
// Aqua at 40 % opacity (0x66 of 0xff), for outlines that let the background through.
const juce::Colour panelLine { 0x6638c6e8 };
} // namespace palette

constexpr float controlScale = 1.0f, shadowScale = 0.1f, glowScale = 0.5f;
// Knobs and the dial turn through 270 degrees, from lower left to lower right.
constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi, endAngle = 0.75f * juce::MathConstants<float>::pi;

// ---------------------------------------------------------------- controls

void drawHorizontalSlider (juce::Graphics& g, float w, float h, float p, bool onPalePanel)
{
    // drawSliderShadow repeats this factor and the thumb position below; change them together or
    // the shade drifts away from the thumb.
    const float radius = h * 0.42f;
    // The ends of the thumb centre's travel. They sit a radius and one unit inside the frame, so
    // the thumb is not cut off at p = 0 or p = 1.
    const float left = radius + 1.0f, right = w - radius - 1.0f;
    const float cy = h * 0.5f, x = left + p * (right - left);
    const float trackHeight = juce::jmax (3.0f, h * 0.26f);

    const juce::Rectangle<float> track (left, cy - trackHeight * 0.5f, right - left, trackHeight);
    // The unfilled track is dark on the pale panels and light on the dark water, so it shows on
    // both.
    g.setColour (onPalePanel ? palette::ink.withAlpha (0.25f) : palette::foam.withAlpha (0.18f));
    g.fillRoundedRectangle (track, trackHeight * 0.5f);
    // The gradient spans the whole track rather than the filled part, so a point on the track
    // keeps its colour as the thumb moves past.
    g.setGradientFill (juce::ColourGradient (palette::shallowWater, left, cy, palette::aqua, right, cy, false));
    g.fillRoundedRectangle (track.withWidth (x - left), trackHeight * 0.5f);

    // Drawn after the track so that it covers the end of the fill.
    const juce::Rectangle<float> thumb (x - radius, cy - radius, radius * 2.0f, radius * 2.0f);
    g.setGradientFill (juce::ColourGradient (palette::foam, x, cy - radius, palette::aqua, x, cy + radius, false));
    g.fillEllipse (thumb);
    g.setColour (palette::ink);
    g.drawEllipse (thumb.reduced (0.5f), juce::jmax (1.0f, h * 0.06f));
    g.setColour (palette::deepWater);
    g.fillEllipse (thumb.reduced (radius * 0.62f));
}

// Paints from back to front: the full ring, the arc up to the value, the body, then the pointer.
// Angles run clockwise from twelve o'clock, so p = 0.5 points straight up.
void drawKnob (juce::Graphics& g, float w, float h, float p)
{
    const auto centre = juce::Point<float> (w * 0.5f, h * 0.5f);
    // The margin of 2 units keeps the edge smooth inside the frame. The ring's stroke reaches 0.96
    // of this radius: 0.9 plus half its width of 0.12.
    const float radius = juce::jmin (w, h) * 0.5f - 2.0f;
    const float angle = startAngle + p * (endAngle - startAngle);

    juce::Path ring;
    ring.addCentredArc (centre.x, centre.y, radius * 0.9f, radius * 0.9f, 0.0f, startAngle, endAngle, true);
    g.setColour (palette::foam.withAlpha (0.15f));
    g.strokePath (ring, juce::PathStrokeType (radius * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius * 0.9f, radius * 0.9f, 0.0f, startAngle, angle, true);
    g.setColour (palette::aqua);
    g.strokePath (value, juce::PathStrokeType (radius * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float body = radius * 0.7f;
    g.setGradientFill (juce::ColourGradient (palette::shallowWater, centre.x, centre.y - body, palette::abyss, centre.x, centre.y + body, false));
    g.fillEllipse (centre.x - body, centre.y - body, body * 2.0f, body * 2.0f);
    g.setColour (palette::panelLine);
    g.drawEllipse (centre.x - body, centre.y - body, body * 2.0f, body * 2.0f, 1.5f);

    // The pointer lies wholly on the body, from 0.35 to 0.82 of its radius, clear of the ring.
    const auto tip = centre.getPointOnCircumference (body * 0.82f, angle);
    const auto base = centre.getPointOnCircumference (body * 0.35f, angle);
    g.setColour (palette::foam);
    g.drawLine ({ base, tip }, radius * 0.08f);
}

// The depth dial: the deeper the setting, the darker the water inside it.
void drawDepthDial (juce::Graphics& g, float w, float h, float p)
{
    const auto centre = juce::Point<float> (w * 0.5f, h * 0.5f);
    const float radius = juce::jmin (w, h) * 0.5f - 4.0f;
    const float angle = startAngle + p * (endAngle - startAngle);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b2f3d), centre.x, centre.y - radius, palette::abyss, centre.x, centre.y + radius, false));
    g.fillEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    g.setColour (palette::aqua.withAlpha (0.55f));
    g.drawEllipse (centre.x - radius + 2.0f, centre.y - radius + 2.0f, radius * 2.0f - 4.0f, radius * 2.0f - 4.0f, 3.0f);

    // Twenty-one ticks, 13.5 degrees apart, with both ends marked. Each fifth one is longer,
    // thicker and brighter, which marks the quarters of the range.
    for (int tick = 0; tick <= 20; ++tick)
    {
        const float a = startAngle + (float) tick / 20.0f * (endAngle - startAngle);
        const bool major = tick % 5 == 0;
        const auto outer = centre.getPointOnCircumference (radius * 0.9f, a);
        const auto inner = centre.getPointOnCircumference (radius * (major ? 0.78f : 0.84f), a);
        g.setColour (palette::foam.withAlpha (major ? 0.8f : 0.4f));
        g.drawLine ({ inner, outer }, major ? 4.0f : 2.0f);
    }

    const float water = radius * 0.68f;
    // Both ends of the water's gradient darken with p: at 0 it runs from aqua to shallowWater, at
    // 1 from shallowWater to abyss.
    const auto surface = palette::aqua.interpolatedWith (palette::shallowWater, p);
    const auto floor = palette::shallowWater.interpolatedWith (palette::abyss, p);
    g.setGradientFill (juce::ColourGradient (surface, centre.x, centre.y - water, floor, centre.x, centre.y + water, false));
    g.fillEllipse (centre.x - water, centre.y - water, water * 2.0f, water * 2.0f);

    // Fewer bubbles rise the deeper the sound sits.
    juce::Random bubbles (7);
    // Falls from 14 at p = 0 through 7 at the middle to none at p = 1.
    const int count = (int) std::round (14.0f * (1.0f - p));
    // The generator starts from the same seed in each frame and is read in the same order, so a
    // bubble keeps its place and size from frame to frame. As p grows the highest-numbered bubbles
    // vanish first and the others do not jump.
    for (int b = 0; b < 14; ++b)
    {
        const float bx = centre.x + (bubbles.nextFloat() - 0.5f) * water * 1.1f;
        // The offset of 0.3 rather than 0.5 places more of the bubbles below the centre: from 0.33
        // of the water's radius above it to 0.77 below.
        const float by = centre.y + (bubbles.nextFloat() - 0.3f) * water * 1.1f;
        const float size = 4.0f + bubbles.nextFloat() * 10.0f;
        if (b < count)
        {
            g.setColour (palette::foam.withAlpha (0.5f));
            g.drawEllipse (bx - size * 0.5f, by - size * 0.5f, size, size, 1.5f);
        }
    }

    // Drawn over the water and bubbles. The hub follows and hides the line's inner end; its sizes
    // are fixed design units and do not follow the dial's radius.
    const auto tip = centre.getPointOnCircumference (radius * 0.8f, angle);
    g.setColour (palette::foam);
    g.drawLine ({ centre, tip }, 6.0f);
    g.setColour (palette::aqua);
    g.fillEllipse (centre.x - 16.0f, centre.y - 16.0f, 32.0f, 32.0f);
    g.setColour (palette::abyss);
    g.fillEllipse (centre.x - 7.0f, centre.y - 7.0f, 14.0f, 14.0f);
}

// A switch: a pill with a lamp and its caption, dim while off, lit in the
// water's colour while on, in the ink of the panel it sits on.
void drawSwitch (juce::Graphics& g, juce::Rectangle<float> bounds, const PrintedText& caption, bool on, bool onPalePanel)
{
    const auto pill = bounds.reduced (1.0f);
    const float corner = pill.getHeight() * 0.5f;
    const auto ink = onPalePanel ? palette::ink : palette::foam;
    if (on)
    {
        // Light enough at its foot for the dark caption to stand out of it.
        const auto foot = palette::aqua.interpolatedWith (palette::shallowWater, 0.35f);
        g.setGradientFill (juce::ColourGradient (palette::aqua, 0.0f, pill.getY(), foot, 0.0f, pill.getBottom(), false));
        g.fillRoundedRectangle (pill, corner);
    }
    g.setColour (on ? palette::ink : ink.withAlpha (0.55f));
    g.drawRoundedRectangle (pill, corner, 1.5f);

    g.setColour (on ? palette::foam : ink.withAlpha (0.3f));
    g.fillEllipse (switchLamp (bounds));
    g.setColour (on ? palette::abyss : ink.withAlpha (0.7f));
    g.setFont (caption.font());
    g.drawText (caption.text, caption.area, caption.justification, false);
}

// A sync switch reads "SYNC", small beside its control.
void drawSyncToggle (juce::Graphics& g, float w, float h, bool on, bool onPalePanel)
{
    const juce::Rectangle<float> bounds (w, h);
    drawSwitch (g, bounds, switchCaption ("SYNC", bounds, h * 0.55f, 0.1f), on, onPalePanel);
}

// A soft pool of shade just below and right of a slider's thumb, as light from
// the upper left would cast it: darkest under the thumb, fading to nothing well
// inside the shadow's image, narrowing at the ends so it never passes the track.
void drawSliderShadow (juce::Graphics& g, juce::Rectangle<float> slider, float p)
{
    // The radius and thumb position follow drawHorizontalSlider, moved to where the slider lies
    // inside the shadow's image.
    const float radius = slider.getHeight() * 0.42f;
    const float thumbX = slider.getX() + radius + 1.0f + p * (slider.getWidth() - 2.0f * radius - 2.0f);
    const float x = thumbX + radius * 0.15f, y = slider.getCentreY() + slider.getHeight() * 0.3f;
    // The half width is cut to the distance from the slider's nearer end. For a slider 20 high the
    // radius is 8.4 and the full half width 20.16; at p = 0 just 10.66 remain, and at p = 1 just
    // 8.14.
    const float across = juce::jmin (radius * 2.4f, x - slider.getX(), slider.getRight() - x);
    const float down = radius * 1.5f;

    // A round gradient squeezed into an ellipse around the thumb's foot.
    juce::Graphics::ScopedSaveState state (g);
    // Scales about the shade's own centre, so it stays put while its half height becomes `down`.
    // Near the ends, where `across` is smaller than `down`, the same factor stretches instead of
    // squeezing.
    g.addTransform (juce::AffineTransform::scale (1.0f, down / across, x, y));
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.3f), x, y, juce::Colours::black.withAlpha (0.0f), x + across, y, true);
    // Less than the 0.15 a straight fade would have halfway, so the shade drops quickly near the
    // thumb and trails off softly.
    shade.addColour (0.5, juce::Colours::black.withAlpha (0.12f));
    g.setGradientFill (shade);
    g.fillEllipse (x - across, y - across, 2.0f * across, 2.0f * across);
}

// ---------------------------------------------------------------- files

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream continues at the end of an existing file, so without this the new image
    // would land behind the old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Frames `first` to `first + cells - 1` of `frames` side by side in one file;
// `draw` paints one frame in design units, given its place from 0 to 1.
template <typename DrawFrame>
bool writeFrames (const juce::File& file, juce::Rectangle<float> design, float scale, int first, int cells, int frames, DrawFrame&& draw)
{
    const int frameWidth = juce::roundToInt (design.getWidth() * scale);
    const int frameHeight = juce::roundToInt (design.getHeight() * scale);
    juce::Image image (juce::Image::ARGB, frameWidth * cells, frameHeight, true);
    {
        juce::Graphics g (image);
        for (int cell = 0; cell < cells; ++cell)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cell * frameWidth, 0, frameWidth, frameHeight);
            g.addTransform (juce::AffineTransform::scale ((float) frameWidth / design.getWidth(), (float) frameHeight / design.getHeight())
                                .translated ((float) (cell * frameWidth), 0.0f));
            draw (g, (float) (first + cell) / (float) (frames - 1));
        }
    }
    return writePng (image, file);
}

// Two frames, off and on, side by side in one file.
template <typename DrawSwitch>
bool writeSwitch (const juce::File& file, juce::Rectangle<float> design, DrawSwitch&& draw)
{
    return writeFrames (file, design.withZeroOrigin(), controlScale, 0, 2, 2, [&] (juce::Graphics& g, float p) { draw (g, p > 0.5f); });
}

// 128 frames in four files of 32 side by side.
template <typename DrawFrame>
bool writeStrip (const juce::File& folder, const juce::String& baseName, juce::Rectangle<float> design, float scale, DrawFrame&& draw)
{
    constexpr int perFile = FilmstripRenderer::framesPerFile;
    for (int quarter = 1; quarter <= FilmstripRenderer::filesPerStrip; ++quarter)
        if (! writeFrames (folder.getChildFile (baseName + juce::String (quarter) + ".png"), design, scale, (quarter - 1) * perFile, perFile,
                           FilmstripRenderer::framesPerStrip, draw))
            return false;
    return true;
}

juce::Colour inkOf (PrintedInk ink)
{
    switch (ink)
    {
        case PrintedInk::brand: return palette::foam;
        case PrintedInk::subtitle: return palette::aqua;
        case PrintedInk::maker: return palette::foam.withAlpha (0.6f);
        case PrintedInk::sectionTitle:
        case PrintedInk::paleTitle: return palette::ink;
        case PrintedInk::darkTitle: return palette::foam.withAlpha (0.8f);
        case PrintedInk::dialTitle: break;
        case PrintedInk::switchCaption: break;   // in the colours of the switch's state, as the switch draws it
    }
    return palette::foam.withAlpha (0.85f);
}

const SliderSpec& dial()
{
    const auto& specs = getSliderSpecs();
    return *std::find_if (specs.begin(), specs.end(), [] (const SliderSpec& spec) { return spec.kind == ControlKind::dial; });
}

juce::Image drawBody()
{
    juce::Image image (juce::Image::ARGB, (int) designWidth, (int) designHeight, true);
    juce::Graphics g (image);

    g.setGradientFill (juce::ColourGradient (palette::shallowWater, 960.0f, 0.0f, palette::abyss, 960.0f, 1080.0f, false));
    g.fillAll();

    // Light falling from the surface.
    for (int ray = 0; ray < 6; ++ray)
    {
        const float top = 180.0f + (float) ray * 300.0f;
        juce::Path shaft;
        shaft.addQuadrilateral (top, 0.0f, top + 90.0f, 0.0f, top + 260.0f - (float) ray * 40.0f, 1080.0f, top + 60.0f - (float) ray * 40.0f, 1080.0f);
        g.setGradientFill (juce::ColourGradient (palette::foam.withAlpha (0.10f), top, 0.0f, palette::foam.withAlpha (0.0f), top, 900.0f, false));
        g.fillPath (shaft);
    }
    juce::Random random (2024);
    for (int bubble = 0; bubble < 70; ++bubble)
    {
        const float size = 3.0f + random.nextFloat() * 14.0f;
        const float x = random.nextFloat() * 1920.0f, y = random.nextFloat() * 1080.0f;
        g.setColour (palette::foam.withAlpha (0.08f + random.nextFloat() * 0.15f));
        g.drawEllipse (x, y, size, size, 1.2f);
    }

    const auto panel = kGlowDesignBounds.reduced (8.0f);
    g.setColour (palette::abyss.withAlpha (0.55f));
    g.fillRoundedRectangle (panel, 30.0f);
    g.setColour (palette::panelLine);
    g.drawRoundedRectangle (panel, 30.0f, 2.0f);

    // The preset bar's marks; its own controls are transparent.
    const auto& bar = kPresetBarDesignBounds;
    g.setColour (palette::abyss.withAlpha (0.8f));
    g.fillRoundedRectangle (bar, 8.0f);
    g.setColour (palette::panelLine);
    g.drawRoundedRectangle (bar, 8.0f, 1.5f);
    g.setColour (palette::foam);
    for (int line = 0; line < 3; ++line)
        g.fillRoundedRectangle (765.0f, 123.0f + (float) line * 7.0f, 14.0f, 2.5f, 1.0f);
    g.drawRoundedRectangle (796.0f, 122.0f, 16.0f, 18.0f, 2.0f, 1.6f);
    g.fillRect (800.0f, 122.0f, 8.0f, 6.0f);
    g.setColour (palette::deepWater);
    g.fillRoundedRectangle (819.0f, 117.0f, 282.0f, 29.0f, 6.0f);
    juce::Path arrow;
    arrow.addTriangle (1086.0f, 128.0f, 1096.0f, 128.0f, 1091.0f, 134.0f);
    g.setColour (palette::aqua);
    g.fillPath (arrow);
    juce::Path previous, next;
    previous.addTriangle (1124.0f, 124.0f, 1124.0f, 139.0f, 1114.0f, 131.5f);
    next.addTriangle (1147.0f, 124.0f, 1147.0f, 139.0f, 1157.0f, 131.5f);
    g.setColour (palette::foam);
    g.fillPath (previous);
    g.fillPath (next);

    // Sections: the waves on the left, the space on the right, the depth in the middle, levels below.
    for (const auto& section : { kWavesPanel, kSpacePanel })
    {
        g.setColour (palette::sand.withAlpha (0.93f));
        g.fillRoundedRectangle (section, 18.0f);
    }
    // The levels, and the On switch on a panel of its own right of them.
    const juce::Rectangle<float> levels { 330.0f, 902.0f, 1260.0f, 98.0f };
    const auto& onSwitch = getOnSwitchSpec().bounds;
    for (const auto& dark : { levels, levels.withX (onSwitch.getX() - 20.0f).withWidth (onSwitch.getWidth() + 40.0f) })
    {
        g.setColour (palette::abyss.withAlpha (0.6f));
        g.fillRoundedRectangle (dark, 18.0f);
        g.setColour (palette::panelLine);
        g.drawRoundedRectangle (dark, 18.0f, 1.5f);
    }

    for (const auto& text : getPrintedTexts())
    {
        g.setColour (inkOf (text.ink));
        g.setFont (text.font());
        g.drawText (text.text, text.area, text.justification, false);
    }
    return image;
}

juce::Image drawGlow()
{
    const int width = juce::roundToInt (kGlowDesignBounds.getWidth() * glowScale);
    const int height = juce::roundToInt (kGlowDesignBounds.getHeight() * glowScale);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (glowScale));

    // Centred on the depth dial (to the whole unit), as if it lit the water around it.
    const auto centre = dial().bounds.getCentre().toInt().toFloat() - kGlowDesignBounds.getPosition();
    const float cx = centre.x, cy = centre.y;
    juce::ColourGradient light (palette::aqua.withAlpha (0.45f), cx, cy, palette::aqua.withAlpha (0.0f), cx + 700.0f, cy, true);
    light.addColour (0.35, palette::aqua.withAlpha (0.18f));
    g.setGradientFill (light);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, kGlowDesignBounds.getWidth(), kGlowDesignBounds.getHeight()));
    g.setColour (palette::foam.withAlpha (0.35f));
    g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, kGlowDesignBounds.getWidth(), kGlowDesignBounds.getHeight()).reduced (8.0f), 30.0f, 4.0f);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: generate-artwork OUTPUT_FOLDER\n");
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1])));
    const auto strips = folder.getChildFile ("Filmstrips");
    if (! strips.createDirectory())
        return 1;

    bool ok = writePng (drawBody(), folder.getChildFile ("Morvek_Base.png"))
           && writePng (drawGlow(), folder.getChildFile ("Morvek_Glow.png"));

    for (const auto& spec : getSliderSpecs())
    {
        if (! ok)
            break;
        const auto size = spec.bounds.withZeroOrigin();
        const float w = size.getWidth(), h = size.getHeight();
        ok = writeStrip (strips, juce::String (spec.name) + "_filmstrip_q", size, controlScale, [&] (juce::Graphics& g, float p) {
            switch (spec.kind)
            {
                case ControlKind::horizontalSlider: drawHorizontalSlider (g, w, h, p, spec.panel == Panel::pale); break;
                case ControlKind::knob: drawKnob (g, w, h, p); break;
                case ControlKind::dial: drawDepthDial (g, w, h, p); break;
            }
        });
        if (ok && spec.hasSyncToggle())
        {
            const auto toggle = spec.syncToggle->withZeroOrigin();
            ok = writeSwitch (strips.getChildFile (FilmstripRenderer::syncToggleFileName (spec.name)), toggle, [&] (juce::Graphics& g, bool on) {
                drawSyncToggle (g, toggle.getWidth(), toggle.getHeight(), on, spec.panel == Panel::pale);
            });
        }
        if (ok && spec.shadow)
        {
            const auto& shadow = *spec.shadow;
            const auto slider = spec.bounds.translated (-shadow.getX(), -shadow.getY());
            ok = writeStrip (strips, juce::String (spec.name) + "_shadow_filmstrip_q", shadow.withZeroOrigin(), shadowScale,
                             [&] (juce::Graphics& g, float p) { drawSliderShadow (g, slider, p); });
        }
    }
    const auto& onSwitch = getOnSwitchSpec();
    const auto local = onSwitch.bounds.withZeroOrigin();
    ok = ok && writeSwitch (strips.getChildFile (FilmstripRenderer::switchFileName (onSwitch.name)), local, [&] (juce::Graphics& g, bool on) {
        drawSwitch (g, local, captionOf (onSwitch.caption, local), on, false);
    });
    return ok ? 0 : 1;
}
