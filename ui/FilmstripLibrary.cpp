/*
 * Loads the editor's pictures on demand, keeps them in memory and lets go of those left unused. A
 * painter that must have certain strip quarters calls `need`, which blocks until they are decoded,
 * while `decodeAhead` queues one for a worker. Workers only put finished images in `arrivals`; the
 * message thread moves them into the slots through `collectArrivals` and `takeIn`, so slots and
 * flags need no lock. `releaseIdle` has to be called from time to time, both to take in arrivals
 * and to drop what has not been drawn lately.
 */
#include "FilmstripLibrary.h"

std::atomic<size_t> FilmstripLibrary::processBytes { 0 };

namespace
{
// Counts pixels times bytes per pixel, without any row padding: a 100 x 50 ARGB image counts as
// 20000.
size_t bytesOf (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    const size_t pixelBytes = image.getFormat() == juce::Image::SingleChannel ? 1 : image.getFormat() == juce::Image::RGB ? 3 : 4;
    return (size_t) image.getWidth() * (size_t) image.getHeight() * pixelBytes;
}

// A plug-in is the shared object JUCE names. For a program JUCE goes by argv[0]
// as typed, a bare name when it was started through PATH (from the desktop
// entry, or the link in /usr/bin), which it would look up in the working
// folder; the kernel knows the program's real file, through any link to it.
juce::File binaryHoldingThisCode()
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
        return juce::File::getSpecialLocation (juce::File::hostApplicationPath);
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}
} // namespace

// Frame 70 lies in quarter 70 / 32 = 2. A frame past the end, such as 130, is held to the last
// quarter, 3.
FilmstripLibrary::QuarterKey FilmstripLibrary::QuarterKey::holding (bool shadow, int control, int frame)
{
    return { shadow, control, juce::jlimit (0, FilmstripRenderer::filesPerStrip - 1, frame / FilmstripRenderer::framesPerFile) };
}

FilmstripLibrary::FilmstripLibrary()
    : FilmstripLibrary (FilmstripRenderer::findResourcesFolder (binaryHoldingThisCode()))
{
}

// One processor is left for the message thread, which decodes too, but there is at least one
// worker.
FilmstripLibrary::FilmstripLibrary (const juce::File& resourcesFolder)
    : folder (resourcesFolder),
      workers (juce::jmax (1, juce::SystemStats::getNumCpus() - 1))
{
}

FilmstripLibrary::~FilmstripLibrary()
{
    // Background jobs use this object's lock and arrivals, so they are stopped before anything
    // else is torn down. The images are then emptied through `store`, because the byte total
    // outlives this library and must lose their share.
    workers.removeAllJobs (true, 10000);
    for (auto* images : { &strips, &shadows })
        for (auto& quarters : *images)
            for (auto& image : quarters)
                store (image, {});
    for (auto& image : syncToggles)
        store (image, {});
    store (onSwitchImage, {});
    store (bodyImage, {});
    store (glowImage, {});
}

const juce::Image& FilmstripLibrary::loadOnce (juce::Image& image, bool& loaded, const juce::File& file)
{
    // The flag is set even when loading fails, so a missing file is not looked for again at each
    // paint.
    if (! loaded)
        store (image, juce::ImageFileFormat::loadFrom (file));
    loaded = true;
    return image;
}

const juce::Image& FilmstripLibrary::body()
{
    return loadOnce (bodyImage, bodyLoaded, folder.getChildFile ("Morvek_Base.png"));
}

const juce::Image& FilmstripLibrary::glow()
{
    return loadOnce (glowImage, glowLoaded, folder.getChildFile ("Morvek_Glow.png"));
}

const juce::Image& FilmstripLibrary::syncToggle (int control)
{
    return loadOnce (syncToggles[(size_t) control], syncToggleLoaded[(size_t) control],
                     folder.getChildFile ("Filmstrips").getChildFile (FilmstripRenderer::syncToggleFileName (getSliderSpecs()[(size_t) control].name)));
}

const juce::Image& FilmstripLibrary::onSwitch()
{
    return loadOnce (onSwitchImage, onSwitchLoaded,
                     folder.getChildFile ("Filmstrips").getChildFile (FilmstripRenderer::switchFileName (getOnSwitchSpec().name)));
}

// Strips come first, then shadows. With 19 controls of 4 files, strips take 0 to 75 and shadows 76
// to 151; the shadow of control 2, quarter 1, is (19 + 2) * 4 + 1 = 85.
int FilmstripLibrary::indexOf (QuarterKey key)
{
    return ((key.shadow ? numControls : 0) + key.control) * FilmstripRenderer::filesPerStrip + key.quarter;
}

juce::Image& FilmstripLibrary::slot (QuarterKey key)
{
    return (key.shadow ? shadows : strips)[(size_t) key.control][(size_t) key.quarter];
}

juce::File FilmstripLibrary::fileOf (QuarterKey key) const
{
    const auto& name = getSliderSpecs()[(size_t) key.control].name;
    // Quarters count from 0 but the file names from 1.
    const int fileNumber = key.quarter + 1;
    return folder.getChildFile ("Filmstrips")
        .getChildFile (key.shadow ? FilmstripRenderer::shadowFileName (name, fileNumber) : FilmstripRenderer::stripFileName (name, fileNumber));
}

// Slots and single images must change through here, or the process total drifts from what is held.
// Scaled pictures are left out of that total and appear only in `bytesHeld`.
void FilmstripLibrary::store (juce::Image& target, const juce::Image& decoded)
{
    processBytes -= bytesOf (target);
    target = decoded;
    processBytes += bytesOf (target);
}

// The same quarter can come in twice, once from a worker and once from `need`. The image already
// in place wins, so a failed second decode cannot mark a good quarter unreadable. The time stamp
// keeps a fresh arrival from being released as idle straight away.
void FilmstripLibrary::takeIn (QuarterKey key, const juce::Image& decoded, juce::uint32 now)
{
    const auto index = (size_t) indexOf (key);
    if (! slot (key).isValid())
        store (slot (key), decoded);
    unreadable[index] = ! slot (key).isValid();
    lastDrawn[index] = now;
}

void FilmstripLibrary::need (const std::vector<QuarterKey>& keys, juce::uint32 now)
{
    // Taking in finished background work first avoids decoding those files again. A quarter still
    // on its way is decoded here as well, not waited for.
    collectArrivals (now);

    std::vector<QuarterKey> missing;
    for (const auto& key : keys)
    {
        const auto index = (size_t) indexOf (key);
        lastDrawn[index] = now;
        // A key given twice would otherwise be decoded twice.
        const bool listed = std::any_of (missing.begin(), missing.end(), [index] (auto k) { return (size_t) indexOf (k) == index; });
        if (! slot (key).isValid() && ! unreadable[index] && ! listed)
            missing.push_back (key);
    }
    if (missing.empty())
        return;

    // The message thread decodes beside the workers, taking the files in turn.
    std::vector<juce::Image> decoded (missing.size());
    // Each fetch hands out a different index, so threads write to separate elements of `decoded`
    // and need no lock.
    std::atomic<size_t> next { 0 };
    const auto decodeInTurn = [&]
    {
        for (size_t i; (i = next++) < missing.size();)
            decoded[i] = juce::ImageFileFormat::loadFrom (fileOf (missing[i]));
    };
    // This thread takes a share itself: four missing files call for at most three helpers, and a
    // single one for none.
    const int helpers = juce::jmin (workers.getNumThreads(), (int) missing.size() - 1);
    std::atomic<int> helpersRunning { helpers };
    juce::WaitableEvent helpersDone;
    for (int h = 0; h < helpers; ++h)
        workers.addJob ([&]
        {
            decodeInTurn();
            if (--helpersRunning == 0)
                helpersDone.signal();
        });
    decodeInTurn();
    // The jobs refer to local variables, so the function must not return until each helper has
    // counted down, even one that found no file left. Without helpers nobody would signal and the
    // wait would never end.
    if (helpers > 0)
        helpersDone.wait();

    for (size_t i = 0; i < missing.size(); ++i)
        takeIn (missing[i], decoded[i], now);
}

void FilmstripLibrary::markDrawn (const std::vector<QuarterKey>& keys, juce::uint32 now)
{
    for (const auto& key : keys)
        lastDrawn[(size_t) indexOf (key)] = now;
}

// Does not look into `arrivals`: a quarter a worker has finished counts as ready only after `need`
// or `releaseIdle` has taken it in.
bool FilmstripLibrary::isReady (QuarterKey key) const
{
    const auto index = (size_t) indexOf (key);
    return (key.shadow ? shadows : strips)[(size_t) key.control][(size_t) key.quarter].isValid() || unreadable[index];
}

void FilmstripLibrary::decodeAhead (QuarterKey key)
{
    const auto index = (size_t) indexOf (key);
    if (slot (key).isValid() || unreadable[index] || onItsWay[index])
        return;

    onItsWay[index] = true;
    // The path is worked out here, so the job reads none of the message thread's data. It decodes
    // before taking the lock, which is then held only for the push.
    const auto file = fileOf (key);
    workers.addJob ([this, key, file]
    {
        auto image = juce::ImageFileFormat::loadFrom (file);
        const std::lock_guard<std::mutex> lock (arrivalsLock);
        arrivals.push_back ({ key, std::move (image) });
    });
}

void FilmstripLibrary::collectArrivals (juce::uint32 now)
{
    std::vector<Arrival> arrived;
    {
        // Swapping the list out keeps the lock short, so workers are not held up while images are
        // stored.
        const std::lock_guard<std::mutex> lock (arrivalsLock);
        arrived.swap (arrivals);
    }
    for (const auto& arrival : arrived)
    {
        // Cleared so the quarter can be queued again after a later release.
        onItsWay[(size_t) indexOf (arrival.key)] = false;
        takeIn (arrival.key, arrival.image, now);
    }
}

const juce::Image& FilmstripLibrary::scaledBody (int width, int height, juce::uint32 now)
{
    // A map's entries stay put when others are added, so the returned reference holds until
    // `releaseIdle` erases this entry.
    auto& scaled = scaledBodies[{ width, height }];
    scaled.lastUsed = now;
    if (! scaled.image.isValid())
    {
        scaled.image = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (scaled.image);
        // With no body image the result is plain black, still a valid picture that is not built
        // again at the next call.
        g.fillAll (juce::Colours::black);
        if (const auto& source = body(); source.isValid())
            g.drawImageTransformed (source, juce::AffineTransform::scale ((float) width / (float) source.getWidth(),
                                                                          (float) height / (float) source.getHeight()));
    }
    return scaled.image;
}

ScaledFrameCache& FilmstripLibrary::scaledFrame (bool shadow, int control, int width, int height, juce::uint32 now)
{
    auto& scaled = scaledFrames[{ shadow, control, width, height }];
    scaled.lastUsed = now;
    return scaled.cache;
}

size_t FilmstripLibrary::bytesHeld() const
{
    size_t bytes = 0;
    for (const auto* image : { &bodyImage, &glowImage, &onSwitchImage })
        bytes += bytesOf (*image);
    for (const auto& image : syncToggles)
        bytes += bytesOf (image);
    for (const auto* images : { &strips, &shadows })
        for (const auto& quarters : *images)
            for (const auto& image : quarters)
                bytes += bytesOf (image);
    for (const auto& entry : scaledBodies)
        bytes += bytesOf (entry.second.image);
    for (const auto& entry : scaledFrames)
        bytes += entry.second.cache.bytes();
    return bytes;
}

void FilmstripLibrary::releaseIdle (juce::uint32 now, juce::uint32 idleMs)
{
    collectArrivals (now);
    const auto dropIdle = [now, idleMs] (auto& entries)
    {
        // Unsigned subtraction stays right when the millisecond counter wraps: last used at
        // 4294967290 and now 10 gives 16 ms.
        for (auto entry = entries.begin(); entry != entries.end();)
            entry = now - entry->second.lastUsed > idleMs ? entries.erase (entry) : std::next (entry);
    };
    dropIdle (scaledBodies);
    dropIdle (scaledFrames);
    for (bool shadow : { false, true })
        for (int control = 0; control < numControls; ++control)
            for (int quarter = 0; quarter < FilmstripRenderer::filesPerStrip; ++quarter)
            {
                const QuarterKey key { shadow, control, quarter };
                // Only the image goes. Its unreadable flag stays false, so `need` or `decodeAhead`
                // can load it again.
                if (slot (key).isValid() && now - lastDrawn[(size_t) indexOf (key)] > idleMs)
                    store (slot (key), {});
            }
}
