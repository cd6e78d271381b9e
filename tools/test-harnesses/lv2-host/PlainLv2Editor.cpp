/*
 * Loads the plug-in's editor library by hand, finds the descriptor by its URI and instantiates it
 * inside an X window made here. The constructor does the whole opening; later calls only drive the
 * open editor through its optional idle and resize interfaces. Size requests come back through
 * hostResize, whose handle is this object, so the object has to stay at one address while the
 * editor lives.
 */
#include "PlainLv2Editor.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>

#include <stdexcept>

PlainLv2Editor::PlainLv2Editor (PlainLv2Host& host, PlainLv2Host::Instance& instance)
{
    const auto location = host.editorLocation();
    library = dlopen (location.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto descriptors = library != nullptr ? reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor")) : nullptr;
    // The empty loop stops on the matching URI or on the null that ends the plug-in's list. A
    // library that did not load leaves descriptor null as well, so one check serves.
    for (uint32_t i = 0; descriptors != nullptr && (descriptor = descriptors (i)) != nullptr && location.uri != descriptor->URI; ++i) {}
    if (descriptor == nullptr)
        throw std::runtime_error ("no editor in " + location.binary);

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        throw std::runtime_error ("no X display");
    window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, window);
    // Sends the buffered window requests now, as the editor may reach its parent over another X
    // connection.
    XFlush (display);

    const LV2_Feature mapFeature { LV2_URID__map, host.urIdMap() };
    const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance.handle() };
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (window) };
    const LV2_Feature resizeFeature { LV2_UI__resize, &hostResize };
    const LV2_Feature* features[] { &mapFeature, &instanceFeature, &parentFeature, &resizeFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    const auto bundle = location.bundleFolder.back() == '/' ? location.bundleFolder : location.bundleFolder + "/";
    editor = descriptor->instantiate (descriptor, host.pluginUri().c_str(), bundle.c_str(),
                                      [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget, features);
    if (editor == nullptr || widget == nullptr)
        throw std::runtime_error ("the editor did not open");
}

PlainLv2Editor::~PlainLv2Editor()
{
    // The editor goes first, while its parent window still exists.
    if (editor != nullptr)
        descriptor->cleanup (editor);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

int PlainLv2Editor::askForSize (LV2UI_Feature_Handle handle, int width, int height)
{
    auto& self = *static_cast<PlainLv2Editor*> (handle);
    self.asked = { width, height };
    XResizeWindow (self.display, self.window, (unsigned) width, (unsigned) height);
    return 0;
}

void PlainLv2Editor::idle()
{
    if (const auto* idling = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface)))
        idling->idle (editor);
    XSync (display, False);
}

void PlainLv2Editor::resizeTo (int width, int height)
{
    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
    // An editor without this interface only sees its parent window change.
    if (const auto* resize = static_cast<const LV2UI_Resize*> (descriptor->extension_data (LV2_UI__resize)))
        resize->ui_resize (editor, width, height);
}
