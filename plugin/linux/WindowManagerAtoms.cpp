// JUCE looks up the window manager's atoms (WM_PROTOCOLS and its relatives)
// only if they already exist, once, when it first opens its X display, and
// later sets window properties with them regardless. On an X server where no
// window manager has run yet they do not exist, and opening an editor is an X
// error, which ends a host that keeps Xlib's default error handler. JUCE opens
// its display as soon as a host instantiates the plug-in (its message thread
// does), so the atoms are interned when the host loads the binary. Atoms last
// as long as the server, which resets when its last client leaves: the
// connection stays open, so that a server whose only client is this process
// keeps them until JUCE has looked. Compiled into the plug-in binaries only.
#include <dlfcn.h>

#include <iterator>

namespace
{
// Interns the atoms when the binary is loaded and keeps its connection until
// the binary is unloaded, when nothing of it draws any more.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms()
    {
        // Loaded as JUCE loads it, so that the plug-in links no X library.
        x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtoms = int (*) (void*, char**, int, int, unsigned long*);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto internAtoms = reinterpret_cast<InternAtoms> (dlsym (x11, "XInternAtoms"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        if (openDisplay == nullptr || internAtoms == nullptr || closeDisplay == nullptr
            || (display = openDisplay (nullptr)) == nullptr)
            return;

        // The atoms JUCE's X11 windowing looks up only if they exist, and keeps.
        const char* names[] { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };
        unsigned long atoms[std::size (names)] {};
        internAtoms (display, const_cast<char**> (names), (int) std::size (names), 0, atoms);
    }

    ~WindowManagerAtoms()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (x11 != nullptr)
            dlclose (x11);
    }

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    using CloseDisplay = int (*) (void*);
    void* x11 = nullptr;
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
};

const WindowManagerAtoms windowManagerAtoms;
} // namespace
