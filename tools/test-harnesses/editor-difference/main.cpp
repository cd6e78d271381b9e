// How far a window grabbed from the display is from this build's own editor
// drawn at the same size, for the tests of another build's editor. The grab
// is an X window dump (xwd); the window lies at X, Y in it.
//
// Usage: morvek-editor-difference GRAB.xwd X Y WIDTH HEIGHT MAX_MEAN MAX_SHARE FOLDER
// Prints "mean difference M levels; S % of pixels differ by more than 32
// levels from every pixel around them" (those within a pixel of the same place
// in the editor) and exits 0 when M <= MAX_MEAN and S <= MAX_SHARE (1
// otherwise, 2 when the grab cannot be read). Writes the editor, the grabbed window and
// their difference, ten times as strong, into FOLDER as PNG files.
#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// An XWD file's header: big-endian 32-bit fields, then the window's name, then the colour map.
struct XwdHeader
{
    juce::uint32 headerSize, version, format, depth, width, height, xOffset, byteOrder, bitmapUnit, bitOrder, bitmapPad,
        bitsPerPixel, bytesPerLine, visualClass, redMask, greenMask, blueMask, bitsPerRgb, colourMapEntries, numColours;
};

constexpr juce::uint32 zPixmap = 2, msbFirst = 1;
constexpr size_t xwdColourSize = 12;
constexpr int visibleLevels = 32;

juce::uint8 channel (juce::uint32 pixel, juce::uint32 mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    return (juce::uint8) (((pixel & mask) >> shift) * 255u / (mask >> shift));
}

// True-colour pixels in three or four bytes, as Xvfb at 24 bits gives them.
juce::Image readXwd (const juce::File& file, juce::Rectangle<int> area, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < sizeof (XwdHeader))
    {
        error = "cannot read " + file.getFullPathName();
        return {};
    }
    XwdHeader header;
    auto* fields = reinterpret_cast<juce::uint32*> (&header);
    for (size_t i = 0; i < sizeof (header) / 4; ++i)
        fields[i] = juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + 4 * i);
    const auto bytesPerPixel = header.bitsPerPixel / 8;
    if (header.format != zPixmap || (header.bitsPerPixel != 24 && header.bitsPerPixel != 32))
    {
        error = "not a true-colour dump of 24 or 32 bits a pixel";
        return {};
    }
    const size_t start = header.headerSize + header.numColours * xwdColourSize;
    if (data.getSize() < start + (size_t) header.bytesPerLine * header.height)
    {
        error = "the dump is cut short";
        return {};
    }
    if (! juce::Rectangle<int> ((int) header.width, (int) header.height).contains (area))
    {
        error = "the window lies outside the " + juce::String (header.width) + " x " + juce::String (header.height) + " dump";
        return {};
    }

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + start;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto* p = pixels + (size_t) (area.getY() + y) * header.bytesPerLine + (size_t) (area.getX() + x) * bytesPerPixel;
            juce::uint32 pixel = 0;
            for (juce::uint32 b = 0; b < bytesPerPixel; ++b)
                pixel |= (juce::uint32) p[header.byteOrder == msbFirst ? bytesPerPixel - 1 - b : b] << (8 * b);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, header.redMask), channel (pixel, header.greenMask), channel (pixel, header.blueMask)));
        }
    return image;
}

// How far a colour is from the nearest of the pixels around (x, y), the pixel
// itself included, in the largest difference of one channel. An edge drawn a
// pixel away, or a glyph another font engine rounds otherwise, is near; a part
// missing or in another colour is not.
int nearestDistance (const juce::Image& image, int x, int y, juce::Colour colour)
{
    int nearest = 255;
    for (int ny = juce::jmax (0, y - 1); ny <= juce::jmin (image.getHeight() - 1, y + 1); ++ny)
        for (int nx = juce::jmax (0, x - 1); nx <= juce::jmin (image.getWidth() - 1, x + 1); ++nx)
        {
            const auto other = image.getPixelAt (nx, ny);
            nearest = juce::jmin (nearest, juce::jmax (std::abs (other.getRed() - colour.getRed()), std::abs (other.getGreen() - colour.getGreen()),
                                                       std::abs (other.getBlue() - colour.getBlue())));
        }
    return nearest;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 9)
    {
        std::fputs ("usage: morvek-editor-difference GRAB.xwd X Y WIDTH HEIGHT MAX_MEAN MAX_SHARE FOLDER\n", stderr);
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI messageThread;
    const juce::Rectangle<int> area (std::atoi (argv[2]), std::atoi (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]));
    const double maxMean = std::atof (argv[6]), maxShare = std::atof (argv[7]);
    const juce::File folder { juce::String (juce::CharPointer_UTF8 (argv[8])) };

    juce::String error;
    const auto grabbed = readXwd (juce::File { juce::String (juce::CharPointer_UTF8 (argv[1])) }, area, error);
    if (grabbed.isNull())
    {
        std::printf ("%s\n", error.toRawUTF8());
        return 2;
    }

    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->setSize (area.getWidth(), area.getHeight());
    if (editor->getWidth() != area.getWidth() || editor->getHeight() != area.getHeight())
    {
        std::printf ("this editor takes %d x %d, not the window's %d x %d\n", editor->getWidth(), editor->getHeight(), area.getWidth(),
                     area.getHeight());
        return 1;
    }
    const auto drawn = editor->createComponentSnapshot (editor->getLocalBounds()).convertedToFormat (juce::Image::RGB);

    juce::Image difference (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    double sum = 0.0;
    juce::int64 visible = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto a = drawn.getPixelAt (x, y), b = grabbed.getPixelAt (x, y);
            const int dr = std::abs (a.getRed() - b.getRed()), dg = std::abs (a.getGreen() - b.getGreen()), db = std::abs (a.getBlue() - b.getBlue());
            sum += dr + dg + db;
            visible += nearestDistance (drawn, x, y, b) > visibleLevels ? 1 : 0;
            difference.setPixelAt (x, y, juce::Colour ((juce::uint8) juce::jmin (255, 10 * dr), (juce::uint8) juce::jmin (255, 10 * dg),
                                                       (juce::uint8) juce::jmin (255, 10 * db)));
        }
    const double pixels = (double) area.getWidth() * area.getHeight();
    const double mean = sum / (3.0 * pixels), share = 100.0 * (double) visible / pixels;

    folder.createDirectory();
    const bool written = writePng (drawn, folder.getChildFile ("editor.png")) && writePng (grabbed, folder.getChildFile ("grabbed.png"))
                      && writePng (difference, folder.getChildFile ("difference.png"));
    const bool within = mean <= maxMean && share <= maxShare;
    std::printf ("mean difference %.3f levels; %.3f %% of pixels differ by more than %d levels from every pixel around them: %s "
                 "(at most %g levels and %g %%)%s\n", mean,
                 share, visibleLevels, within ? "within" : "beyond", maxMean, maxShare,
                 written ? "" : "; the pictures could not be written");
    return within ? 0 : 1;
}
