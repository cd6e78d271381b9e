#pragma once

#include <juce_graphics/juce_graphics.h>

// PNG and JPEG read and written with stb_image and stb_image_write, decoded to
// the pixels JUCE's own loaders give. ui/StbImageFormats.cpp defines the
// classes of MORVEK_STB_FORMATS_NAMESPACE, set by the build: juce's own
// PNGImageFormat and JPEGImageFormat on Windows, whose juce_graphics is built
// without its loaders (Debian has libpng and libjpeg for Linux only), and the
// twins of JUCE's declarations below on Linux, where the tests compare the two.
namespace morvek_stb
{
class PNGImageFormat final : public juce::ImageFileFormat
{
public:
    PNGImageFormat();
    ~PNGImageFormat() override;

    juce::String getFormatName() override;
    bool usesFileExtension (const juce::File&) override;
    bool canUnderstand (juce::InputStream&) override;
    juce::Image decodeImage (juce::InputStream&) override;
    bool writeImageToStream (const juce::Image&, juce::OutputStream&) override;
};

class JPEGImageFormat final : public juce::ImageFileFormat
{
public:
    JPEGImageFormat();
    ~JPEGImageFormat() override;

    void setQuality (float newQuality);

    juce::String getFormatName() override;
    bool usesFileExtension (const juce::File&) override;
    bool canUnderstand (juce::InputStream&) override;
    juce::Image decodeImage (juce::InputStream&) override;
    bool writeImageToStream (const juce::Image&, juce::OutputStream&) override;

private:
    float quality;
};
} // namespace morvek_stb
