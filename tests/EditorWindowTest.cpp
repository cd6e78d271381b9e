// Opens the editor in a real desktop window (under Xvfb in the test run), as a
// host does, and keeps a screenshot of it as a test artefact.
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"
#include "Contrast.h"
#include "TestArtefacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>


namespace
{

TEST (EditorWindowTest, OpensInARealWindowAndDrawsIt)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    installLenientXErrorHandler();   // after JUCE's display set-up, which installs its own
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getWidth(), 1152);
    const auto screenshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (keepPicture (screenshot, "editor-window.png"));

    editor->removeFromDesktop();
}

// Lies over the editor and counts how often the area beneath it is painted.
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// Without sound or a hand on a control, the window stays still; the glow
// following the output repaints it.
TEST (EditorWindowTest, AnIdleEditorRepaintsNothing)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    PaintCounter counter;
    editor->addAndMakeVisible (counter);
    counter.setBounds (editor->getLocalBounds());
    installLenientXErrorHandler();
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    // The first paint comes when the window is shown; slow builds take longer.
    for (int waited = 0; counter.paints == 0 && waited < 10000; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_GT (counter.paints, 0);
    // Showing a window brings paints of its own, late on a loaded machine: wait
    // until a second passes without one. After that, one more from the window
    // system (an expose, a hover under the pointer) is tolerated; an editor that
    // repaints by itself does so on every 33 ms tick.
    for (int waited = 0, before = -1; counter.paints != before && waited < 10000; waited += 1000)
    {
        before = counter.paints;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    }

    counter.paints = 0;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);
    EXPECT_LE (counter.paints, 1);

    counter.paints = 0;
    processor.outputLevel = 0.8f;
    for (int waited = 0; counter.paints == 0 && waited < 10000; waited += 50)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_GT (counter.paints, 0);

    editor->removeFromDesktop();
}

// Closing the window while the preset bar's menu or preset list is open takes
// the popup with it, before the look-and-feels it draws with are destroyed.
TEST (EditorWindowTest, ClosingTheEditorClosesTheBarsOpenPopup)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    for (const bool presetList : { false, true })
    {
        QMMorvekUnderwaterEffectAudioProcessor processor;
        auto editor = std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> (
            dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        installLenientXErrorHandler();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);

        auto& bar = editor->getTaskbar();
        if (presetList)
            bar.getPresetBox().showPopup();
        else
            bar.showBurgerMenuDropdown();
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int waited = 0; modal->getNumModalComponents() == 0 && waited < 10000; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_GT (modal->getNumModalComponents(), 0) << (presetList ? "preset list" : "menu");

        editor->removeFromDesktop();
        editor.reset();
        EXPECT_EQ (modal->getNumModalComponents(), 0) << (presetList ? "preset list" : "menu");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

// The bar's menu as it shows on screen, with two user presets in the folder:
// its "User Presets" heading readable on the menu's background, and a tick on
// the current user preset's row alone.
TEST (EditorWindowTest, TheBarsMenuShowsItsHeadingAndTicksTheCurrentUserPreset)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    QMMorvekUnderwaterEffectAudioProcessor processor;
    auto editor = std::unique_ptr<QMMorvekUnderwaterEffectAudioProcessorEditor> (
        dynamic_cast<QMMorvekUnderwaterEffectAudioProcessorEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& bar = editor->getTaskbar();

    // Named so that no preset of the user's own is taken for them.
    const auto tag = "menu test " + juce::Uuid().toString().substring (0, 8) + " ";
    juce::Array<juce::File> files;
    for (const auto* name : { "Coral", "Kelp" })
    {
        files.add (processor.presets.userPresetFolder.getChildFile (tag + name + ".mrvk"));
        files.getLast().replaceWithText ("<PARAMETERS><PARAM id=\"wet\" value=\"20\"/></PARAMETERS>");
    }
    const juce::ScopeGuard removeFiles { [&] { for (const auto& f : files) f.deleteFile(); } };
    bar.loadUserPresetFile (files[1]);
    ASSERT_EQ (bar.getPresetBox().getText(), tag + "Kelp");

    installLenientXErrorHandler();
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    bar.showBurgerMenuDropdown();

    const auto findMenu = [] () -> juce::Component* {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c->getName() == "menu" && c->isShowing())
                return c;
        return nullptr;
    };
    for (int waited = 0; findMenu() == nullptr && waited < 10000; waited += 20)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    auto* menu = findMenu();
    ASSERT_NE (menu, nullptr);
    const auto image = menu->createComponentSnapshot (menu->getLocalBounds());

    // The menu's rows are its children, in the order of its items.
    std::vector<juce::PopupMenu::Item> items;
    const auto shownMenu = bar.createMenu();
    for (juce::PopupMenu::MenuItemIterator item (shownMenu); item.next();)
        items.push_back (item.getItem());
    ASSERT_EQ ((size_t) menu->getNumChildComponents(), items.size());

    const auto background = image.getPixelAt (image.getWidth() / 2, 2);
    // The ink that stands out most from the menu's background, whichever is lighter.
    const auto strongestIn = [&] (juce::Rectangle<int> area) {
        auto strongest = background;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (contrastRatio (image.getPixelAt (x, y), background) > contrastRatio (strongest, background))
                    strongest = image.getPixelAt (x, y);
        return strongest;
    };

    int headings = 0;
    std::vector<juce::String> ticked;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto row = menu->getChildComponent ((int) i)->getBounds().reduced (2, 0);   // inside the menu's border
        if (items[i].isSectionHeader)
        {
            ++headings;
            EXPECT_GE (contrastRatio (strongestIn (row), background), 4.5) << items[i].text;
        }
        else if (items[i].text.startsWith (tag) && strongestIn (row.withLeft (row.getRight() - row.getHeight())) != background)
        {
            ticked.push_back (items[i].text.fromFirstOccurrenceOf (tag, false, false));
        }
    }
    EXPECT_EQ (headings, 1);
    EXPECT_EQ (ticked, std::vector<juce::String> { "Kelp" });

    juce::PopupMenu::dismissAllActiveMenus();
    editor->removeFromDesktop();
}
} // namespace
