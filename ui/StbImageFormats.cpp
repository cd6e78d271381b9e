/*
 * Reads and writes PNG and JPEG through stb while handing JUCE the pixel layouts it works with.
 * Both decodeImage methods share decode and differ only in the function that tells it whether the
 * file has alpha. Both writers unpack the image with channelRows, then stb passes the encoded
 * bytes piece by piece to writeToSink, which forwards them to the output stream and remembers a
 * failure. The only state kept between calls is the JPEG quality, which has to be set before
 * writing.
 */
#include "ui/StbImageFormats.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// stb's implementation, private to this unit (its include folder is a system
// one for this unit, so its own warnings stay quiet).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace
{
// libpng, as JUCE drives it, gives an image an alpha channel when the PNG's
// colour type has one or a tRNS chunk precedes its data; stb_image applies
// such a chunk without saying so.
bool pngHasAlpha (const juce::MemoryBlock& file)
{
    // The header chunk comes first in a PNG: 8 signature bytes, 4 of length, 4 of type, 4 each for
    // width and height and 1 for bit depth put the colour type at offset 25. Its bit of value 4 is
    // set in types 4 (grey with alpha) and 6 (RGB with alpha).
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    constexpr size_t signatureBytes = 8, colourTypeOffset = 25, alphaBit = 4;
    if (file.getSize() <= colourTypeOffset)
        return false;
    if ((bytes[colourTypeOffset] & alphaBit) != 0)
        return true;

    // The condition makes sure that a chunk's 4 length bytes and 4 type bytes lie inside the
    // buffer before either is read.
    for (size_t chunk = signatureBytes; chunk + 8 <= file.getSize();)
    {
        const auto* type = bytes + chunk + 4;
        if (std::memcmp (type, "tRNS", 4) == 0)
            return true;
        // Pixel data has begun, so a tRNS chunk can no longer count and the rest of the file
        // needn't be walked.
        if (std::memcmp (type, "IDAT", 4) == 0)
            return false;
        chunk += 12 + juce::ByteOrder::bigEndianInt (bytes + chunk);   // length, type, data, CRC
    }
    return false;
}

// JUCE's loaders' pixels: premultiplied ARGB when the file has alpha, RGB otherwise.
juce::Image decode (juce::InputStream& in, bool (*hasAlpha) (const juce::MemoryBlock&))
{
    // Takes everything from the stream's current position, so the caller must have it at the
    // image's first byte.
    juce::MemoryBlock file;
    in.readIntoMemoryBlock (file);
    // stb takes the length as an int, and a larger size would not survive the cast below.
    if (file.getSize() > (size_t) std::numeric_limits<int>::max())
        return {};

    int width = 0, height = 0, channelsInFile = 0;
    // Asking for 4 channels makes stb deliver RGBA whatever the file holds, so the loop below can
    // step by 4 throughout. The buffer is stb's and has to go back through stbi_image_free, which
    // the pointer does on every return.
    const std::unique_ptr<stbi_uc, decltype (&stbi_image_free)> rgba (
        stbi_load_from_memory (static_cast<const stbi_uc*> (file.getData()), (int) file.getSize(), &width, &height,
                               &channelsInFile, 4),
        stbi_image_free);
    if (rgba == nullptr)
        return {};

    // Asked only once stb has accepted the file. It looks at the file's bytes, since the buffer is
    // RGBA either way.
    const bool withAlpha = hasAlpha (file);
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, withAlpha);
    // As JUCE's loaders do: an image type may give another format than the one asked for.
    const bool hasAlphaChannel = image.hasAlphaChannel();
    image.getProperties()->set ("originalImageHadAlpha", withAlpha && hasAlphaChannel);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto* source = rgba.get();
    for (int y = 0; y < height; ++y)
    {
        auto* line = pixels.getLinePointer (y);
        for (int x = 0; x < width; ++x, source += 4)
        {
            // Steps by the bitmap's own stride, as an image type may space its pixels wider than
            // their channels need.
            auto* pixel = line + x * pixels.pixelStride;
            if (hasAlphaChannel)
            {
                auto* argb = reinterpret_cast<juce::PixelARGB*> (pixel);
                // stb gives straight alpha in the order R, G, B, A. The channels are stored first
                // and then scaled in place, so red 255 at alpha 128 ends up at about 128.
                argb->setARGB (source[3], source[0], source[1], source[2]);
                argb->premultiply();
            }
            else
            {
                // PixelRGB has no room for alpha and ignores the first argument.
                reinterpret_cast<juce::PixelRGB*> (pixel)->setARGB (source[3], source[0], source[1], source[2]);
            }
        }
    }
    return image;
}

// Unpremultiplied rows of RGBA (withAlpha) or RGB, as the encoders take them.
std::vector<juce::uint8> channelRows (const juce::Image& image, bool withAlpha)
{
    std::vector<juce::uint8> rows;
    rows.reserve ((size_t) image.getWidth() * (size_t) image.getHeight() * (withAlpha ? 4 : 3));
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // getPixelColour undoes the premultiplying and hides the image's pixel format, so the
            // rows come out the same for any kind of image, with no padding between them.
            const auto colour = pixels.getPixelColour (x, y);
            rows.insert (rows.end(), { colour.getRed(), colour.getGreen(), colour.getBlue() });
            if (withAlpha)
                rows.push_back (colour.getAlpha());
        }
    return rows;
}

// Carries the stream and the outcome through stb's untyped context pointer. It holds a reference,
// so it must not outlive the stream.
struct StreamSink
{
    juce::OutputStream& out;
    bool ok = true;
};

void writeToSink (void* context, void* data, int size)
{
    auto& sink = *static_cast<StreamSink*> (context);
    // stb's callback can't return an error, so it is kept here. The write stands first so that it
    // is tried for each piece, and a failure stays recorded even if later pieces succeed.
    sink.ok = sink.out.write (data, (size_t) size) && sink.ok;
}
} // namespace

namespace MORVEK_STB_FORMATS_NAMESPACE
{
PNGImageFormat::PNGImageFormat() {}
PNGImageFormat::~PNGImageFormat() {}

juce::String PNGImageFormat::getFormatName() { return "PNG"; }
bool PNGImageFormat::usesFileExtension (const juce::File& file) { return file.hasFileExtension ("png"); }

// A stream with fewer than 4 bytes is refused. The bytes read are not put back, so the caller has
// to rewind before decoding.
bool PNGImageFormat::canUnderstand (juce::InputStream& in)
{
    char header[4];
    return in.read (header, sizeof (header)) == (int) sizeof (header) && header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

juce::Image PNGImageFormat::decodeImage (juce::InputStream& in)
{
    return decode (in, pngHasAlpha);
}

bool PNGImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    const bool withAlpha = image.hasAlphaChannel();
    const auto rows = channelRows (image, withAlpha);
    const int channels = withAlpha ? 4 : 3;
    StreamSink sink { out };
    // The last argument is the row length in bytes, which matches the unpadded rows. The encoder's
    // own result doesn't cover the stream, so sink.ok is tested too, and only after the encoder
    // has run.
    return stbi_write_png_to_func (writeToSink, &sink, image.getWidth(), image.getHeight(), channels, rows.data(),
                                   image.getWidth() * channels) != 0
        && sink.ok;
}

JPEGImageFormat::JPEGImageFormat() : quality (-1.0f) {}
JPEGImageFormat::~JPEGImageFormat() {}

void JPEGImageFormat::setQuality (float newQuality) { quality = newQuality; }

juce::String JPEGImageFormat::getFormatName() { return "JPEG"; }
bool JPEGImageFormat::usesFileExtension (const juce::File& file) { return file.hasFileExtension ("jpeg;jpg"); }

bool JPEGImageFormat::canUnderstand (juce::InputStream& in)
{
    juce::uint8 header[24];
    // Only the first three bytes are compared, but a stream shorter than 24 is refused as well.
    return in.read (header, sizeof (header)) == (int) sizeof (header) && header[0] == 0xff && header[1] == 0xd8 && header[2] == 0xff;
}

juce::Image JPEGImageFormat::decodeImage (juce::InputStream& in)
{
    // JPEG carries no alpha, so the image is always asked for as RGB.
    return decode (in, [] (const juce::MemoryBlock&) { return false; });
}

// Quality is clamped here, not when it is set: the default gives 85, 0 gives 1 and 2.0 gives 100.
bool JPEGImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    // JUCE's scale and default: 0 to 1, negative meaning 0.85.
    const auto percent = juce::jlimit (1, 100, juce::roundToInt ((quality < 0.0f ? 0.85f : quality) * 100.0f));
    // Alpha is dropped, not blended: a half-transparent red is written as full red.
    const auto rows = channelRows (image, false);
    StreamSink sink { out };
    return stbi_write_jpg_to_func (writeToSink, &sink, image.getWidth(), image.getHeight(), 3, rows.data(), percent) != 0 && sink.ok;
}
} // namespace MORVEK_STB_FORMATS_NAMESPACE
