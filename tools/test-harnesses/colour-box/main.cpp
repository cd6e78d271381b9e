// Prints where a colour shows in an X window: the smallest box holding every
// pixel of exactly that colour, as "X Y WIDTH HEIGHT" in the window's pixels.
// The Standalone's tests find the focus ring and the MIDI-learn panel with it.
//
// Usage: morvek-colour-box WINDOW_ID RRGGBB   (exits 1 when no pixel has the colour)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: morvek-colour-box WINDOW_ID RRGGBB\n");
        return 2;
    }
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 2;
    const auto window = (Window) std::strtoul (argv[1], nullptr, 0);
    const auto wanted = std::strtoul (argv[2], nullptr, 16);
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return 2;
    auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 2;

    int left = attributes.width, top = attributes.height, right = -1, bottom = -1;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            if ((XGetPixel (image, x, y) & 0xffffff) == wanted)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    XDestroyImage (image);
    XCloseDisplay (display);
    if (right < 0)
        return 1;
    std::printf ("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    return 0;
}
