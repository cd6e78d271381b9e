/*
 * Checks presets from the embedded files through to what a host hears when one loads. The first
 * tests need no processor: they look up embedded files by name and feed hand-written JSON to the
 * catalogue parser. The rest work on one processor per test, whose preset manager turns an index,
 * a user file or a stored state into parameter values and keeps the index and name of the current
 * preset in the state tree. The last tests listen to the processor as a host does, and probe the
 * state lock from a second thread while values are being announced.
 */
#include "ProcessorFixture.h"
#include "presets/EmbeddedFiles.h"
#include "presets/PresetManager.h"

#include <functional>
#include <map>
#include <thread>

namespace
{
// A lookup takes the name exactly as given, case included. A name that is not there is no error:
// it gives null data and a size of 0, which a caller has to check.
TEST (EmbeddedFilesTest, FilesAreFoundByTheirExactOriginalName)
{
    const auto catalogue = EmbeddedFile::find ("presets.json");
    // The size is pinned to the byte and the count below to the entry, so an edit of the
    // catalogue, even of its white space, needs these numbers changed with it.
    EXPECT_EQ (catalogue.size, 34877);
    EXPECT_EQ (catalogue.data[0], '[');
    const auto parsed = juce::JSON::parse (catalogue.asText());
    ASSERT_TRUE (parsed.isArray());
    EXPECT_EQ (parsed.size(), 250);

    const auto lair = juce::parseXML (EmbeddedFile::find ("005_Morveks_Lair.mrvk").asText());
    ASSERT_NE (lair, nullptr);
    // Attributes are compared as text, so the file has to come through as written, trailing zeros
    // of "-40.00" included.
    EXPECT_EQ (lair->getStringAttribute ("lfoShape"), juce::String ("4"));
    EXPECT_EQ (lair->getStringAttribute ("tone"), juce::String ("-40.00"));

    // The first two names differ from embedded ones only in case, which is what would slip through
    // if the lookup ignored it.
    for (const char* missing : { "005_morveks_lair.mrvk", "Presets.json", "nothing.mrvk", "" })
    {
        const auto file = EmbeddedFile::find (missing);
        EXPECT_EQ (file.data, nullptr) << missing;
        EXPECT_EQ (file.size, 0) << missing;
    }
}

// The number in a label counts the entries accepted so far, not the place in the list: the entry
// without a name, the one without a file name and the bare 42 use up no number, so "Riptide",
// fourth in the list, becomes 002. The "index" an entry gives is ignored as well.
TEST (CatalogueTest, LabelsNumberAcceptedEntriesAndCleanNames)
{
    const auto presets = PresetManager::parseCatalogue (juce::String::fromUTF8 (
        "[{\"name\":\"First\",\"filename\":\"a.mrvk\"},"
        "{\"name\":\"\",\"filename\":\"skipped.mrvk\"},"
        "{\"name\":\"Second\"},"
        "{\"name\":\"012 \xe2\x80\x93 Riptide\",\"filename\":\"b.mrvk\"},"
        "{\"name\":\" Coral Gate \",\"filename\":\"c.mrvk\"},"
        "{\"name\":\"1234 Hz\",\"filename\":\"d.mrvk\"},"
        "{\"name\":\"12 Bar\",\"filename\":\"e.mrvk\"},"
        "{\"name\":\"-. \xe2\x80\x94 Dashes\",\"filename\":\"f.mrvk\"},"
        "42,"
        "{\"index\":99,\"name\":\"Last\",\"filename\":\" g.mrvk\"}]"));

    // A leading number is cut only as three digits: "012 – Riptide" loses its own number, "1234
    // Hz" keeps "4 Hz", and "12 Bar" stays whole. Dashes, dots and spaces before the name go too,
    // and so do spaces round it, but a file name is kept as it stands, leading space included,
    // because it is the key for the exact lookup.
    const std::pair<const char*, const char*> expected[] {
        { "001 - First", "a.mrvk" }, { "002 - Riptide", "b.mrvk" }, { "003 - Coral Gate", "c.mrvk" },
        { "004 - 4 Hz", "d.mrvk" },  { "005 - 12 Bar", "e.mrvk" },  { "006 - Dashes", "f.mrvk" },
        { "007 - Last", " g.mrvk" },
    };
    // This has to stop the test on a mismatch, since the loop runs over the parsed presets and one
    // too many would read past the end of the expected array.
    ASSERT_EQ (presets.size(), std::size (expected));
    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (presets[i].name, juce::String::fromUTF8 (expected[i].first));
        EXPECT_EQ (presets[i].filename, juce::String (expected[i].second));
    }
}

// Tags are words: anything else in the list is skipped, and an entry without
// a list of them still counts, untagged.
TEST (CatalogueTest, ReadsEachEntrysTags)
{
    // Tags are trimmed and a repeated one is dropped, so the seven items of the first entry leave
    // "Dark" and "Big" in the order they came. A string or an object where the list should be
    // counts as no tags, even when it holds the word "Dark".
    const auto presets = PresetManager::parseCatalogue (
        R"([{"name":"A","filename":"a.mrvk","tags":["Dark"," Big ",3,"","Dark",null,["Small"]]},)"
        R"({"name":"B","filename":"b.mrvk","tags":"Dark"},)"
        R"({"name":"C","filename":"c.mrvk"},)"
        R"({"name":"D","filename":"d.mrvk","tags":{"Dark":true}},)"
        R"({"name":"E","filename":"e.mrvk","tags":["Storm","Calm"]}])");
    const juce::StringArray expected[] { { "Dark", "Big" }, {}, {}, {}, { "Storm", "Calm" } };
    ASSERT_EQ (presets.size(), std::size (expected));
    for (size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ (presets[i].tags, expected[i]) << presets[i].name;
}

// Three digits are the least a label's number has, not the most: the thousandth entry is labelled
// 1000. Text that is not one whole, well-formed array gives an empty list rather than the entries
// read up to the fault.
TEST (CatalogueTest, NumbersGrowPastThreeDigitsAndBrokenTextGivesNothing)
{
    juce::String json = "[";
    for (int i = 0; i < 1000; ++i)
        json << (i > 0 ? "," : "") << "{\"name\":\"P\",\"filename\":\"p.mrvk\"}";
    const auto presets = PresetManager::parseCatalogue (json + "]");
    ASSERT_EQ (presets.size(), 1000u);
    EXPECT_EQ (presets.back().name, juce::String ("1000 - P"));

    // The last two texts are the subtle ones. A name made only of a number, dashes and a dot is
    // empty once cleaned, so its entry is dropped, and a cut-off UTF-8 sequence after the closing
    // bracket rejects the whole text although the entry before it is intact.
    for (const char* broken : { "", "{\"name\":\"x\"}", "[{\"name\":", "not json at all",
                                "[{\"name\":\"007 - \xe2\x80\x93 .\",\"filename\":\"y\"}]",   // nothing left to show
                                "[{\"name\":\"x\",\"filename\":\"y\"}]\xe2\x82" })   // invalid UTF-8 at the end
        EXPECT_TRUE (PresetManager::parseCatalogue (juce::String::fromUTF8 (broken)).empty()) << broken;

    // The parser recurses per level: 32 levels are read, deeper text is refused unread.
    const auto nestedIn = [] (int depth)
    {
        // The name holds an opening bracket, a brace and an escaped quote, to show that the depth
        // is counted outside strings only. Were they counted, the text of 32 levels would look
        // deeper than the limit and be refused.
        const juce::String entry = "{\"name\":\"P [{\\\"\",\"filename\":\"p.mrvk\"}";
        // The outer list and the inner one make two levels and the repeated brackets add depth - 2
        // more, so 32 gives 1 + 1 + 30 levels. The closing side is depth - 1 plus the last
        // bracket, which balances it.
        return "[" + entry + ",[" + juce::String::repeatedString ("[", depth - 2) + juce::String::repeatedString ("]", depth - 1) + "]";
    };
    // One preset comes out, not two: the nested list is an element that is no object, so it is
    // passed over like any other stray value.
    EXPECT_EQ (PresetManager::parseCatalogue (nestedIn (32)).size(), 1u);
    EXPECT_TRUE (PresetManager::parseCatalogue (nestedIn (33)).empty());
    EXPECT_TRUE (PresetManager::parseCatalogue (nestedIn (100000)).empty());
}

class PresetManagerTest : public ProcessorFixture
{
protected:
    // Reads the value in the parameter's own units, so a wet level of 60 reads as 60 and not as a
    // fraction of its range.
    float value (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }
    // A state without the property gives an empty var, which casts to 0, so it cannot pass for the
    // -1 that stands for no factory preset.
    juce::var storedIndex() const { return processor.apvts.state.getProperty ("presetIndex"); }

    juce::File writeUserFile (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getFile().getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Bytes as they are, valid UTF-8 or not.
    juce::File writeUserFileBytes (const juce::String& name, const char* bytes)
    {
        // The length comes from strlen, so the bytes given must hold no zero byte: the file would
        // end there.
        auto file = folder.getFile().getChildFile (name);
        file.replaceWithData (bytes, std::strlen (bytes));
        return file;
    }

    // Refers into the processor of the base class, which is built before this member and destroyed
    // after it.
    PresetManager& manager = processor.presets;
    // Used only for an unused path: the set-up makes a folder there instead of a file. The
    // tear-down has to delete it with its contents, because deleting it as a plain file would fail
    // while it holds anything.
    juce::TemporaryFile folder;

    void SetUp() override { ASSERT_TRUE (folder.getFile().createDirectory()); }
    void TearDown() override { folder.getFile().deleteRecursively(); }
};

TEST_F (PresetManagerTest, StartsWithTheCatalogueAndTheDefaultSound)
{
    // Stops the test unless the list is full, since entry 249 is read below.
    ASSERT_EQ (manager.factoryPresets.size(), 250u);
    EXPECT_EQ (manager.factoryPresets[0].name, juce::String ("001 - Abyssal Drift"));
    EXPECT_EQ (manager.factoryPresets[249].filename, juce::String ("250_Endless_Maelstrom.mrvk"));
    EXPECT_EQ (manager.current().name, juce::String ("Default"));
    EXPECT_EQ (manager.current().index, -1);
    manager.createUserPresetFolder();   // as the bar does when it appears
    EXPECT_TRUE (manager.presetFolder.isDirectory());
    EXPECT_EQ (manager.presetFolder.getFileName(), juce::String ("QM Morvek Presets"));
}

// Indices count from 0 and labels from 1, so index 4 is "005 - Morvek's Lair".
TEST_F (PresetManagerTest, AFactoryPresetSetsItsValuesAndBecomesCurrent)
{
    manager.loadFactoryPreset (4);
    EXPECT_EQ (manager.current().name, juce::String ("005 - Morvek's Lair"));
    EXPECT_EQ (manager.current().index, 4);
    EXPECT_EQ ((int) storedIndex(), 4);
    EXPECT_EQ (value ("lfoShape"), 4.0f);
    EXPECT_EQ (value ("tone"), -40.0f);
    EXPECT_EQ (value ("wavesFeedback"), 70.0f);
    EXPECT_EQ (processor.engine.settings.choice (EngineSetting::lfoShape), 4);   // the engine hears of it at once

    // With 250 presets the last valid index is 249, so 250 is the first one past the end. An index
    // outside is ignored altogether: it neither falls back to the default sound nor overwrites the
    // stored index.
    for (const int outside : { -1, 250, 1000 })
    {
        manager.loadFactoryPreset (outside);
        EXPECT_EQ (manager.current().index, 4) << outside;
        EXPECT_EQ ((int) storedIndex(), 4) << outside;
    }
}

// The current preset is worked out from the state's property when asked for, so writing the
// property is enough to change it. An index outside the list, 300 or -7, reads as the default
// sound at -1 while the property itself is left alone.
TEST_F (PresetManagerTest, TheStoredIndexPicksTheCurrentPresetWithoutTouchingParameters)
{
    const struct { int stored; int index; const char* name; } cases[] {
        { 4, 4, "005 - Morvek's Lair" }, { 300, -1, "Default" }, { -7, -1, "Default" }, { 249, 249, "250 - Endless Maelstrom" },
    };
    // Set by hand, to stay at 12 through every case: a stored index names a preset but does not
    // load it.
    set ("wet", 12.0f);
    for (const auto& c : cases)
    {
        processor.apvts.state.setProperty ("presetIndex", c.stored, nullptr);
        const auto reopened = processor.presets.current();
        EXPECT_EQ (reopened.index, c.index) << c.stored;
        EXPECT_EQ (reopened.name, juce::String (c.name)) << c.stored;
        EXPECT_EQ (value ("wet"), 12.0f);
    }
}

TEST_F (PresetManagerTest, TheDefaultSoundResetsEveryParameter)
{
    manager.loadFactoryPreset (4);
    // These four are moved by hand after the load, so the reset has to reach them whether or not
    // the preset names them.
    set ("on", 0.0f);
    set ("input", 5.0f);
    set ("mix", 20.0f);
    set ("output", -8.0f);
    manager.loadDefaultPreset();

    // A newly built processor supplies the expected values, so a default changed in the parameter
    // table needs no change here.
    QMMorvekUnderwaterEffectAudioProcessor fresh;
    for (const auto& spec : kParameterTable)
        EXPECT_EQ (value (spec.id), fresh.apvts.getRawParameterValue (spec.id)->load()) << spec.id;
    EXPECT_EQ (manager.current().name, juce::String ("Default"));
    EXPECT_EQ ((int) storedIndex(), -1);
}

TEST_F (PresetManagerTest, SavingWritesAUserFileWithoutMappings)
{
    processor.midiLearn.saveToState();   // the live state carries an (empty) mappings element
    set ("depth", 42.0f);
    // A missing extension is added, a foreign one replaced, and the preset extension is accepted
    // in any case and left as typed, which is why "Loud.MRVK" keeps its capitals.
    const struct { const char* chosen; const char* written; } cases[] {
        { "Warm Hall", "Warm Hall.mrvk" }, { "My Sound.txt", "My Sound.mrvk" }, { "Loud.MRVK", "Loud.MRVK" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (manager.saveUserPreset (folder.getFile().getChildFile (c.chosen))) << c.chosen;
        const auto written = folder.getFile().getChildFile (c.written);
        ASSERT_TRUE (written.existsAsFile()) << c.written;
        const auto xml = juce::parseXML (written);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildByName ("MIDI_MAPPINGS"), nullptr);
        EXPECT_EQ (xml->getChildByAttribute ("id", "depth")->getDoubleAttribute ("value"), 42.0);
        EXPECT_EQ (manager.current().name, written.getFileNameWithoutExtension());
        // Saving also moves the preset folder to where the file went.
        EXPECT_EQ (manager.presetFolder, folder.getFile());
    }
    EXPECT_TRUE (processor.apvts.state.getChildWithName ("MIDI_MAPPINGS").isValid());   // the live state keeps them

    // A write that cannot happen changes nothing.
    const auto before = manager.current().name;
    // Missing parent folders are not created, so this save fails, and so does one to an empty
    // path. The name of the current preset changes only after a successful write.
    EXPECT_FALSE (manager.saveUserPreset (folder.getFile().getChildFile ("no/such/folder/x.mrvk")));
    EXPECT_FALSE (manager.saveUserPreset (juce::File()));
    EXPECT_EQ (manager.current().name, before);
}

TEST_F (PresetManagerTest, UserFilesApplyChildrenAfterAttributesAndClampValues)
{
    // The wet level is given twice and the child's 60 wins over the attribute's 20. A mix of 150
    // is clamped to 100, a slope of 1.6 rounds to entry 2, and "inf" ends at the top of its range.
    // The index and name inside the file are ignored: the preset is called after its file and has
    // index -1.
    const auto file = writeUserFile ("Mine.mrvk",
        "<PARAMETERS presetIndex=\"7\" presetName=\"x\" wet=\"20\" depth=\"abc\" unknown=\"3\">"
        "<PARAM id=\"wet\" value=\"60\"/><PARAM id=\"mix\" value=\"150\"/><PARAM id=\"slope\" value=\"1.6\"/>"
        "<PARAM id=\"resonance\" value=\"nan\"/><PARAM id=\"input\" value=\"inf\"/>"
        "<MIDI_MAPPINGS><MAP cc=\"1\" ch=\"1\" param=\"wet\"/></MIDI_MAPPINGS></PARAMETERS>");
    // Loaded first so that the tone, which the file does not mention, has a known value to keep: a
    // user file changes only what it names and does not reset the rest.
    manager.loadFactoryPreset (0);
    ASSERT_TRUE (manager.loadUserPreset (file));

    EXPECT_EQ (value ("wet"), 60.0f);
    EXPECT_EQ (value ("mix"), 100.0f);
    EXPECT_EQ (value ("depth"), 0.0f);     // not a number counts as 0
    EXPECT_EQ (value ("resonance"), 0.0f); // nor does "nan"
    EXPECT_EQ (value ("input"), processor.apvts.getParameterRange ("input").end);
    EXPECT_EQ (value ("slope"), 2.0f);     // choices round to the nearest entry
    EXPECT_EQ (value ("tone"), -30.0f);    // unmentioned: kept from preset 1
    EXPECT_EQ (manager.current().name, juce::String ("Mine"));
    EXPECT_EQ (manager.current().index, -1);
    EXPECT_EQ ((int) storedIndex(), -1);
    EXPECT_TRUE (processor.midiLearn.getMappings().empty());   // mappings in a preset are ignored
}

TEST_F (PresetManagerTest, RejectedUserFilesChangeNothing)
{
    // Each file fails for a reason of its own: the extension, the root element, text without
    // markup, no content, bad UTF-8 after a complete document, an instruction inside a tag, and no
    // file at all. A file has to be judged as a whole before any value is applied, or the wet
    // level of 10 could get through.
    const juce::File files[] {
        writeUserFile ("Other.xml", "<PARAMETERS wet=\"10\"/>"),
        writeUserFile ("Foreign.mrvk", "<SOMETHING wet=\"10\"/>"),
        writeUserFile ("Broken.mrvk", "just some words, no markup"),
        writeUserFile ("Empty.mrvk", ""),
        writeUserFileBytes ("InvalidUtf8.mrvk", "<PARAMETERS wet=\"10\"/>\xf0\x9f"),
        writeUserFile ("Instruction.mrvk", "<?xml version=\"1.0\"?><PARAMETERS wet=\"10\"><PARAM <?pi?> text</PARAMETERS>"),
        folder.getFile().getChildFile ("Missing.mrvk"),
    };
    manager.loadFactoryPreset (4);
    const float wetBefore = value ("wet");
    for (const auto& file : files)
    {
        EXPECT_FALSE (manager.loadUserPreset (file)) << file.getFileName();
        EXPECT_EQ (value ("wet"), wetBefore);
        // A user preset that loads sets the index to -1, so 4 shows that the refusal came before
        // the current preset was touched.
        EXPECT_EQ (manager.current().index, 4);
    }
}

// The state names a current user preset beside its index, so that a restore
// shows the user's sound by its name; a factory preset or the default sound
// leaves no name, and a preset file written by the bar carries none.
TEST_F (PresetManagerTest, TheStateKeepsTheNameOfTheCurrentUserPreset)
{
    // A missing property reads as an empty string here, which is why the checks that the name is
    // gone ask whether the property exists instead.
    const auto nameInState = [this] { return processor.apvts.state.getProperty ("presetName").toString(); };
    const auto reopenedName = [this] {
        return processor.presets.current().name;
    };

    ASSERT_TRUE (manager.loadUserPreset (writeUserFile ("Night Dive.mrvk", "<PARAMETERS wet=\"20\"/>")));
    EXPECT_EQ (nameInState(), juce::String ("Night Dive"));
    EXPECT_EQ (reopenedName(), juce::String ("Night Dive"));

    ASSERT_TRUE (manager.saveUserPreset (folder.getFile().getChildFile ("Reef Edge")));
    EXPECT_EQ (nameInState(), juce::String ("Reef Edge"));
    const auto written = juce::parseXML (folder.getFile().getChildFile ("Reef Edge.mrvk"));
    ASSERT_NE (written, nullptr);
    EXPECT_FALSE (written->hasAttribute ("presetName"));

    manager.loadFactoryPreset (4);
    EXPECT_FALSE (processor.apvts.state.hasProperty ("presetName"));
    EXPECT_EQ (reopenedName(), juce::String ("005 - Morvek's Lair"));

    // The user preset is loaded again to put the name back in the state. The factory preset has
    // just removed it, so without this step the check after the default sound would pass whatever
    // that load did.
    ASSERT_TRUE (manager.loadUserPreset (folder.getFile().getChildFile ("Reef Edge.mrvk")));
    manager.loadDefaultPreset();
    EXPECT_FALSE (processor.apvts.state.hasProperty ("presetName"));
    EXPECT_EQ (reopenedName(), juce::String ("Default"));
}

// Whether another thread could take the state lock at this moment.
bool stateLockIsFree (QMMorvekUnderwaterEffectAudioProcessor& processor)
{
    bool free = false;
    // Tried from a thread of its own, because a lock that lets its holder in again would look free
    // to a caller that holds it. Joining the thread before the result is read makes a plain bool
    // enough.
    std::thread ([&] {
        free = processor.stateLock.tryEnter();
        if (free)
            processor.stateLock.exit();
    }).join();
    return free;
}

// Saves as a host would and unpacks the result into text, so that two saves can be compared as
// strings. A state that cannot be unpacked gives an empty string.
juce::String savedDocument (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? xml->toString() : juce::String();
}

// A preset load tells the host of its values only after releasing the state
// lock (a host may take a lock of its own there while another of its threads
// waits for ours to save), and a save made meanwhile already sees every new value.
TEST_F (PresetManagerTest, TheHostHearsOfAPresetAfterTheStateLockIsReleased)
{
    struct HostSide : juce::AudioProcessorListener
    {
        // Listens from construction to destruction, so it has to go before the processor does.
        explicit HostSide (QMMorvekUnderwaterEffectAudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostSide() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            ++notifications;
            if (! stateLockIsFree (processor))
                ++underLock;
            // Taken in the middle of the announcements, while parameters later in the order may
            // still be waiting for theirs. The save must hold their new values already.
            savesMeanwhile.push_back (savedDocument (processor));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        QMMorvekUnderwaterEffectAudioProcessor& processor;
        int notifications = 0, underLock = 0;
        std::vector<juce::String> savesMeanwhile;
    };

    const auto nightDive = writeUserFile ("Night Dive.mrvk", "<PARAMETERS><PARAM id=\"wet\" value=\"3\"/><PARAM id=\"depth\" value=\"90\"/></PARAMETERS>");
    // Values that do not survive their parameter's range, and parameters it
    // lacks; first, while those stand at their defaults.
    const auto hostPreset = juce::parseXML (R"(<PARAMETERS presetIndex="11" hostPreset="1"><FOREIGN a="1"/><PARAM id="depth" value="42.56"/>)"
                                            R"(<PARAM id="tone" value="-26.38"/><PARAM id="wavesRate" value="0.15"/><PARAM id="wet" value="-5"/></PARAMETERS>)");
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*hostPreset, hostState);
    // The loads run in this order on one processor, each starting from the sound the one before it
    // left.
    const std::pair<const char*, std::function<void()>> loads[] {
        { "host's preset", [&] { processor.setStateInformation (hostState.getData(), (int) hostState.getSize()); } },
        { "factory preset", [this] { manager.loadFactoryPreset (4); } },
        { "user preset", [&] { manager.loadUserPreset (nightDive); } },
        { "default sound", [this] { manager.loadDefaultPreset(); } },
    };
    for (const auto& [kind, load] : loads)
    {
        // A new listener for each load, so its counts and saves belong to that load alone.
        HostSide host (processor);
        load();
        const auto after = savedDocument (processor);
        // Without a notification there would be no saves to compare, and the loop below would pass
        // having checked nothing.
        EXPECT_GT (host.notifications, 0) << kind;
        EXPECT_EQ (host.underLock, 0) << kind;
        for (const auto& saved : host.savesMeanwhile)
            EXPECT_EQ (saved, after) << kind << ": a save during the notifications saw old values";
    }
}
} // namespace

namespace
{
// What a host that records the plug-in's edits hears, per parameter in the
// processor's order: "b" a gesture begun, "s" a value, "e" a gesture ended,
// each followed by "!" when it came while the state lock was held.
struct EditRecorder final : juce::AudioProcessorListener
{
    explicit EditRecorder (QMMorvekUnderwaterEffectAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~EditRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { record (index, "s"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record (index, "b"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record (index, "e"); }

    void record (int index, const char* what)
    {
        // A value that came under the lock adds "s!", so comparing with "bse" checks the order,
        // the number of events and the lock at once. The second string below leaves the "!" out,
        // so that positions in it count events only.
        events[index] += stateLockIsFree (processor) ? what : juce::String (what) + "!";
        order += what;
    }

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    std::map<int, juce::String> events;
    juce::String order;   // every parameter's events as they came
};

// Values come in the processor's own order, the one the listener's index counts in, so a position
// here and a key in the recorded events mean the same parameter.
std::vector<float> normalisedValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Every action of the user that changes parameters brackets each one it
// changes, and none other, in one gesture that is open while every value of
// the action arrives, outside the state lock: a host records it as one step. A
// host's own preset or restore is told of the values with no gesture.
TEST_F (PresetManagerTest, AUsersActionIsOneGesturePerParameterItChangesAndAHostsIsNone)
{
    const auto partial = writeUserFile ("Partial.mrvk", "<PARAMETERS wet=\"3\" depth=\"90\"><PARAM id=\"mix\" value=\"100\"/></PARAMETERS>");
    // Packs a document into the binary form in which a host hands back a state.
    const auto stateOf = [] (const char* xml) {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    };
    // Both documents go in through the same call; this one carries the hostPreset attribute and
    // the project's does not. Neither may cause a gesture.
    const auto hostPreset = stateOf (R"(<PARAMETERS presetIndex="11" hostPreset="1"><PARAM id="depth" value="42.56"/><PARAM id="wet" value="7"/></PARAMETERS>)");
    const auto project = stateOf (R"(<PARAMETERS presetIndex="2"><PARAM id="depth" value="12"/><PARAM id="tone" value="-5"/></PARAMETERS>)");
    const auto restore = [this] (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); };
    // Filled by the case that tries a preset and used by the next one, which goes back to it.
    juce::ValueTree soundBeforeTrying;

    // The order of the cases matters, since they share one processor: loading preset 5 a second
    // time changes nothing only because the case before it has just loaded it.
    const struct
    {
        const char* action;
        bool byUser;
        bool changesSome;
        std::function<void()> run;
    } cases[] {
        { "a factory preset from the default sound", true, true, [this] { manager.loadFactoryPreset (4); } },
        { "the next factory preset, which shares some values", true, true, [this] { manager.loadFactoryPreset (5); } },
        { "the same preset again", true, false, [this] { manager.loadFactoryPreset (5); } },
        { "a user preset naming three parameters", true, true, [&] { ASSERT_TRUE (manager.loadUserPreset (partial)); } },
        { "the default sound", true, true, [this] { manager.loadDefaultPreset(); } },
        { "a preset document", true, true, [this] { manager.loadPresetFromXml (juce::parseXML ("<PARAMETERS slope=\"0\" wet=\"35\"/>")); } },
        { "trying a preset", true, true, [&] { soundBeforeTrying = manager.captureSound(); manager.loadFactoryPreset (120); } },
        { "going back to the sound from before", true, true, [&] { manager.restoreSound (soundBeforeTrying); } },
        { "a host's preset", false, true, [&] { restore (hostPreset); } },
        { "a host's restore of a project", false, true, [&] { restore (project); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        const auto before = normalisedValues (processor);
        EditRecorder host (processor);
        c.run();
        const auto after = normalisedValues (processor);
        int changedCount = 0;
        for (int i = 0; i < (int) before.size(); ++i)
        {
            const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[i])->paramID;
            // Compared exactly, so even a rounding drift in a parameter counts as a change and
            // calls for a gesture.
            const bool changed = after[(size_t) i] != before[(size_t) i];
            changedCount += changed ? 1 : 0;
            if (c.byUser)
            {
                // A changed parameter must give exactly one begin, one value and one end; a second
                // value, such as "bsse", fails as well.
                if (changed)
                    EXPECT_EQ (host.events[i], "bse") << id;
                else   // named but not moved: told of its value at most, outside any gesture
                    EXPECT_TRUE (host.events[i].isEmpty() || host.events[i] == "s") << id << ": " << host.events[i];
            }
            else
            {
                EXPECT_FALSE (host.events[i].containsAnyOf ("be")) << id << ": " << host.events[i];
            }
        }
        // Guards against a case that proves nothing, since an action that moved no parameter would
        // pass the checks above without a single gesture.
        EXPECT_EQ (changedCount > 0, c.changesSome) << changedCount;
        EXPECT_LT (changedCount, (int) before.size()) << "every parameter changed: nothing shows that the others are left alone";

        // Positions run over all parameters together. Two changed ones should give something like
        // "bbssee": the last begin at 1 comes before the first value at 2, and the last value at 3
        // before the first end at 4. One gesture after the other, "bsebse", fails, as its last
        // begin at 3 follows a value at 1.
        const int lastBegin = host.order.lastIndexOfChar ('b'), firstEnd = host.order.indexOfChar ('e');
        // With no gesture at all the position is -1 and there is no order to check, as for a
        // host's restore or the same preset loaded again.
        if (lastBegin >= 0)
        {
            EXPECT_LT (lastBegin, host.order.indexOfChar ('s')) << "a value arrived before the last gesture began: " << host.order;
            EXPECT_LT (host.order.lastIndexOfChar ('s'), firstEnd) << "a gesture ended before the last value arrived: " << host.order;
        }
    }
}
} // namespace
