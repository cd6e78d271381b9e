// The preset browser in an editor on the screen (under Xvfb in the test run),
// driven by keys through the window as the window system delivers them.
#include "plugin/PluginProcessor.h"
#include "presets/EmbeddedFiles.h"
#include "ui/PluginEditor.h"
#include "tools/test-harnesses/validate/LenientXErrorHandler.h"
#include "TestArtefacts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>

namespace
{
using Editor = QMMorvekUnderwaterEffectAudioProcessorEditor;

bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return condition();
}

// A home of its own for one test, so that its stars and user presets are no
// one else's; set before any processor looks for the user's folder.
struct TemporaryHome
{
    TemporaryHome()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        setenv ("HOME", realHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::String realHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("morvek-browser-home-" + juce::Uuid().toString());
};

// An instance with its editor in a window of its own.
struct Instance
{
    Instance()
    {
        editor.reset (dynamic_cast<Editor*> (processor.createEditor()));
        installLenientXErrorHandler();   // after JUCE's display set-up, which installs its own
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }
    ~Instance()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    // As a click on the bar's magnifier opens it, with the search field taking the keys.
    PresetBrowser& openBrowser()
    {
        waitFor ([this] { return editor->isShowing(); });
        editor->getTaskbar().getBrowseButton().triggerClick();
        waitFor ([this] { return browser() != nullptr && browser()->getSearchBox().hasKeyboardFocus (false); });
        return *browser();
    }
    PresetBrowser* browser() const { return editor->getPresetBrowser(); }

    // A key as the window system delivers it, and what it set off: the text
    // field tells of a change by a message of its own.
    void press (const juce::KeyPress& key)
    {
        editor->getPeer()->handleKeyPress (key);
        const auto handled = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        waitFor ([handled] { return handled->load(); });
    }
    void type (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            press (juce::KeyPress ((int) *p, juce::ModifierKeys(), *p));
    }
    void clearSearch()
    {
        for (int i = browser()->getSearchBox().getTotalNumChars(); --i >= 0;)
            press (juce::KeyPress (juce::KeyPress::backspaceKey));
    }
    bool closesAfter (const juce::KeyPress& key)
    {
        press (key);
        return waitFor ([this] { return browser() == nullptr; });
    }

    std::map<juce::String, float> values() const
    {
        std::map<juce::String, float> held;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                held[ranged->getParameterID()] = processor.apvts.getRawParameterValue (ranged->getParameterID())->load();
        return held;
    }
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    juce::String barText() { return editor->getTaskbar().getPresetBox().getText(); }

    QMMorvekUnderwaterEffectAudioProcessor processor;
    std::unique_ptr<Editor> editor;
};

const std::vector<PresetManager::FactoryPreset>& catalogue()
{
    static const auto presets = PresetManager::parseCatalogue (EmbeddedFile::find ("presets.json").asText());
    return presets;
}

juce::StringArray factoryNamesWhere (const std::function<bool (const PresetManager::FactoryPreset&)>& wanted)
{
    juce::StringArray names;
    for (const auto& preset : catalogue())
        if (wanted (preset))
            names.add (preset.name);
    return names;
}

// Each value a factory preset file gives, as the processor holds it once loaded.
void expectHoldsFactoryPreset (const Instance& instance, const juce::String& label)
{
    const auto found = std::find_if (catalogue().begin(), catalogue().end(), [&label] (const auto& p) { return p.name == label; });
    ASSERT_NE (found, catalogue().end()) << label;
    const auto xml = juce::parseXML (EmbeddedFile::find (found->filename).asText());
    ASSERT_NE (xml, nullptr);
    const auto held = instance.values();
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        EXPECT_NEAR (held.at (xml->getAttributeName (i)), xml->getAttributeValue (i).getFloatValue(), 1.0e-4f)
            << label << " " << xml->getAttributeName (i);
}

juce::String presetText (float wet)
{
    return "<PARAMETERS><PARAM id=\"wet\" value=\"" + juce::String (wet) + "\"/></PARAMETERS>";
}

class PresetBrowserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
    }

    juce::File userPreset (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("QM Morvek Presets").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    TemporaryHome home;
};

// Typing narrows the list to the names holding every word typed, anywhere in
// the name, whatever the case and accents; clearing the field shows all again.
TEST_F (PresetBrowserTest, TypingFindsEveryNameHoldingTheWordsAndOnlyThose)
{
    userPreset (juce::String::fromUTF8 ("Caf\xc3\xa9 Noir.mrvk"), presetText (20.0f));
    userPreset ("Reef/Trench Light.mrvk", presetText (30.0f));
    Instance instance;
    auto& browser = instance.openBrowser();
    ASSERT_TRUE (browser.getSearchBox().hasKeyboardFocus (false));
    const auto all = browser.getShownNames();
    ASSERT_EQ (all.size(), (int) catalogue().size() + 2);

    const auto holding = [] (juce::StringArray words) {
        return factoryNamesWhere ([words] (const auto& p) {
            return std::all_of (words.begin(), words.end(), [&p] (const auto& w) { return p.name.containsIgnoreCase (w); });
        });
    };
    auto trench = holding ({ "trench" });
    trench.add ("Trench Light");
    auto deepTrench = holding ({ "deep", "trench" });
    const struct { juce::String typed; juce::StringArray expected; } cases[] {
        { "trench", trench },
        { "TRENCH", trench },
        { "trench deep", deepTrench },
        { "cafe", { juce::String::fromUTF8 ("Caf\xc3\xa9 Noir") } },
        { juce::String::fromUTF8 ("CAF\xc3\x89"), { juce::String::fromUTF8 ("Caf\xc3\xa9 Noir") } },
        { "morveks", { "005 - Morvek's Lair" } },
        { "no such sound", {} },
    };
    ASSERT_GE (trench.size(), 5);
    ASSERT_GE (deepTrench.size(), 1);
    for (const auto& c : cases)
    {
        instance.type (c.typed);
        EXPECT_EQ (browser.getSearchBox().getText(), c.typed);
        EXPECT_EQ (browser.getShownNames(), c.expected) << c.typed;
        instance.clearSearch();
        EXPECT_EQ (browser.getShownNames(), all) << c.typed;
    }
}

// Tags narrow the list to the presets the catalogue tags so, and each tag
// more narrows it further; user presets carry none.
TEST_F (PresetBrowserTest, TagsNarrowTheListAsTheCatalogueTagsThePresets)
{
    userPreset ("Night Dive.mrvk", presetText (20.0f));
    Instance instance;
    auto& browser = instance.openBrowser();
    auto* dark = browser.getTagButton ("Dark");
    auto* big = browser.getTagButton ("Big");
    ASSERT_TRUE (dark != nullptr && big != nullptr);

    dark->triggerClick();
    ASSERT_TRUE (waitFor ([dark] { return dark->getToggleState(); }));
    const auto darkOnes = factoryNamesWhere ([] (const auto& p) { return p.tags.contains ("Dark"); });
    EXPECT_EQ (browser.getShownNames(), darkOnes);
    EXPECT_TRUE (browser.getSearchBox().hasKeyboardFocus (false));

    big->triggerClick();
    ASSERT_TRUE (waitFor ([big] { return big->getToggleState(); }));
    const auto darkAndBig = factoryNamesWhere ([] (const auto& p) { return p.tags.contains ("Dark") && p.tags.contains ("Big"); });
    EXPECT_EQ (browser.getShownNames(), darkAndBig);
    EXPECT_LT (darkAndBig.size(), darkOnes.size());

    instance.type ("trench");
    EXPECT_EQ (browser.getShownNames(),
               factoryNamesWhere ([] (const auto& p) { return p.tags.contains ("Dark") && p.tags.contains ("Big") && p.name.containsIgnoreCase ("trench"); }));

    instance.clearSearch();
    dark->triggerClick();
    big->triggerClick();
    ASSERT_TRUE (waitFor ([dark, big] { return ! dark->getToggleState() && ! big->getToggleState(); }));
    EXPECT_EQ (browser.getShownNames().size(), (int) catalogue().size() + 1);
}

// At every size of the window the browser covers it, its controls inside the
// panel and clear of each other, its rows tall enough to read; a snapshot of
// each size is kept as a test artefact.
TEST_F (PresetBrowserTest, CoversTheWindowAtEverySizeWithItsControlsApart)
{
    Instance instance;
    auto& browser = instance.openBrowser();
    instance.type ("deep");
    for (const auto& [width, height] : { std::pair { 768, 432 }, std::pair { 1152, 647 }, std::pair { 1920, 1079 } })
    {
        instance.editor->setSize (width, height);
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        ASSERT_EQ (browser.getBounds(), instance.editor->getLocalBounds());
        EXPECT_GE (browser.getList().getRowHeight(), 16);

        juce::Array<juce::Component*> controls;
        for (auto* child : browser.getChildren())
            if (child->isVisible())
                controls.add (child);
        ASSERT_GE (controls.size(), 14);
        const auto panel = browser.getBounds().reduced (width / 6, height / 20);
        for (int i = 0; i < controls.size(); ++i)
        {
            EXPECT_TRUE (panel.contains (controls[i]->getBounds())) << controls[i]->getBounds().toString();
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[i]->getBounds().intersects (controls[j]->getBounds()))
                    << controls[i]->getBounds().toString() << " " << controls[j]->getBounds().toString();
        }

        EXPECT_TRUE (keepPicture (instance.editor->createComponentSnapshot (instance.editor->getLocalBounds()),
                                  "preset-browser-" + juce::String (width) + "x" + juce::String (height) + ".png"));
    }
}

// Down and up load each preset as it is selected, as the bar would, and the
// bar shows it; Enter keeps the last one and closes the browser.
TEST_F (PresetBrowserTest, ArrowsAuditionEachPresetAndEnterKeepsIt)
{
    Instance instance;
    auto& browser = instance.openBrowser();
    instance.type ("trench");
    const auto rows = browser.getShownNames();
    ASSERT_GE (rows.size(), 3);

    const struct { int key; int row; } steps[] {
        { juce::KeyPress::downKey, 0 }, { juce::KeyPress::downKey, 1 }, { juce::KeyPress::downKey, 2 },
        { juce::KeyPress::upKey, 1 },
    };
    for (const auto& step : steps)
    {
        instance.press (juce::KeyPress (step.key));
        EXPECT_EQ (browser.getList().getSelectedRow(), step.row);
        EXPECT_EQ (instance.barText(), rows[step.row]);
        EXPECT_EQ (instance.processor.presets.current().name, rows[step.row]);
        expectHoldsFactoryPreset (instance, rows[step.row]);
    }
    EXPECT_EQ (browser.getSearchBox().getText(), juce::String ("trench"));

    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (instance.processor.presets.current().name, rows[1]);
    EXPECT_EQ (instance.barText(), rows[1]);
    expectHoldsFactoryPreset (instance, rows[1]);

    // The bar's own ways still work from there.
    instance.editor->getTaskbar().stepToNextPreset();
    EXPECT_NE (instance.barText(), rows[1]);
}

// While the mix is locked, every preset tried keeps the Mix, and so does the
// way back; unlocked, the presets tried bring theirs.
TEST_F (PresetBrowserTest, WhileTheMixIsLockedAuditioningKeepsTheMix)
{
    Instance instance;
    instance.set ("mix", 37.5f);
    instance.set ("wet", 64.0f);
    instance.editor->getTaskbar().getLockButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return instance.processor.presets.isMixLocked(); }));
    const auto before = instance.values();
    const auto mix = [&] { return instance.values().at ("mix"); };

    auto& browser = instance.openBrowser();
    instance.type ("trench");
    const auto rows = browser.getShownNames();
    for (const int row : { 0, 1, 2 })
    {
        instance.press (juce::KeyPress (juce::KeyPress::downKey));
        ASSERT_EQ (instance.barText(), rows[row]);
        EXPECT_EQ (mix(), 37.5f) << rows[row];
        auto heldButMix = instance.values();
        heldButMix.erase ("mix");
        const auto found = std::find_if (catalogue().begin(), catalogue().end(), [&] (const auto& p) { return p.name == rows[row]; });
        const auto xml = juce::parseXML (EmbeddedFile::find (found->filename).asText());
        EXPECT_NE (xml->getDoubleAttribute ("mix"), 37.5) << rows[row];
        for (const auto& [id, value] : heldButMix)
        {
            if (xml->hasAttribute (id))
            {
                EXPECT_NEAR (value, (float) xml->getDoubleAttribute (id), 1.0e-4f) << rows[row] << " " << id;
            }
        }
    }
    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (instance.values(), before);

    instance.processor.presets.setMixLocked (false);
    instance.openBrowser();
    instance.type ("trench");
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    expectHoldsFactoryPreset (instance, rows[0]);
    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (instance.values(), before);
}

// Escape brings back every value and the preset as they were when the browser
// opened, edited or not, factory or user preset, after trying one preset or
// several, and again on the next opening.
TEST_F (PresetBrowserTest, EscapeBringsBackTheSoundFromBeforeTheBrowserOpened)
{
    const auto kelp = userPreset ("Reef/Deep/Kelp.mrvk", presetText (44.0f));
    Instance instance;
    auto& presets = instance.processor.presets;
    const struct { const char* start; std::function<void()> make; } cases[] {
        { "the default sound", [] {} },
        { "a factory preset edited", [&] { presets.loadFactoryPreset (7); instance.set ("wet", 12.34f); instance.set ("lfoRate", 1.234f); } },
        { "a user preset in a folder", [&] { presets.loadUserPreset (kelp); instance.set ("depth", 33.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        c.make();
        instance.editor->getTaskbar().updatePresetDisplay();
        const auto before = instance.values();
        const auto name = presets.current().name, shown = instance.barText();

        for (const int tries : { 3, 0, 1 })
        {
            instance.openBrowser();
            for (int i = 0; i < tries; ++i)
                instance.press (juce::KeyPress (i < 2 ? juce::KeyPress::upKey : juce::KeyPress::downKey));
            if (tries > 0)
            {
                ASSERT_NE (instance.values(), before) << tries;
            }
            ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::escapeKey))) << tries;
            EXPECT_EQ (instance.values(), before) << tries;
            EXPECT_EQ (presets.current().name, name) << tries;
            EXPECT_EQ (instance.barText(), shown) << tries;
        }
    }
}

// A state a host restores while the browser is open is what Escape returns to.
TEST_F (PresetBrowserTest, AStateAHostRestoresMeanwhileIsTheSoundToReturnTo)
{
    Instance instance;
    auto& presets = instance.processor.presets;
    presets.loadFactoryPreset (11);
    instance.set ("wet", 3.0f);
    juce::MemoryBlock saved;
    instance.processor.getStateInformation (saved);
    presets.loadFactoryPreset (2);

    instance.openBrowser();
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    instance.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (waitFor ([&] { return instance.barText() == "012 - Riptide"; }));
    const auto restored = instance.values();
    auto& browser = *instance.browser();
    ASSERT_TRUE (waitFor ([&] { return browser.getList().getSelectedRow() == 11; }));
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_NE (instance.values(), restored);

    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (instance.values(), restored);
    EXPECT_EQ (presets.current().index, 11);
}

// The focus stays in the browser while it covers the window: the window
// system giving the window its focus leaves it in the search field, and Tab
// runs round the browser's own buttons in reading order, never to the
// controls under it. Enter presses the button Tab reached; Escape anywhere
// closes the browser and gives the focus back to the bar.
TEST_F (PresetBrowserTest, TheFocusStaysInTheBrowserAndGoesBackToTheBar)
{
    Instance instance;
    auto& name = instance.editor->getTaskbar().getPresetBox();
    ASSERT_TRUE (waitFor ([&] { return name.isShowing(); }));
    name.grabKeyboardFocus();
    instance.press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitFor ([&] { return instance.browser() != nullptr && instance.browser()->getSearchBox().hasKeyboardFocus (false); }));
    auto& browser = *instance.browser();
    auto& search = browser.getSearchBox();
    instance.editor->getPeer()->handleFocusGain();
    EXPECT_TRUE (search.hasKeyboardFocus (false));
    instance.type ("trench");
    EXPECT_EQ (search.getText(), juce::String ("trench"));

    std::vector<juce::Component*> expected { &search };
    for (auto* child : browser.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            expected.push_back (child);
    std::stable_sort (expected.begin(), expected.end(), [] (auto* a, auto* b) {
        return a->getY() != b->getY() ? a->getY() < b->getY() : a->getX() < b->getX();
    });
    ASSERT_GE (expected.size(), 5u);
    std::vector<juce::Component*> visited;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        instance.press (juce::KeyPress (juce::KeyPress::tabKey));
        visited.push_back (juce::Component::getCurrentlyFocusedComponent());
    }
    std::rotate (expected.begin(), expected.begin() + 1, expected.end());
    EXPECT_EQ (visited, expected);
    EXPECT_TRUE (search.hasKeyboardFocus (false));

    // Shift+Tab from the search field: Keep, Cancel, then the stars' filter, which Enter turns on.
    for (int i = 0; i < 3; ++i)
        instance.press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (browser.getFavouritesButton().hasKeyboardFocus (false));
    EXPECT_EQ (instance.editor->getFocusMark().getMarked(), &browser.getFavouritesButton());
    instance.press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (browser.getFavouritesButton().getToggleState());
    EXPECT_EQ (browser.getShownNames(), juce::StringArray());

    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (name.hasKeyboardFocus (false));
}

// The star key stars the preset selected and takes the star away again, with
// the search field holding the focus or a button; the stars' filter then
// shows the starred ones only, and with nothing selected the key stars nothing.
TEST_F (PresetBrowserTest, TheStarKeyStarsTheSelectedPreset)
{
    Instance instance;
    auto& browser = instance.openBrowser();
    const auto star = [&] { instance.press (PresetBrowser::starKey); };
    EXPECT_TRUE (PresetBrowser::keysHelp.contains ("Ctrl+D"));
    EXPECT_EQ (browser.getSearchBox().getDescription(), PresetBrowser::keysHelp);

    star();
    EXPECT_EQ (browser.getSearchBox().getText(), juce::String());
    for (int row = 0; row < browser.getShownNames().size(); ++row)
        ASSERT_FALSE (browser.isFavourite (row)) << row;

    instance.type ("trench");
    const auto rows = browser.getShownNames();
    ASSERT_GE (rows.size(), 3);
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    star();
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    star();
    instance.press (juce::KeyPress (juce::KeyPress::tabKey));   // the first tag
    ASSERT_FALSE (browser.getSearchBox().hasKeyboardFocus (false));
    star();
    instance.press (juce::KeyPress (juce::KeyPress::upKey));
    star();
    EXPECT_EQ (browser.getSearchBox().getText(), juce::String ("trench"));
    EXPECT_TRUE (browser.isFavourite (0));
    EXPECT_TRUE (browser.isFavourite (1));
    EXPECT_FALSE (browser.isFavourite (2));

    browser.getFavouritesButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return browser.getFavouritesButton().getToggleState(); }));
    EXPECT_EQ (browser.getShownNames(), juce::StringArray (rows[0], rows[1]));
    const auto file = instance.processor.presets.favouritesFile;
    EXPECT_TRUE (file.loadFileAsString().contains (FavouritePresets::factoryKey (rows[0])));
}

// Stars live with the user, not the instance: one set in an instance shows
// in another that is open meanwhile, stars set in both are kept, and a new
// instance after both have gone (a restart) shows them.
TEST_F (PresetBrowserTest, StarsShowInEveryInstanceAndAfterARestart)
{
    userPreset ("Reef/Coral.mrvk", presetText (20.0f));
    const auto rowOf = [] (PresetBrowser& browser, const juce::String& name) { return browser.getShownNames().indexOf (name); };
    const juce::String trench ("003 - Deep Trench"), whale ("008 - Whale Song"), coral ("Coral");
    {
        Instance first, second;
        auto& one = first.openBrowser();
        auto& other = second.openBrowser();
        ASSERT_FALSE (one.isFavourite (rowOf (one, trench)));

        one.toggleFavourite (rowOf (one, trench));
        EXPECT_TRUE (one.isFavourite (rowOf (one, trench)));
        EXPECT_TRUE (waitFor ([&] { return other.isFavourite (rowOf (other, trench)); }));

        other.toggleFavourite (rowOf (other, coral));
        one.toggleFavourite (rowOf (one, whale));
        for (auto* browser : { &one, &other })
            EXPECT_TRUE (waitFor ([&] { return browser->isFavourite (rowOf (*browser, trench)) && browser->isFavourite (rowOf (*browser, whale))
                                               && browser->isFavourite (rowOf (*browser, coral)); }));

        // A star taken away is gone for the other too.
        other.toggleFavourite (rowOf (other, whale));
        EXPECT_TRUE (waitFor ([&] { return ! one.isFavourite (rowOf (one, whale)); }));
    }

    Instance restarted;
    auto& browser = restarted.openBrowser();
    browser.getFavouritesButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return browser.getFavouritesButton().getToggleState(); }));
    EXPECT_EQ (browser.getShownNames(), juce::StringArray (trench, coral));
    EXPECT_EQ (browser.getFolderOfRow (1), juce::String ("Reef"));
}

// The user's presets follow the factory's with their folders, sorted as a
// person sorts paths; choosing one loads it as the bar's menu would, a broken
// one changes nothing, and the next opening finds the one kept.
TEST_F (PresetBrowserTest, UserPresetsShowWithTheirFoldersAndLoadAsTheBarLoadsThem)
{
    userPreset ("Night Dive.mrvk", presetText (21.0f));
    userPreset ("Reef/Coral 10.mrvk", presetText (22.0f));
    userPreset ("Reef/Coral 9.mrvk", presetText (23.0f));
    userPreset ("Reef/Broken.mrvk", "<PARAM");
    userPreset ("Reef/notes.txt", presetText (24.0f));
    userPreset ("Reef/Deep/Kelp Trench.mrvk", presetText (25.0f));
    Instance instance;
    auto& browser = instance.openBrowser();

    const auto names = browser.getShownNames();
    const int first = (int) catalogue().size();
    ASSERT_EQ (names.size(), first + 5);
    const struct { const char* name; const char* folder; } expected[] {
        { "Night Dive", "" }, { "Broken", "Reef" }, { "Coral 9", "Reef" }, { "Coral 10", "Reef" }, { "Kelp Trench", "Reef/Deep" },
    };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (names[first + i], juce::String (expected[i].name));
        EXPECT_EQ (browser.getFolderOfRow (first + i), juce::String (expected[i].folder));
    }

    instance.type ("kelp");
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (instance.barText(), juce::String ("Kelp Trench"));
    EXPECT_EQ (instance.values().at ("wet"), 25.0f);

    instance.clearSearch();
    instance.type ("broken");
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (instance.barText(), juce::String ("Kelp Trench"));
    EXPECT_EQ (instance.values().at ("wet"), 25.0f);

    instance.clearSearch();
    instance.type ("coral");
    ASSERT_EQ (browser.getShownNames(), juce::StringArray ("193 - Coral Echo", "Coral 9", "Coral 10"));
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    ASSERT_EQ (instance.barText(), juce::String ("Coral 9"));
    ASSERT_TRUE (instance.closesAfter (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (instance.values().at ("wet"), 23.0f);

    auto& reopened = instance.openBrowser();
    EXPECT_EQ (reopened.getShownNames()[reopened.getList().getSelectedRow()], juce::String ("Coral 9"));
    instance.press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (instance.barText(), juce::String ("Coral 10"));
}
} // namespace
