/*
 * Finds and draws single frames out of images that hold several side by side. A slider's value
 * becomes a frame number in `frameIndexFor`, `drawQ` turns that into a file and a cell within it,
 * and `drawCell` does the painting. The remaining functions give the image folder and file names.
 */
#include "FilmstripRenderer.h"

void FilmstripRenderer::drawQ (juce::Graphics& g, const juce::Image* quarters, int frame, juce::Rectangle<float> destination)
{
    // Frame 70 is cell 70 - 32 * 2 = 6 of the third file.
    drawCell (g, quarters[juce::jlimit (0, filesPerStrip - 1, frame / framesPerFile)], framesPerFile,
              frame - framesPerFile * (frame / framesPerFile), destination);
}

void FilmstripRenderer::drawCell (juce::Graphics& g, const juce::Image& image, int cells, int cell, juce::Rectangle<float> destination)
{
    // Pictures that could not be loaded arrive here as null images.
    if (! image.isValid())
        return;
    const float frameWidth = (float) image.getWidth() / (float) cells;
    if (! (frameWidth > 0.0f))
        return;

    // The whole file goes through a transform under a clip: no frame pixels are copied.
    const auto transform = juce::AffineTransform::translation (-frameWidth * (float) cell, 0.0f)
                               .scaled (destination.getWidth() / frameWidth, destination.getHeight() / (float) image.getHeight())
                               .translated (destination.getX(), destination.getY());
    // The clip hides the neighbouring frames, which the transform also places on the canvas, and
    // is undone on return so later drawing is unaffected.
    juce::Graphics::ScopedSaveState state (g);
    if (g.reduceClipRegion (scaleToWindow (destination, 1.0f, 1.0f)))
        g.drawImageTransformed (image, transform, false);
}

int FilmstripRenderer::frameIndexFor (juce::Slider& slider)
{
    // Halfway gives frame 64. The very end gives 128, one too many, which the limit brings back to
    // 127.
    const auto frame = (int) (slider.valueToProportionOfLength (slider.getValue()) * (double) framesPerStrip);
    return juce::jlimit (0, framesPerStrip - 1, frame);
}

juce::File FilmstripRenderer::findResourcesFolder (const juce::File& executable)
{
    const auto folder = executable.getParentDirectory();
    for (const auto& candidate : { folder.getParentDirectory().getChildFile ("Resources"), folder.getChildFile ("Resources") })
        if (candidate.isDirectory())
            return candidate;
    return folder;
}

juce::String FilmstripRenderer::stripFileName (const juce::String& controlName, int quarter)
{
    return controlName + "_filmstrip_q" + juce::String (quarter) + ".png";
}

juce::String FilmstripRenderer::shadowFileName (const juce::String& controlName, int quarter)
{
    return controlName + "_shadow_filmstrip_q" + juce::String (quarter) + ".png";
}

juce::String FilmstripRenderer::syncToggleFileName (const juce::String& controlName)
{
    return controlName + "_sync.png";
}

juce::String FilmstripRenderer::switchFileName (const juce::String& switchName)
{
    return switchName + ".png";
}
