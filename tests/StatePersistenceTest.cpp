/*
 * Puts a processor's state through save and restore and checks what comes back: parameter values,
 * MIDI mappings, the preset index, foreign content and the engine settings that follow from the
 * values. Documents are written as XML text, packed into the binary block a host would hold, and
 * given to the fixture's processor or to a fresh second one. A restore replaces the values and
 * mappings alike, so tests that want both restore the mappings first and set the values after.
 * Tests that send controller messages also prepare the processor for playing.
 */
#include "ProcessorFixture.h"

namespace
{
class StatePersistenceTest : public ProcessorFixture
{
protected:
    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Wraps a document in the host envelope, as a host would hand it back.
    // The envelope around text as it is, which need not be valid.
    static juce::MemoryBlock rawEnvelope (const std::string& text)
    {
        // Four bytes of magic and four of length, both least significant byte first, put the text
        // at byte 8. With the closing zero byte a block is nine bytes longer than its text.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    }

    static juce::MemoryBlock envelope (const juce::String& xmlText)
    {
        // Only for text that parses, since the result of parseXML is dereferenced here. Broken
        // text has to go through rawEnvelope.
        juce::MemoryBlock block;
        const auto xml = juce::parseXML (xmlText);
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // The target is passed in, so that a block saved by the fixture's processor can be restored
    // into a second instance.
    void restore (QMMorvekUnderwaterEffectAudioProcessor& target, const juce::MemoryBlock& block)
    {
        target.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Values stand in the order of the parameter table, so the results of two processors can be
    // compared element by element.
    std::vector<float> allValues (QMMorvekUnderwaterEffectAudioProcessor& p) const
    {
        std::vector<float> values;
        for (const auto& spec : kParameterTable)
            values.push_back (p.apvts.getRawParameterValue (spec.id)->load());
        return values;
    }

    // This is a whole restore: the given mappings replace those from before, and the parameters,
    // none of which the document names, return to their defaults. Values a test needs must
    // therefore be set after this call.
    void addMappingsThroughState (const juce::String& maps)
    {
        restore (processor, envelope ("<PARAMETERS><MIDI_MAPPINGS>" + maps + "</MIDI_MAPPINGS></PARAMETERS>"));
    }

    // Sends the controller at 0, so a live mapping takes "mix" or "wet" down to 0, while a dead
    // one leaves the value where it was. The parameter must stand above 0 beforehand. The low half
    // of the status byte is the channel less one: 0xB0 is channel 1, 0xBF channel 16.
    float respondsTo (juce::uint8 status, juce::uint8 controller, const juce::String& id)
    {
        sendController (status, controller, 0);
        return processor.apvts.getRawParameterValue (id)->load();
    }
};

TEST_F (StatePersistenceTest, ARoundTripRestoresValuesMappingsAndPresetIndex)
{
    // Every parameter well away from its default, on its own grid.
    std::vector<std::pair<juce::String, float>> changes;
    for (const auto& spec : kParameterTable)
    {
        auto* parameter = processor.apvts.getParameter (spec.id);
        // A default in the lower half of the range goes to 0.8 of it, any other to 0.2, snapped to
        // the parameter's steps. A switch that is off by default thus comes out on, which the
        // tempo lock checks further down depend on.
        const float away = parameter->convertFrom0to1 (parameter->getDefaultValue() < 0.5f ? 0.8f : 0.2f);
        ASSERT_NE (away, spec.defaultValue) << spec.id;
        changes.emplace_back (spec.id, away);
    }
    for (const auto& [id, v] : changes)
        set (id, v);
    addMappingsThroughState ("");
    for (const auto& [id, v] : changes)
        set (id, v);
    processor.apvts.state.setProperty ("presetIndex", 42, nullptr);
    restore (processor, envelope ("<PARAMETERS presetIndex=\"42\"><MIDI_MAPPINGS>"
                                  "<MAP cc=\"7\" ch=\"1\" param=\"mix\"/><MAP cc=\"74\" ch=\"16\" param=\"depth\"/>"
                                  "</MIDI_MAPPINGS></PARAMETERS>"));
    // The restore above named no parameter and so put the defaults back. Without this pass the
    // block would hold only defaults, and a restore that did nothing would look right.
    for (const auto& [id, v] : changes)
        set (id, v);

    const auto block = save();
    // A new instance holds nothing but defaults, so whatever differs from them below came out of
    // the block.
    QMMorvekUnderwaterEffectAudioProcessor restored;
    restore (restored, block);

    // Compared without tolerance: the numbers written to the document must read back as the very
    // same floats.
    EXPECT_EQ (allValues (restored), allValues (processor));
    for (const auto& [id, v] : changes)
        EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (id)->load(), v) << id;
    EXPECT_EQ ((int) restored.apvts.state.getProperty ("presetIndex"), 42);
    const auto& mappings = restored.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 2u);
    EXPECT_EQ (mappings[0].param, "mix");
    EXPECT_EQ (mappings[1].cc, 74);
    EXPECT_EQ (mappings[1].ch, 16);
    // The engine follows the restored values; every tempo lock is on, at the 120 BPM of no host.
    const auto valueOf = [&restored] (const char* id) { return restored.apvts.getRawParameterValue (id)->load(); };
    for (const auto& spec : kParameterTable)
    {
        // A parameter without an engine setting of its own has nothing to compare.
        if (! spec.drives)
            continue;
        SCOPED_TRACE (spec.id);
        if (! spec.tempoLock)
        {
            EXPECT_FLOAT_EQ (restored.engine.settings.get (*spec.drives), spec.engineValue (valueOf (spec.id)));
            continue;
        }
        ASSERT_GE (valueOf (spec.tempoLock->switchId), 0.5f);
        const auto& divisions = parameterSpec (spec.tempoLock->divisionId);
        // The division parameter's value is an index into its list of choices, and the choice's
        // text gives the length in quarter notes.
        const double quarters = quarterNotesOf (divisions.choices[(size_t) valueOf (divisions.id)]);
        // A lock with a cycle setting hands the engine the quarter notes themselves; the others
        // hand it milliseconds. At 120 BPM a quarter note lasts 60000 / 120 = 500 ms, so half a
        // quarter note becomes 250.
        if (spec.tempoLock->cycleSetting)
            EXPECT_FLOAT_EQ (restored.engine.settings.get (*spec.tempoLock->cycleSetting), (float) quarters);
        else
            EXPECT_FLOAT_EQ (restored.engine.settings.get (*spec.drives), (float) (quarters * 500.0));
    }
}

TEST_F (StatePersistenceTest, SavedDocumentEndsWithTheMappingsAndKeepsUnknownContent)
{
    restore (processor, envelope ("<PARAMETERS future=\"yes\"><PARAM id=\"wet\" value=\"12\" note=\"kept\"/>"
                                  "<EXTRA><DEEP a=\"1\"/></EXTRA><FOO value=\"nan\"/><MIDI_MAPPINGS/></PARAMETERS>"));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (save().getData(), (int) save().getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("future"), juce::String ("yes"));
    ASSERT_NE (xml->getChildByName ("EXTRA"), nullptr);
    EXPECT_NE (xml->getChildByName ("EXTRA")->getChildByName ("DEEP"), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "wet")->getStringAttribute ("note"), juce::String ("kept"));
    ASSERT_NE (xml->getChildByName ("FOO"), nullptr);
    EXPECT_EQ (xml->getChildByName ("FOO")->getStringAttribute ("value"), juce::String ("nan"));   // not a parameter's
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), juce::String ("MIDI_MAPPINGS"));
    // One element for each parameter in the table, and EXTRA, FOO and MIDI_MAPPINGS. The "wet"
    // element that came in is reused, since a second one would make the count one too high.
    EXPECT_EQ (xml->getNumChildElements(), (int) kParameterTable.size() + 3);
}

TEST_F (StatePersistenceTest, LowerCaseRootIsAccepted)
{
    restore (processor, envelope ("<parameters><PARAM id=\"depth\" value=\"12.5\"/></parameters>"));
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("depth")->load(), 12.5f);
}

TEST_F (StatePersistenceTest, AnEmptyDocumentGivesDefaultsAndNoMappings)
{
    // The mapping and the moved value are there to be removed: on a fresh instance the checks
    // below would pass even if the restore did nothing.
    addMappingsThroughState ("<MAP cc=\"7\" ch=\"1\" param=\"mix\"/>");
    set ("wet", 90.0f);
    restore (processor, envelope ("<PARAMETERS/>"));
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 35.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("depth")->load(), 80.0f);
    EXPECT_TRUE (processor.midiLearn.getMappings().empty());
}

// Foreign or broken blocks change nothing and keep the mappings last written to the tree.
TEST_F (StatePersistenceTest, ForeignOrBrokenBlocksChangeNothing)
{
    addMappingsThroughState ("<MAP cc=\"7\" ch=\"1\" param=\"mix\"/>");
    set ("wet", 90.0f);
    const auto good = save();

    auto wrongMagic = good;
    // Changes bits in the first byte of the magic number and leaves the rest of the block as it
    // was.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x5a;
    auto brokenXml = good;
    // The text begins at byte 8, so this replaces its second character, just after the opening
    // bracket.
    static_cast<char*> (brokenXml.getData())[9] = '!';
    juce::MemoryBlock negativeLength (good);
    // Byte 7 is the top byte of the length, and 0x80 there sets its sign bit: a length of 1000
    // would read as -2147482648.
    static_cast<char*> (negativeLength.getData())[7] = (char) 0x80;

    // Eight bytes are the header with no text behind it. The documents written out here carry a
    // "wet" of 1, so taking one in would move the value off 90.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "other magic", wrongMagic },
        { "unparsable text", brokenXml },
        { "negative length", negativeLength },
        // The framework's parser would read past the end of the first and never return from the second.
        { "invalid UTF-8", rawEnvelope ("<PARAMETERS><PARAM id=\"wet\" value=\"1\"/></PARAMETERS\xc3") },
        { "inner processing instruction", rawEnvelope ("<PARAMETERS><PARAM <?pi?> text<PARAM id=\"wet\" value=\"1\"/></PARAMETERS>") },
        { "other root", envelope ("<SOMETHING_ELSE><PARAM id=\"wet\" value=\"1\"/></SOMETHING_ELSE>") },
        { "no bytes", juce::MemoryBlock() },
    };
    for (const auto& [what, block] : cases)
    {
        restore (processor, block);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 90.0f) << what;
        ASSERT_EQ (processor.midiLearn.getMappings().size(), 1u) << what;
    }
    prepare (48000.0, 32);
    // The mapping must still work, not just be listed: "mix" stands at its default of 100 and the
    // controller takes it to 0.
    EXPECT_FLOAT_EQ (respondsTo (0xB0, 7, "mix"), 0.0f);
}

TEST_F (StatePersistenceTest, MissingAndOutOfRangeValuesAreDefaultedOrClamped)
{
    // Moved off its default of 30, so that the check below can tell a reset from a value left
    // alone.
    set ("resonance", 90.0f);
    restore (processor, envelope ("<PARAMETERS><PARAM id=\"wet\" value=\"400\"/><PARAM id=\"slope\" value=\"-3\"/>"
                                  "<PARAM id=\"mix\" value=\"33.333\"/><OTHER id=\"resonance\" value=\"nan\"/>"
                                  "<PARAM id=\"output\" value=\"-inf\"/></PARAMETERS>"));
    // Values beyond the range stop at its ends and the rest snap to the nearest step: 400 becomes
    // 100, -3 becomes 0 and 33.333 becomes 33.33.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), 100.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("slope")->load(), 0.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 33.33f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("depth")->load(), 80.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("resonance")->load(), 30.0f);   // "nan" counts as missing, whatever the tag
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("output")->load(),
                     processor.apvts.getParameterRange ("output").start);                  // clamped like any value below
}

// Bad entries stay in the list and are saved again, but never respond.
TEST_F (StatePersistenceTest, InvalidMappingsAreKeptButInactive)
{
    prepare (48000.0, 32);
    // The first four entries each have one thing wrong: channel 0, a controller number above
    // MIDI's 127, an unknown parameter, no controller number. The fifth is in order but for its
    // tag.
    addMappingsThroughState ("<MAP cc=\"7\" ch=\"0\" param=\"mix\"/><MAP cc=\"200\" ch=\"1\" param=\"mix\"/>"
                             "<MAP cc=\"5\" ch=\"1\" param=\"nonsense\"/><MAP ch=\"1\" param=\"mix\"/><JUNK cc=\"8\" ch=\"1\" param=\"wet\"/>");
    EXPECT_FLOAT_EQ (respondsTo (0xB0, 7, "mix"), 100.0f);
    // Channel 0 does not stand for all channels: the same controller on channel 16 moves nothing
    // either.
    EXPECT_FLOAT_EQ (respondsTo (0xBF, 7, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (respondsTo (0xB0, 8, "wet"), 0.0f);   // any tag counts as an entry

    QMMorvekUnderwaterEffectAudioProcessor restored;
    restore (restored, save());
    const auto& mappings = restored.midiLearn.getMappings();
    ASSERT_EQ (mappings.size(), 5u);
    EXPECT_EQ (mappings[0].ch, 0);
    EXPECT_EQ (mappings[1].cc, 200);
    EXPECT_EQ (mappings[2].param, juce::String ("nonsense"));
    // An absent controller number is held as -1, and is still that after being saved and restored.
    EXPECT_EQ (mappings[3].cc, -1);
}

TEST_F (StatePersistenceTest, TheLaterOfTwoMappingsForOneControllerWins)
{
    prepare (48000.0, 32);
    addMappingsThroughState ("<MAP cc=\"7\" ch=\"1\" param=\"mix\"/><MAP cc=\"7\" ch=\"1\" param=\"wet\"/>");
    EXPECT_EQ (processor.midiLearn.getMappings().size(), 2u);
    EXPECT_FLOAT_EQ (respondsTo (0xB0, 7, "wet"), 0.0f);
    // The earlier mapping stays in the list but does not act as well: "mix" keeps its default.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 100.0f);
}

// A hand-edited or merged document may hold two mappings elements: the last is
// the one this program wrote last, and a save leaves exactly one.
TEST_F (StatePersistenceTest, OfSeveralMappingsElementsTheLastIsUsedAndOneIsSaved)
{
    restore (processor, envelope ("<PARAMETERS><MIDI_MAPPINGS><MAP cc=\"1\" ch=\"1\" param=\"wet\"/></MIDI_MAPPINGS>"
                                  "<PARAM id=\"wet\" value=\"20\"/>"
                                  "<MIDI_MAPPINGS><MAP cc=\"7\" ch=\"2\" param=\"mix\"/></MIDI_MAPPINGS></PARAMETERS>"));
    ASSERT_EQ (processor.midiLearn.getMappings().size(), 1u);
    EXPECT_EQ (processor.midiLearn.getMappings()[0].param, "mix");

    const auto block = save();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    int mappingsElements = 0;
    for (auto* child : xml->getChildIterator())
        mappingsElements += child->hasTagName ("MIDI_MAPPINGS") ? 1 : 0;
    EXPECT_EQ (mappingsElements, 1);

    // The count alone does not tell which of the two was saved. A second instance reading
    // controller 7, not 1, shows that it was the last.
    QMMorvekUnderwaterEffectAudioProcessor restored;
    restore (restored, block);
    ASSERT_EQ (restored.midiLearn.getMappings().size(), 1u);
    EXPECT_EQ (restored.midiLearn.getMappings()[0].cc, 7);
}
} // namespace
