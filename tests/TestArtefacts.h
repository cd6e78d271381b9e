#pragma once

#include <juce_graphics/juce_graphics.h>

// Keeps a picture among the tests' artefacts (the README's pictures are taken
// from there), replacing one an earlier run left; false when it cannot be written.
inline bool keepPicture (const juce::Image& picture, const juce::String& fileName)
{
    const auto artefacts = juce::File (MORVEK_TEST_ARTEFACTS);
    artefacts.createDirectory();
    const auto file = artefacts.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);
}
