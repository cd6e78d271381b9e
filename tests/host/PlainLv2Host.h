#pragma once

// An LV2 host on lilv alone, as hosts not built on JUCE load the bundle: fixed
// blocks, URID map and unmap, options with the block-length bounds, parameters
// as patch messages on the atom input, state through the state interface.

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class PlainLv2Host
{
public:
    // Loads the system's LV2 vocabularies and one bundle folder; the plug-in is the bundle's first.
    explicit PlainLv2Host (const std::string& bundleFolder);
    ~PlainLv2Host();

    PlainLv2Host (const PlainLv2Host&) = delete;
    PlainLv2Host& operator= (const PlainLv2Host&) = delete;

    struct PropertyRange
    {
        std::string uri;
        std::string rangeType;   // the atom type of its values
        float minimum = 0, maximum = 0;
        std::vector<float> scalePoints;
    };

    // The parameters the plug-in declares as patch:writable, as its description gives them.
    std::vector<PropertyRange> writableProperties() const;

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
        void requestAllProperties();

        // Stereo in, stereo out, numFrames no more than the block size. Returns the
        // patch:Set messages the plug-in wrote during this run.
        std::vector<Announcement> run (const float* const* input, float* const* output, int numFrames);

        using SavedState = std::map<std::string, std::vector<char>>;
        SavedState saveState();
        void restoreState (const SavedState& state);

    private:
        friend class PlainLv2Host;
        Instance (PlainLv2Host& host, double sampleRate, int blockSize);

        void connectPorts();
        static LV2_State_Status store (LV2_State_Handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t flags);
        static const void* retrieve (LV2_State_Handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags);

        PlainLv2Host& host;
        const int blockSize;
        LilvInstance* instance = nullptr;
        LV2_Atom_Forge forge {};
        std::vector<std::unique_ptr<LV2_Atom_Sequence[]>> atomBuffers;
        LV2_Atom_Sequence* atomInput = nullptr;
        LV2_Atom_Sequence* atomOutput = nullptr;
        std::vector<float> controlValues;
        std::vector<std::vector<float>> audioBuffers;
        std::vector<int> audioInputs, audioOutputs;
        struct PendingSet { LV2_URID property; float value; };
        std::vector<PendingSet> pendingSets;
        bool pendingGet = false;
        SavedState* stateInTransit = nullptr;
    };

    std::unique_ptr<Instance> instantiate (double sampleRate, int blockSize);

    LV2_URID map (const std::string& uri);
    std::string unmap (LV2_URID urid) const;

private:
    static LV2_URID mapCallback (LV2_URID_Map_Handle, const char* uri);
    static const char* unmapCallback (LV2_URID_Unmap_Handle, LV2_URID urid);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<std::string> uris;   // URID n is uris[n - 1]
    LV2_URID_Map mapFeature { this, mapCallback };
    LV2_URID_Unmap unmapFeature { this, unmapCallback };
};
