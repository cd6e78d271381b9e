/*
 * Finds the image file and the cell in it that hold a frame, draws that cell stretched onto a
 * rectangle, and builds the file names. Its functions keep no state; the frame each control shows
 * stays in frameIndex, which the owner of the renderer sets.
 */
#include "FilmstripRenderer.h"

const std::array<ShadowStripSpec, numShadowStrips>& getShadowStripSpecs()
{
    // The first number is the control's row in getSliderSpecs; controls 5 to 10 have no shadow
    // strip.
    static const std::array<ShadowStripSpec, numShadowStrips> specs { {
        { 0, { 65, 210, 645, 300 } },    { 1, { 65, 288, 645, 300 } },    { 2, { 65, 367, 645, 300 } },
        { 3, { 65, 445, 645, 300 } },    { 4, { 65, 524, 645, 300 } },    { 11, { 1210, 210, 645, 300 } },
        { 12, { 1210, 288, 645, 300 } }, { 13, { 1210, 367, 645, 300 } }, { 14, { 1210, 445, 645, 300 } },
        { 15, { 1210, 524, 645, 300 } }, { 16, { 211, 796, 550, 284 } },  { 17, { 576, 796, 768, 284 } },
        { 18, { 1159, 796, 551, 284 } },
    } };
    return specs;
}

void FilmstripRenderer::drawQ (juce::Graphics& g, const juce::Image* quarters, int frame, juce::Rectangle<float> destination)
{
    const auto& image = quarters[juce::jlimit (0, filesPerStrip - 1, frame / framesPerFile)];
    if (! image.isValid())
        return;
    // 0.03125 is 1 / 32, the share of one frame in the file's width.
    const float frameWidth = (float) image.getWidth() * 0.03125f;
    if (! (frameWidth > 0.0f))
        return;
    // Frame 70 is cell 70 - 32 * 2 = 6 of the third file.
    const int cell = frame - framesPerFile * (frame / framesPerFile);

    // The whole file goes through a transform under a clip: no frame pixels are copied.
    const auto transform = juce::AffineTransform::translation (-frameWidth * (float) cell, 0.0f)
                               .scaled (destination.getWidth() / frameWidth, destination.getHeight() / (float) image.getHeight())
                               .translated (destination.getX(), destination.getY());
    // The transform brings the cell's left edge to the destination and stretches the whole file
    // with it, so the clip is what hides the neighbouring cells. The saved state takes the clip
    // off again.
    juce::Graphics::ScopedSaveState state (g);
    if (g.reduceClipRegion (scaleToWindow (destination, 1.0f, 1.0f)))
        g.drawImageTransformed (image, transform, false);
}

int FilmstripRenderer::frameIndexFor (juce::Slider& slider)
{
    // A proportion of 0.5 gives frame 64; 1.0 gives 128, one too many, which the clamp brings back
    // to 127.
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
