#pragma once

#include <dlfcn.h>

// A bare Xvfb has no window manager: JUCE's window set-up asks for properties
// that are missing there, and Xlib's default handler would end the process.
// Install after JUCE has opened its display (it installs handlers of its own).
inline void installLenientXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
