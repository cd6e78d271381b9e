#pragma once

// An instance's editor opened as a plain Xlib host opens it: in an X window
// of the host's own, with instance access, the URID map and ui:resize, its
// events run on the host's idle calls. The sizes the editor asks for reach
// the host through ui:resize; the host asks for one through the editor's.

#include "PlainLv2Host.h"

#include <lv2/ui/ui.h>

#include <utility>

class PlainLv2Editor
{
public:
    // Throws when there is no display or the editor does not open.
    PlainLv2Editor (PlainLv2Host& host, PlainLv2Host::Instance& instance);
    ~PlainLv2Editor();

    PlainLv2Editor (const PlainLv2Editor&) = delete;
    PlainLv2Editor& operator= (const PlainLv2Editor&) = delete;

    // One idle call, then the X server's replies.
    void idle();
    // The host's window resized as a user drags it: the editor is told.
    void resizeTo (int width, int height);
    // What the editor asked for last through ui:resize, or (0, 0).
    std::pair<int, int> askedSize() const { return asked; }

private:
    static int askForSize (LV2UI_Feature_Handle, int width, int height);

    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle editor = nullptr;
    struct _XDisplay* display = nullptr;
    unsigned long window = 0;
    LV2UI_Resize hostResize { this, askForSize };
    std::pair<int, int> asked { 0, 0 };
};
