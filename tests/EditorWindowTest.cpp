// Opens the editor in a real desktop window (under Xvfb in the test run), as a
// host does, and keeps a screenshot of it as a test artefact.
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// A bare Xvfb has no window manager: JUCE's window set-up asks for properties
// that are missing there, and Xlib's default handler would end the process.
void installLenientXErrorHandler()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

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
