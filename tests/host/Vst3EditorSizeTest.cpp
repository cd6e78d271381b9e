// The built VST3 through JUCE's own hosting, its editor in a real window
// (under Xvfb in the test run), resized from the host's side as a user
// dragging the host's window does: the size goes with the saved state.
#include "HostedVst3.h"
#include "../TemporaryHome.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const juce::String vst3Bundle = builtVst3Bundle();

class Vst3EditorSizeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        formats.addDefaultFormats();
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile (found, vst3Bundle);
        ASSERT_EQ (found.size(), 1) << "no plug-in at " << vst3Bundle;
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // The host's window around the plug-in's editor, shown once the editor has its size.
    static std::unique_ptr<juce::AudioProcessorEditor> show (juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance.createEditor());
        installLenientXErrorHandler();
        window->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window->setVisible (true);
        EXPECT_TRUE (waitUntil ([&] { return window->isShowing() && window->getWidth() > 0; }));
        return window;
    }

    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    static juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }
    // JUCE's hosting rounds the plug-in's size on its way to the host's window by up to a pixel.
    static bool near (juce::Point<int> a, juce::Point<int> b) { return std::abs (a.x - b.x) <= 1 && std::abs (a.y - b.y) <= 1; }

    TemporaryHome home;   // before any instance: the plug-in finds the user's folder when it is made
    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
};

TEST_F (Vst3EditorSizeTest, TheSizeGivenInTheHostComesBackAfterASaveAndARestore)
{
    const juce::Point<int> firstSize { 1152, 647 };
    auto first = instantiate();
    ASSERT_NE (first, nullptr);
    const auto unsized = stateOf (*first);
    juce::MemoryBlock resized;
    juce::Point<int> chosen;
    {
        auto window = show (*first);
        EXPECT_TRUE (near (sizeOf (*window), firstSize)) << window->getBounds().toString();
        EXPECT_EQ (stateOf (*first), unsized) << "the host's window took the editor's size, which no user chose";
        window->setSize (1400, 787);
        // The plug-in may take another height for its shape, and tells the host.
        ASSERT_TRUE (waitUntil ([&] { return stateOf (*first) != unsized; })) << "the size did not reach the state";
        chosen = sizeOf (*window);
        EXPECT_TRUE (near (chosen, { 1400, 787 })) << window->getBounds().toString();
        resized = stateOf (*first);
    }

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (resized.getData(), (int) resized.getSize());
    auto window = show (*second);
    EXPECT_TRUE (waitUntil ([&] { return near (sizeOf (*window), chosen); })) << "opened at " << window->getBounds().toString();

    // States restored while the window is open: one without a size, then the resized one.
    second->setStateInformation (unsized.getData(), (int) unsized.getSize());
    EXPECT_TRUE (waitUntil ([&] { return near (sizeOf (*window), firstSize); })) << "at " << window->getBounds().toString();
    second->setStateInformation (resized.getData(), (int) resized.getSize());
    EXPECT_TRUE (waitUntil ([&] { return near (sizeOf (*window), chosen); })) << "at " << window->getBounds().toString();
    window.reset();

    auto fresh = instantiate();
    ASSERT_NE (fresh, nullptr);
    window = show (*fresh);
    EXPECT_TRUE (waitUntil ([&] { return near (sizeOf (*window), chosen); })) << "a new instance opened at " << window->getBounds().toString();
}
} // namespace
