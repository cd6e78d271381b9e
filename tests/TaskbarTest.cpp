#include "ProcessorFixture.h"
#include "ui/TaskbarComponent.h"

#include <map>

namespace
{
class TaskbarTest : public ProcessorFixture
{
protected:
    juce::String shown() { return bar->getPresetBox().getText(); }
    PresetManager& presets() { return processor.presets; }

    std::unique_ptr<TaskbarComponent> bar = std::make_unique<TaskbarComponent> (processor);
};

TEST_F (TaskbarTest, LaysOutItsFiveControlsFromTheDesignWidths)
{
    bar->setBounds (0, 0, 414, 37);
    const juce::Rectangle<int> expected[] { { 0, 0, 36, 37 }, { 36, 0, 28, 37 }, { 64, 0, 286, 37 }, { 350, 0, 33, 37 }, { 383, 0, 31, 37 } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (bar->getControlBounds (i), expected[i]) << i;
        EXPECT_EQ (bar->getChildComponent (i)->getBounds(), expected[i]) << i;
    }
}

TEST_F (TaskbarTest, NextRunsRoundTheRingAndPreviousStopsAtDefault)
{
    EXPECT_EQ (shown(), juce::String ("Default"));
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));
    bar->stepToPreviousPreset();
    EXPECT_EQ (shown(), juce::String ("Default"));
    bar->stepToPreviousPreset();
    EXPECT_EQ (shown(), juce::String ("Default"));
    EXPECT_EQ (presets().current().index, -1);

    presets().loadFactoryPreset (249);
    bar->updatePresetDisplay();
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("Default"));
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));

    presets().loadFactoryPreset (5);
    bar->stepToPreviousPreset();
    EXPECT_EQ (shown(), juce::String ("005 - Morvek's Lair"));
    EXPECT_EQ (bar->getPresetBox().getSelectedId(), 5);
}

TEST_F (TaskbarTest, AUserFileShowsItsNameWithNoItemSelected)
{
    juce::TemporaryFile file (".mrvk");
    file.getFile().replaceWithText ("<PARAMETERS><PARAM id=\"wet\" value=\"20\"/></PARAMETERS>");
    const auto nightDive = file.getFile().getSiblingFile ("Night Dive.mrvk");
    ASSERT_TRUE (file.getFile().copyFileTo (nightDive));
    ASSERT_TRUE (presets().loadUserPreset (nightDive));
    nightDive.deleteFile();
    bar->updatePresetDisplay();

    EXPECT_EQ (shown(), juce::String ("Night Dive"));
    EXPECT_EQ (bar->getPresetBox().getSelectedId(), 0);
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));
}

TEST_F (TaskbarTest, PickingAnEntryLoadsIt)
{
    bar->getPresetBox().setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (presets().current().index, 7);
    EXPECT_EQ (shown(), juce::String ("008 - Whale Song"));
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("presetIndex"), 7);
}

TEST_F (TaskbarTest, ReopeningShowsTheStoredPresetAndTouchesNoParameter)
{
    presets().loadFactoryPreset (11);
    set ("wet", 3.0f);
    bar.reset();
    bar = std::make_unique<TaskbarComponent> (processor);
    EXPECT_EQ (shown(), juce::String ("012 - Riptide"));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 3.0f);
}

TEST_F (TaskbarTest, MenuItemsRunTheirActions)
{
    int learnCalls = 0, clearCalls = 0;
    bar->onMidiLearn = [&] { ++learnCalls; };
    bar->onClearMidiMappings = [&] { ++clearCalls; };
    presets().loadFactoryPreset (3);
    set ("mix", 55.0f);

    bar->runMenuItem (0);   // dismissed
    EXPECT_EQ (presets().current().index, 3);
    bar->runMenuItem (2);
    EXPECT_EQ (shown(), juce::String ("Default"));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 100.0f);
    bar->runMenuItem (3);
    bar->runMenuItem (4);
    EXPECT_EQ (learnCalls, 1);
    EXPECT_EQ (clearCalls, 1);
}

TEST_F (TaskbarTest, TheWindowRatioScalesTheDropdownText)
{
    bar->setWindowRatio (0.5f);
    bar->setBounds (0, 0, 414, 37);
    auto* label = dynamic_cast<juce::Label*> (bar->getPresetBox().getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 13.5f);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FLOAT_EQ (bar->getWindowRatio(), 0.5f);
}

// Preset files in the user's preset folder for one test, named so that no
// other file there (the user's own) is mistaken for them; gone afterwards.
struct UserPresetFiles
{
    UserPresetFiles (const juce::File& folder, const std::vector<std::pair<juce::String, juce::String>>& namesAndTexts)
    {
        for (const auto& [name, text] : namesAndTexts)
        {
            files.add (folder.getChildFile (tag + name + ".mrvk"));
            files.getLast().replaceWithText (text);
        }
    }
    ~UserPresetFiles()
    {
        for (const auto& file : files)
            file.deleteFile();
    }

    const juce::String tag = "menu test " + juce::Uuid().toString().substring (0, 8) + " ";
    juce::Array<juce::File> files;
};

// The burger menu lists the folder's presets as it is when the menu opens, in
// the order a person sorts names; choosing one loads it as "Load Preset..."
// does, and a file that is no preset changes nothing.
TEST_F (TaskbarTest, TheMenuListsTheUsersPresetsAndLoadsTheOneChosen)
{
    const auto wet = [] (int value) { return "<PARAMETERS><PARAM id=\"wet\" value=\"" + juce::String (value) + "\"/></PARAMETERS>"; };
    const UserPresetFiles saved (presets().userPresetFolder, { { "10", wet (10) }, { "9", wet (9) }, { "2 broken", "<PARAM" }, { "Reef", wet (30) } });

    std::map<juce::String, int> idOf;
    juce::StringArray listed;
    const auto menu = bar->createMenu();
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        if (item.getItem().text.startsWith (saved.tag))
        {
            listed.add (item.getItem().text.fromFirstOccurrenceOf (saved.tag, false, false));
            idOf[listed[listed.size() - 1]] = item.getItem().itemID;
        }
    EXPECT_EQ (listed, juce::StringArray ({ "2 broken", "9", "10", "Reef" }));

    bar->runMenuItem (idOf["9"]);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 9.0f);
    EXPECT_EQ (shown(), saved.tag + "9");

    bar->runMenuItem (idOf["2 broken"]);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 9.0f);
    EXPECT_EQ (shown(), saved.tag + "9");

    // A file deleted after the menu opened is skipped, not loaded as nothing.
    saved.files[3].deleteFile();
    bar->runMenuItem (idOf["Reef"]);
    EXPECT_EQ (shown(), saved.tag + "9");

    // The arrows still step the factory list.
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));
}

// An instance a host only scans, or a program only runs, writes nothing to the
// user's documents: the preset folder is made when the bar appears.
TEST (PresetFolderTest, IsMadeWhenTheBarAppearsNotWithTheInstance)
{
    juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    const auto realHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    const juce::ScopeGuard restoreHome { [&] { setenv ("HOME", realHome.toRawUTF8(), 1); home.getFile().deleteRecursively(); } };

    QMMorvekUnderwaterEffectAudioProcessor processor;
    const auto folder = processor.presets.userPresetFolder;
    ASSERT_TRUE (folder.isAChildOf (home.getFile()));
    processor.presets.loadFactoryPreset (3);
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (home.getFile().findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0);

    TaskbarComponent bar (processor);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (bar.getPresetBox().getText(), juce::String ("004 - Sunken Cathedral"));
}

// A preset a host applies while the editor is open shows in the bar.
TEST_F (TaskbarTest, APresetAHostAppliesShowsInTheOpenBar)
{
    const auto xml = juce::parseXML ("<PARAMETERS presetIndex=\"11\" hostPreset=\"1\"><PARAM id=\"wet\" value=\"3\"/></PARAMETERS>");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (shown() != "012 - Riptide" && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (shown(), juce::String ("012 - Riptide"));
}

// A host that restores a state while the bar is open (a project reloaded, a
// host undo) gets back the user preset's name, not "Default".
TEST_F (TaskbarTest, ARestoreKeepsTheUserPresetsNameInTheOpenBar)
{
    const UserPresetFiles saved (presets().userPresetFolder, { { "Night Dive", "<PARAMETERS><PARAM id=\"wet\" value=\"20\"/></PARAMETERS>" } });
    bar->loadUserPresetFile (saved.files[0]);
    ASSERT_EQ (shown(), saved.tag + "Night Dive");
    juce::MemoryBlock withUserPreset;
    processor.getStateInformation (withUserPreset);

    bar->getPresetBox().setSelectedId (12, juce::sendNotificationSync);
    ASSERT_EQ (shown(), juce::String ("012 - Riptide"));
    processor.setStateInformation (withUserPreset.getData(), (int) withUserPreset.getSize());

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (shown() == "012 - Riptide" && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (shown(), saved.tag + "Night Dive");
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 20.0f);
}

} // namespace
