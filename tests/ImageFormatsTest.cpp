// The PNG and JPEG formats the Windows build gives JUCE, on stb
// (ui/StbImageFormats.cpp, here as morvek_stb), against JUCE's own on libpng
// and libjpeg, which the Linux build keeps: the editor's images decode to the
// same pixels, and what one writes the other reads as it reads its own.
#include "ui/StbImageFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
const juce::File bundleResources { MORVEK_BUNDLE_RESOURCES };

// As ImageFileFormat::loadFrom picks a format: the first that understands the data.
juce::Image decode (const juce::MemoryBlock& file, std::initializer_list<juce::ImageFileFormat*> formats)
{
    for (auto* format : formats)
    {
        juce::MemoryInputStream in (file, false);
        if (format->canUnderstand (in))
        {
            in.setPosition (0);
            return format->decodeImage (in);
        }
    }
    return {};
}

juce::Image decodeWithJuce (const juce::MemoryBlock& file)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    return decode (file, { &png, &jpeg });
}

juce::Image decodeWithStb (const juce::MemoryBlock& file)
{
    morvek_stb::PNGImageFormat png;
    morvek_stb::JPEGImageFormat jpeg;
    return decode (file, { &png, &jpeg });
}

juce::MemoryBlock encode (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out)) << format.getFormatName();
    return out.getMemoryBlock();
}

juce::String describe (const juce::Image& image, int x, int y)
{
    return juce::String::toHexString ((int) image.getPixelAt (x, y).getARGB());
}

// Where two images differ, in their format, size or bytes; nothing when they are the same.
std::optional<juce::String> difference (const juce::Image& expected, const juce::Image& actual)
{
    if (! expected.isValid() || ! actual.isValid())
        return juce::String ("an image is missing");
    if (expected.getFormat() != actual.getFormat() || expected.getBounds() != actual.getBounds())
        return "format " + juce::String ((int) actual.getFormat()) + " at " + actual.getBounds().toString() + ", not "
             + juce::String ((int) expected.getFormat()) + " at " + expected.getBounds().toString();
    if (expected.getProperties()->getWithDefault ("originalImageHadAlpha", {})
        != actual.getProperties()->getWithDefault ("originalImageHadAlpha", {}))
        return juce::String ("originalImageHadAlpha differs");

    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly), b (actual, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < expected.getHeight(); ++y)
        if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (expected.getWidth() * a.pixelStride)) != 0)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t) a.pixelStride) != 0)
                    return "pixel (" + juce::String (x) + ", " + juce::String (y) + ") is " + describe (actual, x, y) + ", not "
                         + describe (expected, x, y);
    return std::nullopt;
}

// The largest difference of a colour channel between two images of one size.
int largestChannelDifference (const juce::Image& expected, const juce::Image& actual)
{
    int largest = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto e = expected.getPixelAt (x, y), a = actual.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (e.getRed() - a.getRed()), std::abs (e.getGreen() - a.getGreen()),
                                  std::abs (e.getBlue() - a.getBlue()) });
        }
    return largest;
}

// Smooth colours and, in an ARGB image, every opacity from clear to opaque.
juce::Image gradients (juce::Image::PixelFormat format)
{
    const bool withAlpha = format == juce::Image::ARGB;
    constexpr int width = 96, height = 64;
    juce::Image image (format, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / (width - 1)), (juce::uint8) (y * 255 / (height - 1)),
                                                  (juce::uint8) ((x + y) * 255 / (width + height - 2)), withAlpha ? (juce::uint8) ((x * 7 + y * 31) % 256) : (juce::uint8) 255));
    return image;
}

TEST (ImageFormatsTest, EveryBundledImageDecodesToTheSamePixelsAsWithJuce)
{
    const auto files = bundleResources.findChildFiles (juce::File::findFiles, true, "*");
    ASSERT_FALSE (files.isEmpty()) << bundleResources.getFullPathName();
    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        const auto juceImage = decodeWithJuce (data);
        ASSERT_TRUE (juceImage.isValid()) << file.getFullPathName();
        const auto found = difference (juceImage, decodeWithStb (data));
        EXPECT_FALSE (found) << file.getRelativePathFrom (bundleResources) << ": " << *found;
    }
}

// PNG is lossless: the same pixels, premultiplied and back, whichever wrote them.
TEST (ImageFormatsTest, APngWrittenByEitherReadsAsTheOneJuceWrites)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB" : "RGB");
        const auto image = gradients (format);
        const auto byJuce = encode (juce::PNGImageFormat(), image);
        const auto byStb = encode (morvek_stb::PNGImageFormat(), image);
        const auto expected = decodeWithJuce (byJuce);
        for (const auto& [written, decoded] : { std::pair { "stb, read by JUCE", decodeWithJuce (byStb) },
                                                std::pair { "JUCE, read by stb", decodeWithStb (byJuce) },
                                                std::pair { "stb, read by stb", decodeWithStb (byStb) } })
        {
            const auto found = difference (expected, decoded);
            EXPECT_FALSE (found) << "written by " << written << ": " << *found;
        }
    }
}

// JPEG is lossy, and the two decoders round differently: close to the source
// at JUCE's default quality, and to each other on one file.
TEST (ImageFormatsTest, AJpegWrittenByEitherReadsCloseToItsSourceWithEither)
{
    const auto image = gradients (juce::Image::RGB);
    for (const auto& [writer, file] : { std::pair { "JUCE", encode (juce::JPEGImageFormat(), image) },
                                        std::pair { "stb", encode (morvek_stb::JPEGImageFormat(), image) } })
    {
        SCOPED_TRACE (juce::String ("written by ") + writer);
        const auto byJuce = decodeWithJuce (file), byStb = decodeWithStb (file);
        for (const auto* decoded : { &byJuce, &byStb })
        {
            ASSERT_TRUE (decoded->isValid());
            EXPECT_EQ (decoded->getFormat(), juce::Image::RGB);
            ASSERT_EQ (decoded->getBounds(), image.getBounds());
            EXPECT_LE (largestChannelDifference (image, *decoded), 8);
        }
        EXPECT_LE (largestChannelDifference (byJuce, byStb), 3);
    }
}
} // namespace
