// The LV2 editor in a host as bare as they come, on an X server where no window
// manager has run: plain Xlib, no atom interned beforehand, and Xlib's default
// error handler, which ends the process on any X error, as such hosts do.
// Opens the editor in a window of its own, lets it run, closes it and exits 0.
// Usage: bare-x11-editor-host BUNDLE_FOLDER PLUGIN_URI
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// An entry's position plus one is its URID, so entries are only appended; removing or reordering
// them would change IDs already handed out.
std::vector<std::string> uris;

// Returns the number a URI already has, or appends it and returns the new size: the first URI gets
// 1, the second 2. ID 0 is never given out, as LV2 reserves it for "no URID".
LV2_URID map (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return static_cast<LV2_URID> (i + 1);
    uris.emplace_back (uri);
    return static_cast<LV2_URID> (uris.size());
}

// Returns 1 so that main can report and exit with a failure status in one statement.
int fail (const std::string& message)
{
    std::fprintf (stderr, "bare-x11-editor-host: %s\n", message.c_str());
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
        return fail ("usage: bare-x11-editor-host BUNDLE_FOLDER PLUGIN_URI");
    // LV2 wants bundle paths to end in a separator, and both instantiate calls below receive this
    // string.
    const std::string bundle = std::string (argv[1]) + "/", uri = argv[2];

    std::string binary;
    for (const auto& entry : std::filesystem::directory_iterator (bundle))
        if (entry.path().extension() == ".so")
            binary = entry.path();
    // RTLD_NOW resolves every function at load, so a missing symbol fails here with a message
    // instead of at its first call.
    void* library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return fail ("cannot load " + binary);
    const auto dspDescriptors = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    const auto uiDescriptors = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
    if (dspDescriptors == nullptr || uiDescriptors == nullptr)
        return fail ("no LV2 entry points in " + binary);

    const LV2_Descriptor* dsp = nullptr;
    // The condition does all the work: it stops at the matching URI or at the null that ends the
    // list, and tests for null before reading the URI.
    for (uint32_t i = 0; (dsp = dspDescriptors (i)) != nullptr && uri != dsp->URI; ++i) {}
    const LV2UI_Descriptor* ui = uiDescriptors (0);
    if (dsp == nullptr || ui == nullptr)
        return fail ("no plug-in or editor for " + uri);

    LV2_URID_Map mapper { nullptr, map };
    const int32_t minBlock = 1, maxBlock = 512;
    // Each entry points at its value, so minBlock and maxBlock must outlive the plug-in and
    // editor. On a fresh table the keys map to 1 and 3, and the Int type to 2 both times. The
    // zeroed entry ends the list.
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), map (nullptr, LV2_ATOM__Int), &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), map (nullptr, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    const LV2_Feature mapFeature { LV2_URID__map, &mapper };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // Carries no data: its presence alone promises that block lengths stay within the bounds given
    // in the options.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* dspFeatures[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
    LV2_Handle instance = dsp->instantiate (dsp, 48000.0, bundle.c_str(), dspFeatures);
    if (instance == nullptr)
        return fail ("the plug-in did not instantiate");

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no X display");
    const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, parent);
    // Xlib buffers requests. The window has to reach the server before an editor with its own
    // connection names it, or the resulting BadWindow error would end the process.
    XFlush (display);

    const LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance };
    // The window ID itself travels in the data pointer; it is not the address of a variable.
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    const LV2_Feature* uiFeatures[] { &mapFeature, &optionsFeature, &instanceFeature, &parentFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    // The empty callback discards the editor's port writes, and the controller it would receive is
    // null.
    LV2UI_Handle editor = ui->instantiate (ui, uri.c_str(), bundle.c_str(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
                                           nullptr, &widget, uiFeatures);
    if (editor == nullptr || widget == nullptr)
        return fail ("the editor did not open");
    std::puts ("the editor opened");

    // The editor's own event loop runs on the host's idle calls: enough of them to paint.
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    for (int call = 0; idle != nullptr && call < 50; ++call)
    {
        // A non-zero result is LV2's signal that the user interface has closed.
        if (idle->idle (editor) != 0)
            return fail ("the editor asked to be closed");
        // Waits until the server has handled this connection's requests, so an error they cause
        // strikes within the loop.
        XSync (display, False);
    }

    // The editor goes first: it was given the plug-in instance and sits in the parent window, so
    // both must still exist while it closes.
    ui->cleanup (editor);
    dsp->cleanup (instance);
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
    std::puts ("the editor closed");
    return 0;
}
