#pragma once

// An LV2 host on lilv alone, as hosts not built on JUCE load a bundle: fixed
// blocks, URID map and unmap, options with the block-length bounds, log,
// parameters as patch messages on the atom input or as control ports, state
// through the state interface, a worker whose jobs run between two run() calls,
// the transport as time:Position objects on each atom input that takes them and
// no MIDI, as Ardour sends them on an audio track (it has no MIDI buffer for a
// port that takes MIDI, and writes nothing there).

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PlainLv2Host
{
public:
    // Loads the system's LV2 vocabularies and one bundle folder; the plug-in is the bundle's first.
    explicit PlainLv2Host (const std::string& bundleFolder);

    // The plug-in with this URI, found as DAWs find it: along LV2_PATH, whose
    // folders must be absolute. Throws when it is not there.
    static std::unique_ptr<PlainLv2Host> findOnLv2Path (const std::string& pluginUri);
    ~PlainLv2Host();

    PlainLv2Host (const PlainLv2Host&) = delete;
    PlainLv2Host& operator= (const PlainLv2Host&) = delete;

    struct PropertyRange
    {
        std::string uri;
        std::string rangeType;   // the atom type of its values
        float minimum = 0, maximum = 0;
        std::vector<float> scalePoints;
        std::vector<std::string> scalePointLabels;   // in the order of scalePoints
        std::vector<std::string> portProperties;     // the lv2:portProperty URIs
        std::string unit;        // its units:unit, or empty
    };

    // The parameters the plug-in declares as patch:writable, as its description gives them.
    std::vector<PropertyRange> writableProperties() const;

    // The class a host files the plug-in under, as lilv reads it (a URI).
    std::string pluginClass() const;
    // Every value of a property in all the descriptions loaded, the system's vocabularies included.
    std::vector<std::string> valuesOf (const std::string& predicateUri) const;
    std::string bundleUri() const;

    struct Preset
    {
        std::string uri, label;
    };

    // The presets the bundle lists for the plug-in, as a host's preset menu shows them, by URI.
    std::vector<Preset> presets() const;

    // Minimum and maximum of a patch property (a key with a colon) or of an input control port.
    std::optional<std::pair<float, float>> rangeOf (const std::string& key) const;

    struct Announcement
    {
        std::string property;
        float value = 0;
        std::string type;
    };

    class Instance
    {
    public:
        ~Instance();

        void activate();
        void deactivate();

        // Sent with the next run, at its first frame.
        void setProperty (const std::string& uri, float value);
        // Where the host's song stands, as a time:Position object says it: Ardour and
        // jalv send bar and barBeat, counted in beat units, and a tempo in quarter notes;
        // some hosts send the running beat as well.
        struct Transport
        {
            bool rolling = true;
            double beatsPerMinute = 120;
            int beatUnit = 4;
            float beatsPerBar = 4;
            double beat = 0;                // beat units since the song's start
            bool sendsRunningBeat = false;  // time:beat besides time:bar and time:barBeat
        };

        // Sent with the next run, at its first frame; a host sends one when the transport changes.
        void sendTransport (const Transport& transport);
        // False when the plug-in has no input control port of that symbol.
        bool setControl (const std::string& symbol, float value);
        void requestAllProperties();

        // Stereo in, stereo out, numFrames no more than the block size. Returns the
        // patch:Set messages the plug-in wrote during this run.
        std::vector<Announcement> run (const float* const* input, float* const* output, int numFrames);

        using SavedState = std::map<std::string, std::vector<char>>;
        SavedState saveState();
        void restoreState (const SavedState& state);
        // Applies one of the presets as lilv's hosts do. Throws when lilv cannot read it.
        void applyPreset (const std::string& presetUri);

        // The plug-in's own handle, which an editor with instance access is given.
        LV2_Handle handle() const;

        // CPU time of the calling thread spent inside the plug-in's run() so far.
        double cpuSecondsInRun() const { return runCpuSeconds; }

    private:
        friend class PlainLv2Host;
        Instance (PlainLv2Host& host, double sampleRate, int blockSize);

        void connectPorts();
        void forgePatches();
        void forgePosition (const Transport& transport);
        void runPlugin (uint32_t numFrames);
        void doScheduledWork();
        static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle, uint32_t size, const void* data);
        static LV2_Worker_Status respond (LV2_Worker_Respond_Handle, uint32_t size, const void* data);
        static LV2_State_Status store (LV2_State_Handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags);
        static const void* retrieve (LV2_State_Handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags);

        PlainLv2Host& host;
        const int blockSize;
        LilvInstance* instance = nullptr;
        LV2_Atom_Forge forge {};
        std::vector<std::unique_ptr<LV2_Atom_Sequence[]>> atomBuffers;
        struct AtomInput
        {
            LV2_Atom_Sequence* events;
            bool takesPatches, takesPosition;
        };
        std::vector<AtomInput> atomInputs;
        LV2_Atom_Sequence* atomOutput = nullptr;
        std::vector<float> controlValues;
        std::vector<std::vector<float>> audioBuffers;
        std::vector<int> audioInputs, audioOutputs;
        struct PendingSet { LV2_URID property; float value; };
        std::vector<PendingSet> pendingSets;
        bool pendingGet = false;
        std::optional<Transport> pendingTransport;
        SavedState* stateInTransit = nullptr;
        double runCpuSeconds = 0;
        LV2_Worker_Schedule workerSchedule { this, scheduleWork };
        const LV2_Worker_Interface* worker = nullptr;
        std::vector<std::vector<char>> scheduledJobs, workResponses;
    };

    std::unique_ptr<Instance> instantiate (double sampleRate, int blockSize);

    // The plug-in's first editor: its URI, the binary holding it and its bundle's folder.
    struct EditorLocation
    {
        std::string uri, binary, bundleFolder;
    };
    EditorLocation editorLocation() const;
    std::string pluginUri() const;
    LV2_URID_Map* urIdMap() { return &mapFeature; }

    LV2_URID map (const std::string& uri);
    std::string unmap (LV2_URID urid) const;

private:
    explicit PlainLv2Host (LilvWorld* loadedWorld);

    static LV2_URID mapCallback (LV2_URID_Map_Handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle, LV2_URID urid);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    // URID n is uris[n - 1]. Mapped from any thread, as the LV2 core allows; a
    // deque keeps the texts unmap has handed out where they are.
    std::deque<std::string> uris;
    mutable std::mutex urisLock;
    LV2_URID_Map mapFeature { this, mapCallback };
    LV2_URID_Unmap unmapFeature { this, unmapCallback };
    LV2_Log_Log logFeature { this, printToLog, printToLogV };

    static int printToLog (LV2_Log_Handle, LV2_URID type, const char* format, ...);
    static int printToLogV (LV2_Log_Handle, LV2_URID type, const char* format, va_list);
};
