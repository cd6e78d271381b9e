/*
 * Renders a filmstrip frame once into an image of its size in the window and copies that image on
 * later draws.
 */
#include "ScaledFrameCache.h"

void ScaledFrameCache::draw (juce::Graphics& g, const FilmstripRenderer::Quarters& quarters, int frame,
                             juce::Rectangle<float> destination)
{
    const auto area = scaleToWindow (destination, 1.0f, 1.0f);
    if (area.isEmpty())
        return;

    if (frame != cachedFrame || destination != cachedDestination || ! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics scaled (image);
        // Only the area's whole-pixel origin is subtracted, so a fractional position is still
        // honoured inside the image.
        FilmstripRenderer::drawQ (scaled, quarters.data(), frame, destination.translated ((float) -area.getX(), (float) -area.getY()));
        cachedFrame = frame;
        cachedDestination = destination;
    }
    g.drawImageAt (image, area.getX(), area.getY());
}
