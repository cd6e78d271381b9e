// The LV2 bundle in a host built on lilv alone, its editor opened as a plain
// Xlib host opens it (on Xvfb in the test run) and resized from the host's
// side as a user dragging the host's window does: the size goes with the state.
#include "PlainLv2Editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace
{
// A home folder of the test's own while it lives, made before any instance:
// the plug-in finds the user's preset folder, where it keeps the last size, when it is made.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        const char* was = std::getenv ("HOME");
        previous = was != nullptr ? was : "";
        std::string pattern = (std::filesystem::temp_directory_path() / "morvek-lv2-home-XXXXXX").string();
        folder = mkdtemp (pattern.data()) != nullptr ? pattern : throw std::runtime_error ("no temporary home");
        setenv ("HOME", folder.c_str(), 1);
    }
    ~TemporaryHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        std::filesystem::remove_all (folder);
    }
    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::string previous, folder;
};

using Size = std::pair<int, int>;
const Size firstSize { 1152, 647 };

// JUCE's wrapper rounds the editor's size on its way to the host by up to a pixel.
bool near (Size a, Size b) { return std::abs (a.first - b.first) <= 1 && std::abs (a.second - b.second) <= 1; }

// The editor's events run on idle calls; waits up to ten seconds.
bool idleUntil (PlainLv2Editor& editor, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! done() && std::chrono::steady_clock::now() < deadline)
    {
        editor.idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return done();
}

TEST (Lv2EditorSize, TheSizeGivenInTheHostComesBackAfterASaveAndARestore)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    TemporaryHome home;
    PlainLv2Host host (MORVEK_LV2_BUNDLE);

    auto first = host.instantiate (48000.0, 512);
    const auto unsized = first->saveState();
    PlainLv2Host::Instance::SavedState resized;
    {
        PlainLv2Editor editor (host, *first);
        ASSERT_TRUE (idleUntil (editor, [&] { return near (editor.askedSize(), firstSize); }))
            << "opened at " << editor.askedSize().first << " x " << editor.askedSize().second;
        EXPECT_EQ (first->saveState(), unsized) << "an editor only opened";
        editor.resizeTo (1400, 787);
        ASSERT_TRUE (idleUntil (editor, [&] { return first->saveState() != unsized; })) << "the size did not reach the state";
        resized = first->saveState();
    }

    auto second = host.instantiate (48000.0, 512);
    second->restoreState (resized);
    {
        PlainLv2Editor editor (host, *second);
        EXPECT_TRUE (idleUntil (editor, [&] { return near (editor.askedSize(), { 1400, 787 }); }))
            << "opened at " << editor.askedSize().first << " x " << editor.askedSize().second;

        // States restored while the editor is open: one without a size, then the resized one.
        second->restoreState (unsized);
        EXPECT_TRUE (idleUntil (editor, [&] { return near (editor.askedSize(), firstSize); }));
        second->restoreState (resized);
        EXPECT_TRUE (idleUntil (editor, [&] { return near (editor.askedSize(), { 1400, 787 }); }));
    }

    auto fresh = host.instantiate (48000.0, 512);
    PlainLv2Editor editor (host, *fresh);
    EXPECT_TRUE (idleUntil (editor, [&] { return near (editor.askedSize(), { 1400, 787 }); }))
        << "a new instance opened at " << editor.askedSize().first << " x " << editor.askedSize().second;
}
} // namespace
