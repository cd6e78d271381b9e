/*
 * Works the preset bar the way a user does, through its arrows, dropdown, menu items and buttons,
 * and compares what it shows with what the processor's preset manager holds. The bar and the tests
 * share one processor, so a preset can also be loaded or a state restored behind the bar's back;
 * the bar then catches up through updatePresetDisplay or while the message loop runs. Factory
 * presets count from 0 in the manager, but from 1 in the dropdown's item IDs and in the names
 * shown, and -1 is the default sound.
 */
#include "ProcessorFixture.h"
#include "SamePixels.h"
#include "ui/TaskbarComponent.h"

#include <functional>
#include <map>

namespace
{
class TaskbarTest : public ProcessorFixture
{
protected:
    juce::String shown() { return bar->getPresetBox().getText(); }
    PresetManager& presets() { return processor.presets; }

    // Held by pointer so that a test can close the bar and open another on the same processor. As
    // a member of the derived class it is destroyed before the fixture's processor, which it
    // refers to.
    std::unique_ptr<TaskbarComponent> bar = std::make_unique<TaskbarComponent> (processor);
};

TEST_F (TaskbarTest, LaysOutItsFiveControlsFromTheDesignWidths)
{
    // The five widths, 36 + 28 + 286 + 33 + 31, add up to exactly 414, so nothing is rounded at
    // this size.
    bar->setBounds (0, 0, 414, 37);
    const juce::Rectangle<int> expected[] { { 0, 0, 36, 37 }, { 36, 0, 28, 37 }, { 64, 0, 286, 37 }, { 350, 0, 33, 37 }, { 383, 0, 31, 37 } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (bar->getControlBounds (i), expected[i]) << i;
        // The calculated bounds and those the child really has must agree. This also fixes the
        // order of the first five children, left to right.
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
    // Going back from the default sound stays there and does not wrap to the last preset.
    bar->stepToPreviousPreset();
    EXPECT_EQ (shown(), juce::String ("Default"));
    EXPECT_EQ (presets().current().index, -1);

    // Index 249 is the last factory preset. Going forward passes through the default sound before
    // it reaches 001 again.
    presets().loadFactoryPreset (249);
    bar->updatePresetDisplay();
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("Default"));
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));

    // The bar is not told of this load. The step back still goes from index 5 to 4, shown as 005,
    // so it starts from the manager's current preset and not from the text on display.
    presets().loadFactoryPreset (5);
    bar->stepToPreviousPreset();
    EXPECT_EQ (shown(), juce::String ("005 - Morvek's Lair"));
    EXPECT_EQ (bar->getPresetBox().getSelectedId(), 5);
}

TEST_F (TaskbarTest, AUserFileShowsItsNameWithNoItemSelected)
{
    // The temporary file's own name is random, so its contents are copied to a neighbour with a
    // name the test can expect.
    juce::TemporaryFile file (".mrvk");
    file.getFile().replaceWithText ("<PARAMETERS><PARAM id=\"wet\" value=\"20\"/></PARAMETERS>");
    const auto nightDive = file.getFile().getSiblingFile ("Night Dive.mrvk");
    ASSERT_TRUE (file.getFile().copyFileTo (nightDive));
    ASSERT_TRUE (presets().loadUserPreset (nightDive));
    // Deleted before the display is updated: the name has to come from what was loaded, without
    // the file.
    nightDive.deleteFile();
    bar->updatePresetDisplay();

    EXPECT_EQ (shown(), juce::String ("Night Dive"));
    // A combo box reports ID 0 when its text belongs to none of its items.
    EXPECT_EQ (bar->getPresetBox().getSelectedId(), 0);
    // A user file has no place in the factory list, so the next preset after it is the first.
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("001 - Abyssal Drift"));
}

TEST_F (TaskbarTest, PickingAnEntryLoadsIt)
{
    // The synchronous notification runs the bar's handler before this call returns, so the results
    // can be checked at once. Item 8 is preset index 7.
    bar->getPresetBox().setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (presets().current().index, 7);
    EXPECT_EQ (shown(), juce::String ("008 - Whale Song"));
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("presetIndex"), 7);
}

TEST_F (TaskbarTest, ReopeningShowsTheStoredPresetAndTouchesNoParameter)
{
    presets().loadFactoryPreset (11);
    // Differs from what the preset set, so a bar that loaded its preset again on opening would be
    // caught by the last check.
    set ("wet", 3.0f);
    // Closed first, because assigning the new bar directly would build it while the old one was
    // still alive.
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

    // A popup menu gives 0 when it is closed without a choice, so that must leave the preset
    // alone.
    bar->runMenuItem (0);   // dismissed
    EXPECT_EQ (presets().current().index, 3);
    bar->runMenuItem (2);
    EXPECT_EQ (shown(), juce::String ("Default"));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 100.0f);
    // These two items only call the functions set above; what they lead to is left to whoever owns
    // the bar.
    bar->runMenuItem (3);
    bar->runMenuItem (4);
    EXPECT_EQ (learnCalls, 1);
    EXPECT_EQ (clearCalls, 1);
}

TEST_F (TaskbarTest, TheWindowRatioScalesTheDropdownText)
{
    bar->setWindowRatio (0.5f);
    // The bounds stay at full size while the ratio says half, so the ratio is given to the bar
    // separately from its size.
    bar->setBounds (0, 0, 414, 37);
    // The box's text is drawn by a label that is its first child. The cast gives null for anything
    // else, and the assertion then ends the test.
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
        // A test may already have deleted one of the files itself; deleting a file that is gone
        // does nothing.
        for (const auto& file : files)
            file.deleteFile();
    }

    // Eight characters of a random UUID keep one run's files apart from another's. Tests also use
    // the tag to find their own entries in the menu and to build the names they expect.
    const juce::String tag = "menu test " + juce::Uuid().toString().substring (0, 8) + " ";
    // In the order of the list given to the constructor, so tests can pick a file by its position.
    juce::Array<juce::File> files;
};

// The burger menu lists the folder's presets as it is when the menu opens, in
// the order a person sorts names; choosing one loads it as "Load Preset..."
// does, and a file that is no preset changes nothing.
TEST_F (TaskbarTest, TheMenuListsTheUsersPresetsAndLoadsTheOneChosen)
{
    const auto wet = [] (int value) { return "<PARAMETERS><PARAM id=\"wet\" value=\"" + juce::String (value) + "\"/></PARAMETERS>"; };
    // "10" is written before "9", and sorting by plain characters would put it before "2 broken"
    // as well, so the expected order comes only from comparing numbers as numbers. The fixture's
    // bar has already made the folder.
    const UserPresetFiles saved (presets().userPresetFolder, { { "10", wet (10) }, { "9", wet (9) }, { "2 broken", "<PARAM" }, { "Reef", wet (30) } });

    std::map<juce::String, int> idOf;
    juce::StringArray listed;
    // Made after the files are written, because the menu lists what the folder holds at this
    // moment.
    const auto menu = bar->createMenu();
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        if (item.getItem().text.startsWith (saved.tag))
        {
            listed.add (item.getItem().text.fromFirstOccurrenceOf (saved.tag, false, false));
            // The IDs are read from the menu, since the position of these entries depends on what
            // else is in the folder.
            idOf[listed[listed.size() - 1]] = item.getItem().itemID;
        }
    EXPECT_EQ (listed, juce::StringArray ({ "2 broken", "9", "10", "Reef" }));

    bar->runMenuItem (idOf["9"]);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 9.0f);
    EXPECT_EQ (shown(), saved.tag + "9");

    // The broken file must leave both the sound and the name as the previous choice set them.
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
    // Set before the processor is built, so that its preset folder falls inside the temporary
    // directory; the assertion below makes sure of that before anything is loaded.
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    // Declared ahead of the processor and the bar, so it runs after both are destroyed, and also
    // when an assertion ends the test early.
    const juce::ScopeGuard restoreHome { [&] { setenv ("HOME", realHome.toRawUTF8(), 1); home.getFile().deleteRecursively(); } };

    QMMorvekUnderwaterEffectAudioProcessor processor;
    const auto folder = processor.presets.userPresetFolder;
    ASSERT_TRUE (folder.isAChildOf (home.getFile()));
    processor.presets.loadFactoryPreset (3);
    EXPECT_FALSE (folder.exists());
    // Searches at every depth for files and folders, so anything written elsewhere under the home
    // directory would count too.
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

    // The bar follows a restore from the message loop, so the test runs the loop in short
    // stretches until the name appears. Ten seconds is only the limit for a failure.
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

    // Another preset is shown in between, so that the name seen after the restore cannot be left
    // over from before.
    bar->getPresetBox().setSelectedId (12, juce::sendNotificationSync);
    ASSERT_EQ (shown(), juce::String ("012 - Riptide"));
    processor.setStateInformation (withUserPreset.getData(), (int) withUserPreset.getSize());

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // Waits for any change of name and not for the right one: a bar that fell back to "Default"
    // fails the check at once instead of after ten seconds.
    while (shown() == "012 - Riptide" && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (shown(), saved.tag + "Night Dive");
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 20.0f);
}

// The name carries a mark while any value differs from what the loaded preset
// set, and loses it when the values return or another preset comes; a restored
// project's values are its preset's. The mark is drawn beside the name.
TEST_F (TaskbarTest, TheNameIsMarkedWhileTheSoundDiffersFromThePreset)
{
    bar->setWindowRatio (1.0f);
    bar->setBounds (0, 0, 414, 37);
    auto& box = bar->getPresetBox();
    const auto markPixels = [&] {
        const auto image = box.createComponentSnapshot (box.getLocalBounds());
        // One pixel at nine tenths of the box's width and half its height, where the mark is drawn
        // when there is one.
        return image.getPixelAt (juce::roundToInt ((float) box.getWidth() * 0.9f), box.getHeight() / 2);
    };
    const auto unmarked = markPixels();
    // What the bar shows after its next tick, as it shows a host's change.
    const auto markedAfterTick = [&] {
        // Long enough for the bar's timer to fire, since a value set on the processor reaches the
        // bar only that way here.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        return bar->showsEditedMark();
    };
    const auto wet = [&] { return processor.apvts.getRawParameterValue ("wet")->load(); };

    presets().loadFactoryPreset (3);
    bar->updatePresetDisplay();
    EXPECT_FALSE (markedAfterTick());
    const float presetWet = wet();

    // Each step starts from what the one before left. With the switch and "depth" both moved,
    // turning the switch back must keep the mark, so the bar has to compare all values and not
    // just the one that moved last.
    const struct { const char* step; std::function<void()> act; bool marked; } sequence[] {
        { "wet moved", [&] { set ("wet", presetWet + 10.0f); }, true },
        { "wet moved back", [&] { set ("wet", presetWet); }, false },
        { "a switch turned on", [&] { set ("lfoSync", 1.0f); }, true },
        { "another value moved too", [&] { set ("depth", 12.0f); }, true },
        { "the switch turned off again, depth still moved", [&] { set ("lfoSync", 0.0f); }, true },
        { "the next preset", [&] { bar->stepToNextPreset(); }, false },
        { "moved again", [&] { set ("mix", 40.0f); }, true },
        { "another preset from the list", [&] { bar->getPresetBox().setSelectedId (12, juce::sendNotificationSync); }, false },
        { "moved, then the default sound", [&] { set ("tone", -80.0f); bar->runMenuItem (2); }, false },
        { "moved from the default", [&] { set ("resonance", 90.0f); }, true },
    };
    for (const auto& step : sequence)
    {
        step.act();
        EXPECT_EQ (markedAfterTick(), step.marked) << step.step;
        // The flag and the drawing are checked separately, as a mark could be set without being
        // painted.
        EXPECT_EQ (markPixels() != unmarked, step.marked) << step.step;
    }

    // An edited preset saved with the project comes back as the project's sound, unmarked.
    presets().loadFactoryPreset (8);
    set ("wet", 3.0f);
    ASSERT_TRUE (markedAfterTick());
    juce::MemoryBlock project;
    processor.getStateInformation (project);
    presets().loadFactoryPreset (9);
    // The restored values become the new reference: "wet" at 3 differs from what the factory
    // preset set, yet shows no mark until it moves again.
    processor.setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_FALSE (markedAfterTick());
    EXPECT_EQ (wet(), 3.0f);
    set ("wet", 4.0f);
    EXPECT_TRUE (markedAfterTick());
}

// The bar's sound buttons and lock, clicked: each does its part and shows what
// the instance has; the name and its mark follow the sound playing.
TEST_F (TaskbarTest, TheSoundButtonsSwitchAndCopyAndTheLockLocks)
{
    bar->setBounds (0, 0, 414, 37);
    auto& sound = bar->getSoundButton();
    auto& copy = bar->getCopyButton();
    auto& lock = bar->getLockButton();
    // A click reaches the button through the message loop and shows it pressed
    // until a mouse leaves it, which none does here.
    const auto click = [] (juce::Button& button) {
        button.triggerClick();
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // The button going down is the sign that the click has been handled. Setting it back to
        // normal afterwards keeps the pressed look out of the pictures compared below.
        while (button.getState() != juce::Button::buttonDown && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        button.setState (juce::Button::buttonNormal);
    };
    const auto picture = [] (juce::Button& button) { return button.createComponentSnapshot (button.getLocalBounds()); };
    EXPECT_FALSE (sound.getToggleState());
    EXPECT_FALSE (lock.getToggleState());
    EXPECT_EQ (copy.getTitle(), juce::String ("Copy A to B"));
    // Both pictures are taken before any click, and later ones are compared with them.
    const auto soundA = picture (sound), unlocked = picture (lock);

    bar->getPresetBox().setSelectedId (8, juce::sendNotificationSync);
    set ("wet", 3.0f);
    click (sound);
    EXPECT_EQ (presets().playingSound(), PresetManager::Sound::b);
    EXPECT_TRUE (sound.getToggleState());
    EXPECT_EQ (copy.getTitle(), juce::String ("Copy B to A"));
    EXPECT_FALSE (samePixels (picture (sound), soundA)) << "the button shows B";
    EXPECT_EQ (shown(), juce::String ("008 - Whale Song"));
    EXPECT_TRUE (bar->showsEditedMark()) << "B starts as A, edited";

    // Only B moves on. Switching back must find A as it was, with its preset's name, its edit and
    // its mark.
    bar->stepToNextPreset();
    EXPECT_EQ (shown(), juce::String ("009 - Murky Depths"));
    EXPECT_FALSE (bar->showsEditedMark());
    click (sound);
    EXPECT_EQ (shown(), juce::String ("008 - Whale Song"));
    EXPECT_TRUE (bar->showsEditedMark());
    EXPECT_TRUE (samePixels (picture (sound), soundA));

    // Copies the sound playing, A, over the other one. B had gone on to preset 009, so the name
    // and the "wet" of 3 it shows next can only come from the copy.
    click (copy);
    click (sound);
    EXPECT_EQ (shown(), juce::String ("008 - Whale Song")) << "B is now a copy of A";
    EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 3.0f);

    set ("mix", 40.0f);
    click (lock);
    EXPECT_TRUE (presets().isMixLocked());
    EXPECT_TRUE (lock.getToggleState());
    EXPECT_FALSE (samePixels (picture (lock), unlocked));
    // With the lock on, loading a preset leaves "mix" at 40.
    bar->stepToNextPreset();
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 40.0f);
    click (lock);
    EXPECT_FALSE (presets().isMixLocked());
    EXPECT_TRUE (samePixels (picture (lock), unlocked));
}

// A state a host restores while the bar is open: the buttons show its sound and its lock.
TEST_F (TaskbarTest, TheSoundButtonsAndTheLockShowWhatARestoreBrings)
{
    const auto restore = [this] (const char* document) {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    };
    // All three must be right at the same moment, as the bar may take more than one tick to catch
    // up. After a timeout the last look decides the result.
    const auto showsAfterTicks = [this] (bool b, bool locked, const juce::String& name) {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        const auto shows = [&] {
            return bar->getSoundButton().getToggleState() == b && bar->getLockButton().getToggleState() == locked && shown() == name;
        };
        while (! shows() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return shows();
    };
    // The rows run in order on one instance. The outer presetIndex belongs to the sound playing,
    // so the first row shows 005 although the other sound holds index 2. The fourth row, marked
    // hostPreset, changes neither the sound playing nor the lock: B and unlocked are left from the
    // third row, and its own mixLock has no effect.
    const struct { const char* document; bool b, locked; const char* name; } restores[] {
        { R"(<PARAMETERS activeSound="B" mixLock="1" presetIndex="4"><OTHER_SOUND presetIndex="2"/></PARAMETERS>)", true, true, "005 - Morvek's Lair" },
        { R"(<PARAMETERS presetIndex="11"/>)", false, false, "012 - Riptide" },
        { R"(<PARAMETERS activeSound="B"><OTHER_SOUND presetIndex="2"/></PARAMETERS>)", true, false, "Default" },
        { R"(<PARAMETERS hostPreset="1" mixLock="1" presetIndex="7"/>)", true, false, "008 - Whale Song" },
        { R"(<PARAMETERS mixLock="1"/>)", false, true, "Default" },
    };
    for (const auto& r : restores)
    {
        restore (r.document);
        EXPECT_TRUE (showsAfterTicks (r.b, r.locked, r.name)) << r.document << " shows " << shown();
        EXPECT_EQ (bar->getCopyButton().getTitle(), juce::String (r.b ? "Copy B to A" : "Copy A to B")) << r.document;
    }
    // The last document held no second sound, so B must show the default and not the 008 it had
    // one row earlier.
    bar->switchSound();
    EXPECT_EQ (shown(), juce::String ("Default"));
    EXPECT_TRUE (bar->getSoundButton().getToggleState());
}

} // namespace
