// Opens the editor in a real desktop window (under Xvfb in the test run), as a
// host does, and keeps a screenshot of it as a test artefact.
#include "plugin/PluginProcessor.h"
#include "tools/validate/LenientXErrorHandler.h"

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
} // namespace
