// The size the user gives the editor, in a real window (under Xvfb in the test
// run): kept with the instance once the user resizes, restored when the editor
// opens or when a state comes while it is open, and taken by new instances.
#include "plugin/PluginProcessor.h"
#include "ui/PluginEditor.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using Editor = QMMorvekUnderwaterEffectAudioProcessorEditor;
const juce::Point<int> firstSize { EditorSize::firstWidth, EditorSize::firstHeight };

class EditorSizeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
    }

    static std::unique_ptr<Editor> show (QMMorvekUnderwaterEffectAudioProcessor& processor)
    {
        auto editor = std::unique_ptr<Editor> (dynamic_cast<Editor*> (processor.createEditor()));
        installLenientXErrorHandler();
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        for (int waited = 0; ! editor->isShowing() && waited < 10000; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return editor;
    }

    // As the corner does when dragged: through the editor's constrainer.
    static void dragCornerTo (Editor& editor, int width)
    {
        editor.getConstrainer()->setBoundsForComponent (&editor, editor.getBounds().withSize (width, width * 1080 / 1920), false, false, true, true);
    }

    static juce::Point<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    // Two of the editor's ticks, which keep the last size chosen and follow a restored state.
    static void tick (Editor& editor)
    {
        editor.timerCallback();
        editor.timerCallback();
    }

    static juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    static void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    static juce::String sizeInState (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return xml != nullptr ? xml->getStringAttribute (QMMorvekUnderwaterEffectAudioProcessor::editorSizeKey) : juce::String ("no state");
    }

    TemporaryHome home;
};

// An editor opened, shown and closed without a resize leaves the state as it was,
// byte for byte; so does a second look at a state restored from an earlier version.
TEST_F (EditorSizeTest, AnEditorNeverResizedLeavesTheStateAsItWas)
{
    QMMorvekUnderwaterEffectAudioProcessor processor;
    processor.presets.loadFactoryPreset (4);
    const auto before = stateOf (processor);
    {
        auto editor = show (processor);
        EXPECT_EQ (sizeOf (*editor), firstSize);
        tick (*editor);
    }
    EXPECT_EQ (stateOf (processor), before);
    EXPECT_FALSE (EditorSize (processor).lastChosenFile().exists());

    for (const auto& file : juce::File (MORVEK_SAVED_STATES).findChildFiles (juce::File::findFiles, true, "*.xml"))
    {
        QMMorvekUnderwaterEffectAudioProcessor old;
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (file), state);
        restore (old, state);
        const auto restored = stateOf (old);
        auto editor = show (old);
        EXPECT_EQ (sizeOf (*editor), firstSize) << file.getFileName();
        tick (*editor);
        editor.reset();
        EXPECT_EQ (stateOf (old), restored) << file.getFileName();
    }
}

// The size survives a save and a restore into another instance, with its
// window closed or open; a state without one brings the first size back.
TEST_F (EditorSizeTest, TheUsersSizeGoesWithTheStateAndComesBackWithIt)
{
    QMMorvekUnderwaterEffectAudioProcessor first;
    juce::MemoryBlock resized;
    const auto unsized = stateOf (first);
    {
        auto editor = show (first);
        dragCornerTo (*editor, 1400);
        const auto chosen = sizeOf (*editor);
        ASSERT_NE (chosen, firstSize);
        resized = stateOf (first);
        EXPECT_EQ (sizeInState (resized), EditorSize::format (chosen));
    }

    QMMorvekUnderwaterEffectAudioProcessor second;
    restore (second, resized);
    auto editor = show (second);
    EXPECT_EQ (EditorSize::format (sizeOf (*editor)), sizeInState (resized)) << "opened after a restore";

    // Restores while it is open: an old state, the resized one, and a host's
    // preset, which leaves the size alone.
    restore (second, unsized);
    tick (*editor);
    EXPECT_EQ (sizeOf (*editor), firstSize) << "a state without a size";
    restore (second, resized);
    tick (*editor);
    EXPECT_EQ (EditorSize::format (sizeOf (*editor)), sizeInState (resized)) << "the resized state again";
    const auto hostPreset = juce::parseXML (R"(<PARAMETERS presetIndex="11" hostPreset="1"><PARAM id="wet" value="3"/></PARAMETERS>)");
    juce::MemoryBlock preset;
    juce::AudioProcessor::copyXmlToBinary (*hostPreset, preset);
    restore (second, preset);
    tick (*editor);
    EXPECT_EQ (EditorSize::format (sizeOf (*editor)), sizeInState (resized)) << "a host's preset";
    EXPECT_EQ (sizeInState (stateOf (second)), sizeInState (resized));

    // A user preset is a sound: it carries no size.
    const auto presetFile = home.getFolder().getChildFile ("size test.mrvk");
    ASSERT_TRUE (second.presets.saveUserPreset (presetFile));
    EXPECT_FALSE (juce::parseXML (presetFile)->hasAttribute (QMMorvekUnderwaterEffectAudioProcessor::editorSizeKey));
}

// The last size the user chose is where a new instance opens, and its state
// keeps it; an instance restored from a state without a size keeps the first.
TEST_F (EditorSizeTest, ANewInstanceTakesTheLastSizeChosen)
{
    QMMorvekUnderwaterEffectAudioProcessor first;
    juce::Point<int> chosen;
    {
        auto editor = show (first);
        dragCornerTo (*editor, 1000);
        dragCornerTo (*editor, 1600);
        chosen = sizeOf (*editor);
        EXPECT_FALSE (EditorSize (first).lastChosenFile().exists()) << "kept while the corner moves";
        tick (*editor);
        ASSERT_TRUE (EditorSize (first).lastChosenFile().existsAsFile()) << "kept once the size stayed for a tick";

        QMMorvekUnderwaterEffectAudioProcessor beside;
        EXPECT_EQ (sizeOf (*show (beside)), chosen) << "an instance opened while the first is open";
    }

    QMMorvekUnderwaterEffectAudioProcessor later;
    const auto fresh = stateOf (later);
    {
        auto editor = show (later);
        EXPECT_EQ (sizeOf (*editor), chosen);
    }
    EXPECT_EQ (sizeInState (stateOf (later)), EditorSize::format (chosen)) << "its project reopens as it was shown";

    QMMorvekUnderwaterEffectAudioProcessor restoredOld;
    restore (restoredOld, fresh);
    EXPECT_EQ (sizeOf (*show (restoredOld)), firstSize);
}

TEST (EditorSizeText, OnlySizesTheEditorCanTakeAreRead)
{
    const struct { const char* text; std::optional<juce::Point<int>> size; } cases[] {
        { "1400x787", juce::Point<int> (1400, 787) }, { "768x432", juce::Point<int> (768, 432) }, { "1920x1080", juce::Point<int> (1920, 1080) },
        { "1400x900", std::nullopt }, { "700x394", std::nullopt }, { "4000x2250", std::nullopt }, { "1400", std::nullopt },
        { "x787", std::nullopt }, { "-1400x-787", std::nullopt }, { "1400 x 787", std::nullopt }, { "", std::nullopt },
        { "99999999999x1", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorSize::parse (c.text), c.size) << c.text;
}
} // namespace
