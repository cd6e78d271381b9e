#pragma once

#include "FilmstripRenderer.h"

// One strip's current frame, scaled once to its place in the window and kept
// until the frame or the window's size changes, so a repaint only copies it.
class ScaledFrameCache
{
public:
    void draw (juce::Graphics& g, const FilmstripRenderer::Quarters& quarters, int frame, juce::Rectangle<float> destination);
    size_t bytes() const { return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4 : 0; }

private:
    juce::Image image;
    int cachedFrame = -1;
    juce::Rectangle<float> cachedDestination;
};
