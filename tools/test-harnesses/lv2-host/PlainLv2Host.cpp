/*
 * Loads one LV2 plug-in through lilv, from a given bundle or along the search path, reads its
 * description and runs it block by block. Setters on an Instance only queue or store values; the
 * next run() writes the queued ones as atom events, processes the audio, does the worker's jobs on
 * the same thread and returns the property changes the plug-in sent. The lilv world, the URID
 * table and the feature structs belong to the host, so it has to outlive its instances. State
 * passes through static callbacks that find their instance by the handle.
 */
#include "PlainLv2Host.h"
#include "ThreadCpuClock.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/time/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace
{
// Capacity of an atom port's buffer, also told to the plug-in as its sequence size.
constexpr size_t atomBufferBytes = 64 * 1024;

// Frees a lilv value when it goes out of scope.
template <typename Value, void (*release) (Value*)>
struct Owned
{
    explicit Owned (Value* v) : ptr (v) {}
    ~Owned() { release (ptr); }
    // A copy would release the same pointer twice.
    Owned (const Owned&) = delete;
    Owned& operator= (const Owned&) = delete;
    Value* ptr;
};

using Node = Owned<LilvNode, lilv_node_free>;
using Nodes = Owned<LilvNodes, lilv_nodes_free>;

// Only the system's LV2 vocabularies: an installed copy of the plug-in must not shadow a bundle.
LilvWorld* worldOfSystemVocabularies()
{
    auto* world = lilv_world_new();
    Node specPath { lilv_new_string (world, "/usr/lib/lv2") };
    // Has to come before the load, which reads this option to decide where to look for bundles.
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, specPath.ptr);
    lilv_world_load_all (world);
    return world;
}
} // namespace

// Takes ownership of the world; the destructor frees it.
PlainLv2Host::PlainLv2Host (LilvWorld* loadedWorld)
    : world (loadedWorld)
{
}

// Loads the bundles on lilv's default search path, which LV2_PATH overrides, and picks the plug-in
// by its URI. Throws when it is absent or its data does not verify.
std::unique_ptr<PlainLv2Host> PlainLv2Host::findOnLv2Path (const std::string& pluginUri)
{
    auto* world = lilv_world_new();
    lilv_world_load_all (world);
    // The host owns the world from here on, so the throw below frees it. The uri node is declared
    // later and is therefore released before the world.
    std::unique_ptr<PlainLv2Host> host (new PlainLv2Host (world));

    Node uri { lilv_new_uri (world, pluginUri.c_str()) };
    host->plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.ptr);
    if (host->plugin == nullptr || ! lilv_plugin_verify (host->plugin))
        throw std::runtime_error ("no valid plug-in " + pluginUri + " along LV2_PATH");

    return host;
}

// Finds the presets through their link to the plug-in. A preset without a label is kept, with an
// empty label.
std::vector<PlainLv2Host::Preset> PlainLv2Host::presets() const
{
    Node presetClass { lilv_new_uri (world, LV2_PRESETS__Preset) };
    Node labelKey { lilv_new_uri (world, LILV_NS_RDFS "label") };
    Nodes related { lilv_plugin_get_related (plugin, presetClass.ptr) };

    std::vector<Preset> found;
    LILV_FOREACH (nodes, i, related.ptr)
    {
        const auto* preset = lilv_nodes_get (related.ptr, i);
        // The manifest may only name the preset and point to its file, so the label can be looked
        // up only after this load.
        lilv_world_load_resource (world, preset);
        Node label { lilv_world_get (world, preset, labelKey.ptr, nullptr) };
        found.push_back ({ lilv_node_as_uri (preset), label.ptr != nullptr ? lilv_node_as_string (label.ptr) : "" });
    }
    // lilv's order is not one to rely on; sorting by URI gives callers a stable list.
    std::sort (found.begin(), found.end(), [] (const Preset& a, const Preset& b) { return a.uri < b.uri; });
    return found;
}

// Once the delegated constructor has finished, the object counts as built, so a throw in this body
// still runs the destructor and frees the world. The folder must not be empty, as back() needs a
// character.
PlainLv2Host::PlainLv2Host (const std::string& bundleFolder)
    : PlainLv2Host (worldOfSystemVocabularies())
{
    // A bundle URI ends in a slash, and the comparison below is exact: "/tmp/a.lv2" becomes
    // "/tmp/a.lv2/", while a path that already ends in one stays as it is.
    const auto folder = bundleFolder.back() == '/' ? bundleFolder : bundleFolder + "/";
    Node bundle { lilv_new_file_uri (world, nullptr, folder.c_str()) };
    lilv_world_load_bundle (world, bundle.ptr);

    const auto* plugins = lilv_world_get_all_plugins (world);
    LILV_FOREACH (plugins, i, plugins)
    {
        const auto* candidate = lilv_plugins_get (plugins, i);
        // The world may also hold plug-ins from the system folder, so the bundle decides. With
        // several plug-ins in the bundle, the last one listed is taken.
        if (lilv_node_equals (lilv_plugin_get_bundle_uri (candidate), bundle.ptr))
            plugin = candidate;
    }

    // Verifying also loads the files the manifest points to, where the parameters are described.
    if (plugin == nullptr || ! lilv_plugin_verify (plugin))
        throw std::runtime_error ("no valid plug-in in " + bundleFolder);
}

PlainLv2Host::~PlainLv2Host()
{
    // The plugin pointer refers into this world and dies with it.
    lilv_world_free (world);
}

// Builds one entry for each property the plug-in declares as patch:writable, straight from the RDF
// data and without an instance. Missing text comes out as an empty string and a missing bound as
// 0.
std::vector<PlainLv2Host::PropertyRange> PlainLv2Host::writableProperties() const
{
    Node writable { lilv_new_uri (world, LV2_PATCH__writable) };
    Node minimum { lilv_new_uri (world, LV2_CORE__minimum) };
    Node maximum { lilv_new_uri (world, LV2_CORE__maximum) };
    Node scalePoint { lilv_new_uri (world, LV2_CORE__scalePoint) };
    Node rdfValue { lilv_new_uri (world, LILV_NS_RDF "value") };
    Node rdfsRange { lilv_new_uri (world, LILV_NS_RDFS "range") };
    Node unitKey { lilv_new_uri (world, "http://lv2plug.in/ns/extensions/units#unit") };
    Node rdfsLabel { lilv_new_uri (world, LILV_NS_RDFS "label") };
    Node portProperty { lilv_new_uri (world, LV2_CORE__portProperty) };

    // A value that is not declared reads as 0, so callers cannot tell it from a declared 0.
    const auto floatOf = [this] (const LilvNode* subject, const LilvNode* predicate)
    {
        Node value { lilv_world_get (world, subject, predicate, nullptr) };
        return value.ptr != nullptr ? lilv_node_as_float (value.ptr) : 0.0f;
    };

    std::vector<PropertyRange> result;
    Nodes properties { lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable.ptr, nullptr) };

    LILV_FOREACH (nodes, i, properties.ptr)
    {
        const auto* property = lilv_nodes_get (properties.ptr, i);
        Node rangeType { lilv_world_get (world, property, rdfsRange.ptr, nullptr) };
        Node unit { lilv_world_get (world, property, unitKey.ptr, nullptr) };
        // The fields are filled by position: URI, type, minimum, maximum, then three lists
        // completed below, then the unit.
        PropertyRange range { lilv_node_as_uri (property), rangeType.ptr != nullptr ? lilv_node_as_uri (rangeType.ptr) : "",
                              floatOf (property, minimum.ptr), floatOf (property, maximum.ptr), {}, {}, {},
                              unit.ptr != nullptr ? lilv_node_as_uri (unit.ptr) : "" };

        // Value and label stay paired until after the sort, so that each label follows its value.
        // Points read as (1, "On"), (0, "Off") end up as the values 0, 1 and the labels "Off",
        // "On". Equal values are ordered by label.
        std::vector<std::pair<float, std::string>> labelled;
        Nodes points { lilv_world_find_nodes (world, property, scalePoint.ptr, nullptr) };
        LILV_FOREACH (nodes, p, points.ptr)
        {
            const auto* point = lilv_nodes_get (points.ptr, p);
            Node label { lilv_world_get (world, point, rdfsLabel.ptr, nullptr) };
            labelled.emplace_back (floatOf (point, rdfValue.ptr), label.ptr != nullptr ? lilv_node_as_string (label.ptr) : "");
        }
        std::sort (labelled.begin(), labelled.end());
        for (const auto& [value, label] : labelled)
        {
            // The two lists run in parallel: the label at an index belongs to the value at the
            // same index.
            range.scalePoints.push_back (value);
            range.scalePointLabels.push_back (label);
        }

        Nodes flags { lilv_world_find_nodes (world, property, portProperty.ptr, nullptr) };
        LILV_FOREACH (nodes, p, flags.ptr)
            range.portProperties.emplace_back (lilv_node_as_uri (lilv_nodes_get (flags.ptr, p)));

        result.push_back (std::move (range));
    }

    return result;
}

std::string PlainLv2Host::pluginClass() const
{
    return lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin)));
}

std::vector<std::string> PlainLv2Host::valuesOf (const std::string& predicateUri) const
{
    Node predicate { lilv_new_uri (world, predicateUri.c_str()) };
    Nodes values { lilv_world_find_nodes (world, nullptr, predicate.ptr, nullptr) };
    std::vector<std::string> result;
    LILV_FOREACH (nodes, i, values.ptr)
        result.emplace_back (lilv_node_as_string (lilv_nodes_get (values.ptr, i)));
    return result;
}

std::string PlainLv2Host::bundleUri() const
{
    return lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin));
}

// Takes either a property URI or a port symbol and tells them apart by the colon: an LV2 symbol
// has only letters, digits and underscores, while a URI has a colon after its scheme. So
// "urn:x:gain" is looked up as a property and "gain" as a port. An unknown key gives an empty
// result.
std::optional<std::pair<float, float>> PlainLv2Host::rangeOf (const std::string& key) const
{
    if (key.find (':') != std::string::npos)
    {
        // A property without declared bounds still gives a pair here, (0, 0), whereas a port
        // lacking either bound gives an empty result.
        for (const auto& property : writableProperties())
            if (property.uri == key)
                return std::make_pair (property.minimum, property.maximum);
        return {};
    }

    Node symbol { lilv_new_string (world, key.c_str()) };
    const auto* port = lilv_plugin_get_port_by_symbol (plugin, symbol.ptr);
    if (port == nullptr)
        return {};

    LilvNode* minimum = nullptr;
    LilvNode* maximum = nullptr;
    lilv_port_get_range (plugin, port, nullptr, &minimum, &maximum);
    // The caller owns both nodes; wrapping them before the check frees the one that was found when
    // the other is missing.
    Node ownedMinimum { minimum }, ownedMaximum { maximum };
    if (minimum == nullptr || maximum == nullptr)
        return {};
    return std::make_pair (lilv_node_as_float (minimum), lilv_node_as_float (maximum));
}

std::unique_ptr<PlainLv2Host::Instance> PlainLv2Host::instantiate (double sampleRate, int blockSize)
{
    return std::unique_ptr<Instance> (new Instance (*this, sampleRate, blockSize));
}

// Gives a URI its position in the list plus one, because 0 is reserved in LV2 for "no URID". The
// first URI mapped becomes 1, the second 2, and asking again for the first returns 1. The lock
// lets the plug-in map from any of its threads.
LV2_URID PlainLv2Host::map (const std::string& uri)
{
    const std::lock_guard<std::mutex> lock (urisLock);
    const auto found = std::find (uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID> (found - uris.begin()) + 1;

    uris.push_back (uri);
    // After the push the size equals the new index plus one, the same numbering as above.
    return static_cast<LV2_URID> (uris.size());
}

// The inverse of map(): URID 1 reads index 0. URID 0 or one that was not handed out gives an empty
// string.
std::string PlainLv2Host::unmap (LV2_URID urid) const
{
    const std::lock_guard<std::mutex> lock (urisLock);
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : std::string();
}

LV2_URID PlainLv2Host::mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<PlainLv2Host*> (handle)->map (uri);
}

int PlainLv2Host::printToLog (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
{
    va_list arguments;
    va_start (arguments, format);
    const auto written = printToLogV (handle, type, format, arguments);
    va_end (arguments);
    return written;
}

// Writes to stderr, which keeps the plug-in's messages out of a program's standard output. The
// message type is ignored.
int PlainLv2Host::printToLogV (LV2_Log_Handle, LV2_URID, const char* format, va_list arguments)
{
    return std::vfprintf (stderr, format, arguments);
}

// Unlike unmap(), answers an unknown URID with null, as the LV2 interface expects. It takes the
// lock itself and reads the list directly, because the caller needs a pointer and not a temporary
// string.
const char* PlainLv2Host::unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& host = *static_cast<PlainLv2Host*> (handle);
    const std::lock_guard<std::mutex> lock (host.urisLock);
    const auto& all = host.uris;
    return urid >= 1 && urid <= all.size() ? all[urid - 1].c_str() : nullptr;
}

//==============================================================================
PlainLv2Host::Instance::Instance (PlainLv2Host& hostIn, double sampleRate, int blockSizeIn)
    : host (hostIn), blockSize (blockSizeIn)
{
    // The options, features and their values up to instantiation are locals, so the plug-in has to
    // read the options during the instantiate call. The structs it may keep using, such as the
    // URID map and the worker schedule, are members of the host or of this instance.
    const auto intType = host.map (LV2_ATOM__Int);
    // The largest block is a promise to the plug-in: run() must not be given more than blockSize
    // frames.
    const int32_t minBlock = 1, maxBlock = blockSize, sequenceBytes = static_cast<int32_t> (atomBufferBytes);
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock },
        { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceBytes },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    const LV2_Feature mapping { LV2_URID__map, &host.mapFeature };
    const LV2_Feature unmapping { LV2_URID__unmap, &host.unmapFeature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // This feature carries no data; its presence alone says that block lengths are bounded.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature logging { LV2_LOG__log, &host.logFeature };
    const LV2_Feature workerFeature { LV2_WORKER__schedule, &workerSchedule };
    // LV2 finds the end of the list by the null pointer.
    const LV2_Feature* features[] { &mapping, &unmapping, &optionsFeature, &boundedFeature, &logging, &workerFeature, nullptr };

    instance = lilv_plugin_instantiate (host.plugin, sampleRate, features);
    if (instance == nullptr)
        throw std::runtime_error ("the plug-in did not instantiate");
    // Null when the plug-in has no worker, in which case doScheduledWork() does nothing.
    worker = static_cast<const LV2_Worker_Interface*> (lilv_instance_get_extension_data (instance, LV2_WORKER__interface));

    // The forge maps the atom types it writes while it is set up, so it needs the URID map here
    // and has to be ready before the first run().
    lv2_atom_forge_init (&forge, &host.mapFeature);
    connectPorts();
}

// Does not deactivate: LV2 wants an activated instance deactivated before it is freed.
PlainLv2Host::Instance::~Instance()
{
    lilv_instance_free (instance);
}

// Gives each port memory of its own and connects it once; run() then only fills and reads that
// memory. Audio ports get a block of samples, atom ports an event buffer, and the remaining ports
// one float holding their default.
void PlainLv2Host::Instance::connectPorts()
{
    auto* lilvWorld = host.world;
    Node audioClass { lilv_new_uri (lilvWorld, LV2_CORE__AudioPort) };
    Node atomClass { lilv_new_uri (lilvWorld, LV2_ATOM__AtomPort) };
    Node inputClass { lilv_new_uri (lilvWorld, LV2_CORE__InputPort) };
    Node patchMessage { lilv_new_uri (lilvWorld, LV2_PATCH__Message) };
    Node position { lilv_new_uri (lilvWorld, LV2_TIME__Position) };
    Node midiEvent { lilv_new_uri (lilvWorld, LV2_MIDI__MidiEvent) };

    const auto numPorts = lilv_plugin_get_num_ports (host.plugin);
    // Both lists get their full size before the loop, because the plug-in keeps the addresses
    // connected below and growing a list later would move its elements. They are indexed by port,
    // so the entries of other port kinds stay unused.
    controlValues.assign (numPorts, 0.0f);
    audioBuffers.resize (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (host.plugin, index);
        const bool isInput = lilv_port_is_a (host.plugin, port, inputClass.ptr);

        if (lilv_port_is_a (host.plugin, port, audioClass.ptr))
        {
            // The port indexes are collected in port order, so channel 0 of run()'s input is the
            // first audio input port, whatever its index.
            audioBuffers[index].assign (static_cast<size_t> (blockSize), 0.0f);
            (isInput ? audioInputs : audioOutputs).push_back (static_cast<int> (index));
            lilv_instance_connect_port (instance, index, audioBuffers[index].data());
        }
        else if (lilv_port_is_a (host.plugin, port, atomClass.ptr))
        {
            // An empty sequence takes 16 bytes, so 65536 / 16 gives 4096 elements and the full
            // capacity. Adding more buffers later moves only the owning pointers, not the memory
            // connected here.
            atomBuffers.emplace_back (new LV2_Atom_Sequence[atomBufferBytes / sizeof (LV2_Atom_Sequence)]);
            auto* events = atomBuffers.back().get();
            lilv_instance_connect_port (instance, index, events);

            // Decides what run() writes to each input. A port that takes both position and MIDI
            // gets no transport; one that takes position alone does. With several atom outputs,
            // only the last is kept and read back.
            const auto supports = [&] (const Node& type) { return lilv_port_supports_event (host.plugin, port, type.ptr); };
            if (isInput)
                atomInputs.push_back ({ events, supports (patchMessage), supports (position) && ! supports (midiEvent) });
            else
                atomOutput = events;
        }
        else
        {
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (host.plugin, port, &defaultValue, nullptr, nullptr);
            // A port without a declared default starts at 0. Output control ports are connected
            // the same way and are overwritten by the plug-in.
            controlValues[index] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
            lilv_node_free (defaultValue);
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
    }
}

void PlainLv2Host::Instance::activate() { lilv_instance_activate (instance); }
LV2_Handle PlainLv2Host::Instance::handle() const { return lilv_instance_get_handle (instance); }

std::string PlainLv2Host::pluginUri() const
{
    return lilv_node_as_uri (lilv_plugin_get_uri (plugin));
}

// Takes the first editor the plug-in lists and throws when there is none.
PlainLv2Host::EditorLocation PlainLv2Host::editorLocation() const
{
    Owned<LilvUIs, lilv_uis_free> uis { lilv_plugin_get_uis (plugin) };
    auto iterator = lilv_uis_begin (uis.ptr);
    if (lilv_uis_is_end (uis.ptr, iterator))
        throw std::runtime_error ("the plug-in has no editor");
    const auto* ui = lilv_uis_get (uis.ptr, iterator);
    const auto path = [] (const LilvNode* node) {
        // The parser allocates the path, so it is copied and released with lilv_free. A URI that
        // is not a file gives an empty path.
        char* text = lilv_file_uri_parse (lilv_node_as_uri (node), nullptr);
        std::string result = text != nullptr ? text : "";
        lilv_free (text);
        return result;
    };
    // The strings are copied before uis is released together with the nodes they come from.
    return { lilv_node_as_uri (lilv_ui_get_uri (ui)), path (lilv_ui_get_binary_uri (ui)), path (lilv_ui_get_bundle_uri (ui)) };
}
void PlainLv2Host::Instance::deactivate() { lilv_instance_deactivate (instance); }

// Only queues the change; the next run() sends it. Setting a property twice before that sends
// both, in order.
void PlainLv2Host::Instance::setProperty (const std::string& uri, float value)
{
    pendingSets.push_back ({ host.map (uri), value });
}

// Refuses an unknown symbol, an output and a port that is not a control port. The value is stored
// as given, without clamping to the port's range.
bool PlainLv2Host::Instance::setControl (const std::string& symbol, float value)
{
    Node symbolNode { lilv_new_string (host.world, symbol.c_str()) };
    Node inputClass { lilv_new_uri (host.world, LV2_CORE__InputPort) };
    Node controlClass { lilv_new_uri (host.world, LV2_CORE__ControlPort) };
    const auto* port = lilv_plugin_get_port_by_symbol (host.plugin, symbolNode.ptr);

    if (port == nullptr || ! lilv_port_is_a (host.plugin, port, inputClass.ptr) || ! lilv_port_is_a (host.plugin, port, controlClass.ptr))
        return false;

    // The plug-in reads this float directly, so the new value counts from the next run() without
    // any event.
    controlValues[lilv_port_get_index (host.plugin, port)] = value;
    return true;
}

void PlainLv2Host::Instance::requestAllProperties()
{
    // A flag and not a counter: several requests before a run() give one patch:Get.
    pendingGet = true;
}

void PlainLv2Host::Instance::sendTransport (const Transport& transport)
{
    // Only the latest transport before a run() is sent, and it is sent once.
    pendingTransport = transport;
}

// Writes into the sequence that run() has opened, so it must not be called outside of one. The Get
// goes after the Sets, so the plug-in meets the request once it has the new values.
void PlainLv2Host::Instance::forgePatches()
{
    for (const auto& set : pendingSets)
    {
        LV2_Atom_Forge_Frame object;
        // An event in a sequence is a time stamp followed by its body, so this has to precede the
        // object. Frame 0 puts the change at the start of the block.
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, host.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, host.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, set.property);
        lv2_atom_forge_key (&forge, host.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, set.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    if (pendingGet)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, host.map (LV2_PATCH__Get));
        lv2_atom_forge_pop (&forge, &object);
    }
}

// Ardour's keys and atom types, but for time:frame, which the plug-in does not read.
void PlainLv2Host::Instance::forgePosition (const Transport& transport)
{
    // Splits the running beat into bar and beat within it. With 4 beats a bar, beat 9.5 gives
    // floor(2.375) = 2 and a bar beat of 9.5 - 8 = 1.5. Rounding down keeps the bar beat positive
    // before the start as well: beat -1 gives bar -1 and bar beat 3. beatsPerBar must not be 0.
    const auto bar = std::floor (transport.beat / transport.beatsPerBar);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &object, 0, host.map (LV2_TIME__Position));
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__speed));
    lv2_atom_forge_float (&forge, transport.rolling ? 1.0f : 0.0f);
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__barBeat));
    lv2_atom_forge_float (&forge, static_cast<float> (transport.beat - bar * transport.beatsPerBar));
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__bar));
    lv2_atom_forge_long (&forge, static_cast<int64_t> (bar));
    // Without the running beat, the plug-in has to work out its place from bar, bar beat and beats
    // per bar.
    if (transport.sendsRunningBeat)
    {
        lv2_atom_forge_key (&forge, host.map (LV2_TIME__beat));
        lv2_atom_forge_double (&forge, transport.beat);
    }
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__beatUnit));
    lv2_atom_forge_int (&forge, transport.beatUnit);
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__beatsPerBar));
    lv2_atom_forge_float (&forge, transport.beatsPerBar);
    lv2_atom_forge_key (&forge, host.map (LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float (&forge, static_cast<float> (transport.beatsPerMinute));
    lv2_atom_forge_pop (&forge, &object);
}

// Runs one block and returns the patch:Set messages the plug-in sent during it. numFrames may be
// at most blockSize, and input and output need a channel for each audio port of their direction.
std::vector<PlainLv2Host::Announcement> PlainLv2Host::Instance::run (const float* const* input, float* const* output, int numFrames)
{
    const auto patchSet = host.map (LV2_PATCH__Set);
    const auto patchProperty = host.map (LV2_PATCH__property);
    const auto patchValue = host.map (LV2_PATCH__value);

    // Each atom input gets a fresh sequence on each call, even an empty one, or the plug-in would
    // read the last block's events again.
    for (const auto& atomInput : atomInputs)
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomInput.events), atomBufferBytes);
        LV2_Atom_Forge_Frame sequence;
        // Unit 0 means that the time stamps count frames.
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        if (atomInput.takesPatches)
            forgePatches();
        if (atomInput.takesPosition && pendingTransport)
            forgePosition (*pendingTransport);
        // Closes the sequence.
        lv2_atom_forge_pop (&forge, &sequence);
    }
    // Cleared only after the loop, so that each port that takes them gets the same messages. They
    // are dropped even if no port took them, and without this they would be sent again with each
    // block.
    pendingSets.clear();
    pendingGet = false;
    pendingTransport.reset();

    if (atomOutput != nullptr)
    {
        // LV2 has the host present an output as a Chunk whose size is the room after the atom
        // header, here 65536 - 8 = 65528 bytes. It has to be renewed for each run, because the
        // plug-in overwrites both fields with what it wrote.
        atomOutput->atom.type = host.map (LV2_ATOM__Chunk);
        atomOutput->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    }

    for (size_t c = 0; c < audioInputs.size(); ++c)
        std::copy (input[c], input[c] + numFrames, audioBuffers[static_cast<size_t> (audioInputs[c])].begin());

    // Measures the plug-in's run() alone, in this thread's CPU time: building the events before it
    // and the worker's jobs after it do not count. The total adds up over the calls.
    const auto start = threadCpuSeconds();
    runPlugin (static_cast<uint32_t> (numFrames));
    runCpuSeconds += threadCpuSeconds() - start;
    doScheduledWork();

    for (size_t c = 0; c < audioOutputs.size(); ++c)
    {
        const auto& buffer = audioBuffers[static_cast<size_t> (audioOutputs[c])];
        std::copy (buffer.begin(), buffer.begin() + numFrames, output[c]);
    }

    std::vector<Announcement> announcements;
    // The type is still Chunk when the plug-in wrote no sequence, and then there is nothing to
    // read.
    if (atomOutput == nullptr || atomOutput->atom.type != host.map (LV2_ATOM__Sequence))
        return announcements;

    LV2_ATOM_SEQUENCE_FOREACH (atomOutput, event)
    {
        if (event->body.type != host.map (LV2_ATOM__Object))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // Leaves a pointer null when its key is absent; the final 0 ends the list of keys.
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);

        // Skips other messages, and Sets that lack a part or name their property by something
        // other than a URID.
        if (object->body.otype != patchSet || property == nullptr || value == nullptr || property->type != host.map (LV2_ATOM__URID))
            continue;

        // The value's type goes along as a URI, so a caller can tell a real 0 from a type that is
        // not converted below, which also leaves 0.
        Announcement announcement { host.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body), 0.0f, host.unmap (value->type) };
        // Int and Bool atoms have the same layout, a 32-bit integer, so one branch reads both.
        if (value->type == host.map (LV2_ATOM__Float))
            announcement.value = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        else if (value->type == host.map (LV2_ATOM__Int) || value->type == host.map (LV2_ATOM__Bool))
            announcement.value = static_cast<float> (reinterpret_cast<const LV2_Atom_Int*> (value)->body);

        announcements.push_back (announcement);
    }

    return announcements;
}

// Out of line, so that a profiler can count the plug-in's run() alone
// (callgrind --toggle-collect='PlainLv2Host::Instance::runPlugin*').
[[gnu::noinline]] void PlainLv2Host::Instance::runPlugin (uint32_t numFrames)
{
    lilv_instance_run (instance, numFrames);
}

// Where a DAW's worker thread would take the jobs, between two cycles.
void PlainLv2Host::Instance::doScheduledWork()
{
    // Does the queued jobs after run() has returned, on the calling thread, and then hands over
    // their answers. The plug-in thus has them before the next block, which makes runs repeatable.
    if (worker == nullptr)
        return;

    const auto handle = lilv_instance_get_handle (instance);
    // respond() only stores the answers, so the plug-in receives none of them until the jobs are
    // done.
    for (const auto& job : scheduledJobs)
        worker->work (handle, respond, this, static_cast<uint32_t> (job.size()), job.data());
    scheduledJobs.clear();

    for (const auto& response : workResponses)
        worker->work_response (handle, static_cast<uint32_t> (response.size()), response.data());
    workResponses.clear();

    // An optional method, called once a cycle whether or not there were answers.
    if (worker->end_run != nullptr)
        worker->end_run (handle);
}

// Called by the plug-in, usually from within run(). The bytes are copied because they need to last
// only for this call, while the job is done later.
LV2_Worker_Status PlainLv2Host::Instance::scheduleWork (LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    const auto* bytes = static_cast<const char*> (data);
    static_cast<Instance*> (handle)->scheduledJobs.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status PlainLv2Host::Instance::respond (LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    // Copied for the same reason: the answer is delivered after work() has returned.
    const auto* bytes = static_cast<const char*> (data);
    static_cast<Instance*> (handle)->workResponses.emplace_back (bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

// The plug-in must offer the LV2 state interface. It calls store() for each value while save()
// runs, and store() fills the local map through stateInTransit.
PlainLv2Host::Instance::SavedState PlainLv2Host::Instance::saveState()
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    SavedState saved;
    stateInTransit = &saved;
    state->save (lilv_instance_get_handle (instance), store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    // The pointer is valid only during the call, as it refers to a local.
    stateInTransit = nullptr;
    return saved;
}

void PlainLv2Host::Instance::restoreState (const SavedState& saved)
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    // The cast only fits the shared pointer type: retrieve() reads the map and does not change it.
    stateInTransit = const_cast<SavedState*> (&saved);
    state->restore (lilv_instance_get_handle (instance), retrieve, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    stateInTransit = nullptr;
}

// Lets lilv read the preset and hand its state to the plug-in's own restore. Throws when lilv
// finds no state under this URI.
void PlainLv2Host::Instance::applyPreset (const std::string& presetUri)
{
    Node uri { lilv_new_uri (host.world, presetUri.c_str()) };
    // Loads the preset's own file first, or the world may know little more than its name.
    lilv_world_load_resource (host.world, uri.ptr);
    Owned<LilvState, lilv_state_free> preset { lilv_state_new_from_world (host.world, &host.mapFeature, uri.ptr) };
    if (preset.ptr == nullptr)
        throw std::runtime_error ("lilv cannot read the preset " + presetUri);

    const LV2_Feature mapping { LV2_URID__map, &host.mapFeature };
    const LV2_Feature unmapping { LV2_URID__unmap, &host.unmapFeature };
    const LV2_Feature* features[] { &mapping, &unmapping, nullptr };
    // The null arguments stand for the callback that would set port values, so control ports keep
    // theirs and only the stored state is applied.
    lilv_state_restore (preset.ptr, instance, nullptr, nullptr, 0, features);
}

// Every value this host keeps is a string (the only type the plug-in stores); the
// type travels in the key so that a mismatch shows.
LV2_State_Status PlainLv2Host::Instance::store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
{
    // The map key is the key's URI, a space and the type's URI. A URI has no spaces, so retrieve()
    // can split it again. Storing the same key and type twice keeps the later value.
    auto& self = *static_cast<Instance*> (handle);
    const auto* bytes = static_cast<const char*> (value);
    (*self.stateInTransit)[self.host.unmap (key) + " " + self.host.unmap (type)] = std::vector<char> (bytes, bytes + size);
    return LV2_STATE_SUCCESS;
}

const void* PlainLv2Host::Instance::retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    auto& self = *static_cast<Instance*> (handle);
    // The space at the end makes the match exact: "urn:a " does not match an entry for "urn:ab".
    // What follows it is the type, so "urn:a urn:t" gives "urn:t" after 6 characters.
    const auto prefix = self.host.unmap (key) + " ";

    for (const auto& [name, bytes] : *self.stateInTransit)
    {
        if (name.compare (0, prefix.size(), prefix) != 0)
            continue;

        *size = bytes.size();
        *type = self.host.map (name.substr (prefix.size()));
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // Points into the caller's saved state, without a copy, which stays in place until
        // restoreState() returns.
        return bytes.data();
    }

    // Null tells the plug-in that the key was not saved; size, type and flags are left as they
    // were.
    return nullptr;
}
