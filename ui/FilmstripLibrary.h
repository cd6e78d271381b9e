#pragma once

#include "FilmstripRenderer.h"
#include "ScaledFrameCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

// The editor's pictures, decoded only once an editor needs them and shared by
// every editor of the process (each holds a SharedResourcePointer to it, so the
// last one to close frees them). A strip is decoded a quarter file at a time,
// when a frame inside it is first drawn; quarters no editor has drawn for a
// while are released. Everything but the background decoding runs on the
// message thread; the audio thread never comes here. Missing or unreadable
// files leave their images null.
class FilmstripLibrary
{
public:
    struct QuarterKey
    {
        bool shadow = false;
        int control = 0;
        int quarter = 0;

        static QuarterKey holding (bool shadow, int control, int frame);
    };

    FilmstripLibrary();   // the images beside this binary
    explicit FilmstripLibrary (const juce::File& resourcesFolder);
    ~FilmstripLibrary();

    const juce::Image& body();
    const juce::Image& glow();
    // A sync switch's two frames, and the On switch's, kept once decoded: they are small and always shown.
    const juce::Image& syncToggle (int control);
    const juce::Image& onSwitch();

    // Decodes whichever of these quarters are missing, in parallel, returning
    // once all are in, and counts them as drawn at `now` (milliseconds).
    void need (const std::vector<QuarterKey>& keys, juce::uint32 now = juce::Time::getMillisecondCounter());

    // Counts these quarters as drawn at `now`, decoding nothing.
    void markDrawn (const std::vector<QuarterKey>& keys, juce::uint32 now = juce::Time::getMillisecondCounter());

    // Starts decoding a quarter on a background thread, unless it is in or on its way.
    void decodeAhead (QuarterKey key);

    // Decoded, or known to be unreadable: nothing to wait for.
    bool isReady (QuarterKey key) const;

    const FilmstripRenderer::Quarters& strip (int control) const { return strips[(size_t) control]; }
    const FilmstripRenderer::Quarters& shadow (int control) const { return shadows[(size_t) control]; }

    // Pictures already scaled to a window's size, shared by the editors of that
    // size so a second window draws from the first one's work: the body, and
    // each strip's current frame.
    const juce::Image& scaledBody (int width, int height, juce::uint32 now = juce::Time::getMillisecondCounter());
    ScaledFrameCache& scaledFrame (bool shadow, int control, int width, int height, juce::uint32 now = juce::Time::getMillisecondCounter());

    // Takes in what the background decoded, and releases the quarters and
    // scaled pictures not used during the idleMs before `now`.
    void releaseIdle (juce::uint32 now = juce::Time::getMillisecondCounter(), juce::uint32 idleMs = 10000);

    // Bytes of decoded pixels held by every library of the process.
    static size_t bytesInProcess() noexcept { return processBytes.load(); }
    // Bytes of this library's decoded and scaled pictures.
    size_t bytesHeld() const;

private:
    static constexpr int numQuarters = 2 * numControls * FilmstripRenderer::filesPerStrip;

    static int indexOf (QuarterKey key);
    juce::Image& slot (QuarterKey key);
    juce::File fileOf (QuarterKey key) const;
    void store (juce::Image& target, const juce::Image& decoded);
    const juce::Image& loadOnce (juce::Image& image, bool& loaded, const juce::File& file);
    void takeIn (QuarterKey key, const juce::Image& decoded, juce::uint32 now);
    void collectArrivals (juce::uint32 now);

    const juce::File folder;
    juce::Image bodyImage, glowImage;
    bool bodyLoaded = false, glowLoaded = false;
    std::array<juce::Image, numControls> syncToggles;
    std::array<bool, numControls> syncToggleLoaded {};
    juce::Image onSwitchImage;
    bool onSwitchLoaded = false;
    std::array<FilmstripRenderer::Quarters, numControls> strips, shadows;
    std::array<juce::uint32, numQuarters> lastDrawn {};
    std::array<bool, numQuarters> unreadable {};   // tried once and failed: not tried again
    std::array<bool, numQuarters> onItsWay {};     // queued in the background

    struct Arrival
    {
        QuarterKey key;
        juce::Image image;
    };
    std::mutex arrivalsLock;
    std::vector<Arrival> arrivals;

    struct ScaledBody
    {
        juce::Image image;
        juce::uint32 lastUsed = 0;
    };
    struct ScaledFrame
    {
        ScaledFrameCache cache;
        juce::uint32 lastUsed = 0;
    };
    std::map<std::pair<int, int>, ScaledBody> scaledBodies;                  // by window size
    std::map<std::tuple<bool, int, int, int>, ScaledFrame> scaledFrames;    // by strip and window size

    juce::ThreadPool workers;
    static std::atomic<size_t> processBytes;

    JUCE_DECLARE_NON_COPYABLE (FilmstripLibrary)
};
