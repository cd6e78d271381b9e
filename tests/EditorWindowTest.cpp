// Opens the editor in a real desktop window (under Xvfb in the test run), as a
// host does, and keeps a screenshot of it as a test artefact.
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"

#include <gtest/gtest.h>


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
    const auto artefacts = juce::File (MORVEK_TEST_ARTEFACTS);
    artefacts.createDirectory();
    const auto file = artefacts.getChildFile ("editor-window.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, out));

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
} // namespace
