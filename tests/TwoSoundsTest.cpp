// A and B: two complete sounds per instance, each with its own preset and its
// own edits, switched and copied, saved with the project and restored; the
// MIDI mappings belong to both. Presets of every kind set the sound playing.
// A state saved before B existed loads as A, and a crafted B is read to a
// defined sound.
#include "ProcessorFixture.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <map>

namespace
{
using Sound = PresetManager::Sound;
using Values = std::map<juce::String, float>;

class TwoSoundsTest : public ProcessorFixture
{
protected:
    PresetManager& presets() { return processor.presets; }

    static Values valuesOf (QMMorvekUnderwaterEffectAudioProcessor& p)
    {
        Values values;
        for (const auto& spec : kParameterTable)
            values[spec.id] = p.apvts.getRawParameterValue (spec.id)->load();
        return values;
    }
    Values values() { return valuesOf (processor); }

    static juce::MemoryBlock blockOf (const juce::String& document)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
        return block;
    }
    static void restore (QMMorvekUnderwaterEffectAudioProcessor& target, const juce::MemoryBlock& block)
    {
        target.setStateInformation (block.getData(), (int) block.getSize());
    }
    void restore (const juce::String& document) { restore (processor, blockOf (document)); }

    static juce::MemoryBlock save (QMMorvekUnderwaterEffectAudioProcessor& source)
    {
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    // What the bar shows of the sound playing.
    struct Shown
    {
        Sound sound;
        int presetIndex;
        juce::String presetName;
        bool edited;
        bool operator== (const Shown& other) const
        {
            return sound == other.sound && presetIndex == other.presetIndex && presetName == other.presetName && edited == other.edited;
        }
    };
    static Shown shownBy (QMMorvekUnderwaterEffectAudioProcessor& p)
    {
        const auto current = p.presets.current();
        return { p.presets.playingSound(), current.index, current.name, p.presets.soundDiffersFromPreset() };
    }
    Shown shown() { return shownBy (processor); }

    juce::TemporaryFile presetFile { ".mrvk" };
};

// Each sound keeps its values, its preset and whether it was edited, through
// switches back and forth; until first used, B is the sound playing.
TEST_F (TwoSoundsTest, EachSoundKeepsItsValuesItsPresetAndItsEdits)
{
    EXPECT_EQ (presets().playingSound(), Sound::a);
    presets().loadFactoryPreset (4);
    set ("wet", 61.5f);
    const auto a = values();
    const Shown shownA { Sound::a, 4, "005 - Morvek's Lair", true };
    ASSERT_EQ (shown(), shownA);

    presets().switchSound();
    EXPECT_EQ (values(), a) << "B starts as the sound playing";
    EXPECT_EQ (shown(), (Shown { Sound::b, 4, "005 - Morvek's Lair", true }));

    presets().loadFactoryPreset (7);
    const auto bPreset = values();
    set ("depth", 12.0f);
    const auto b = values();
    const Shown shownB { Sound::b, 7, "008 - Whale Song", true };
    ASSERT_EQ (shown(), shownB);

    const struct { const char* step; std::function<void()> act; Values expected; Shown shows; } sequence[] {
        { "back to A", [&] { presets().switchSound(); }, a, shownA },
        { "to B again", [&] { presets().switchSound(); }, b, shownB },
        { "B's edit undone", [&] { set ("depth", bPreset.at ("depth")); }, bPreset, { Sound::b, 7, "008 - Whale Song", false } },
        { "A, still edited", [&] { presets().switchSound(); }, a, shownA },
        { "B, as left", [&] { presets().switchSound(); }, bPreset, { Sound::b, 7, "008 - Whale Song", false } },
    };
    for (const auto& step : sequence)
    {
        step.act();
        EXPECT_EQ (values(), step.expected) << step.step;
        EXPECT_EQ (shown(), step.shows) << step.step;
    }
}

// Copying gives the other sound the one playing, its preset and edits
// included; a user preset's name goes with it.
TEST_F (TwoSoundsTest, CopyingMakesTheOtherSoundTheOnePlaying)
{
    const juce::File reef = presetFile.getFile().getSiblingFile ("Reef " + juce::Uuid().toString().substring (0, 6) + ".mrvk");
    reef.replaceWithText (R"(<PARAMETERS><PARAM id="wet" value="20"/><PARAM id="damp" value="10"/></PARAMETERS>)");
    const juce::ScopeGuard removeReef { [&] { reef.deleteFile(); } };
    ASSERT_TRUE (presets().loadUserPreset (reef));
    set ("tone", -50.0f);
    const auto a = values();
    const auto shownA = shown();
    ASSERT_EQ (shownA.presetName, reef.getFileNameWithoutExtension());

    presets().copySoundToOther();
    EXPECT_EQ (values(), a) << "copying changes nothing heard";
    presets().loadFactoryPreset (2);   // A moves on
    presets().switchSound();
    EXPECT_EQ (values(), a) << "B is the copy";
    EXPECT_EQ (shown(), (Shown { Sound::b, -1, shownA.presetName, true }));
    presets().switchSound();
    EXPECT_EQ (shown(), (Shown { Sound::a, 2, "003 - Deep Trench", false }));

    // B, edited, copied onto A: A is then B.
    presets().switchSound();
    set ("wet", 90.0f);
    const auto b = values();
    presets().copySoundToOther();
    presets().switchSound();
    EXPECT_EQ (values(), b);
    EXPECT_EQ (shown(), (Shown { Sound::a, -1, shownA.presetName, true }));
}

// Both sounds, which plays and each one's preset come back with the project,
// in the instance that saved it and in a new one; the mappings, one set for
// both sounds, too. Edits count from the restored values on.
TEST_F (TwoSoundsTest, BothSoundsComeBackWithTheProjectAndShareTheMappings)
{
    processor.midiLearn.beginLearn();
    sendController (0xB0, 7, 0);
    processor.midiLearn.assignLearnedTo ("mix");
    processor.midiLearn.endLearn();

    presets().loadFactoryPreset (11);
    set ("wet", 3.0f);
    const auto a = values();
    presets().switchSound();
    presets().loadFactoryPreset (7);
    const auto b = values();
    sendController (0xB0, 7, 127);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 100.0f) << "the mapping made on A moves B";
    auto bMapped = b;
    bMapped["mix"] = 100.0f;

    for (const auto playing : { Sound::b, Sound::a })
    {
        const auto project = save (processor);
        EXPECT_EQ (save (processor), project) << "a save changes nothing";
        const auto heard = playing == Sound::b ? bMapped : a, other = playing == Sound::b ? a : bMapped;
        const int heardPreset = playing == Sound::b ? 7 : 11, otherPreset = playing == Sound::b ? 11 : 7;

        QMMorvekUnderwaterEffectAudioProcessor reopened;
        presets().switchSound();   // the instance that saved it is elsewhere now
        for (auto* target : { &processor, &reopened })
        {
            restore (*target, project);
            EXPECT_EQ (valuesOf (*target), heard);
            EXPECT_EQ (shownBy (*target).sound, playing);
            EXPECT_EQ (shownBy (*target).presetIndex, heardPreset);
            EXPECT_FALSE (shownBy (*target).edited) << "a restored project's values are its preset's";
            ASSERT_EQ (target->midiLearn.getMappings().size(), 1u);
            EXPECT_EQ (target->midiLearn.getMappings()[0].param, juce::String ("mix"));
            EXPECT_EQ (save (*target), project);

            target->presets.switchSound();
            EXPECT_EQ (valuesOf (*target), other);
            EXPECT_EQ (shownBy (*target).presetIndex, otherPreset);
            EXPECT_FALSE (shownBy (*target).edited);
            ASSERT_EQ (target->midiLearn.getMappings().size(), 1u);
            target->presets.switchSound();
        }
        presets().switchSound();
    }
}

// A state saved before there were two sounds, restored over an instance
// playing B: A plays with the document's values, and B starts again as A.
TEST_F (TwoSoundsTest, AStateFromBeforeLoadsAsA)
{
    set ("wet", 12.0f);
    presets().switchSound();
    set ("wet", 88.0f);
    ASSERT_EQ (presets().playingSound(), Sound::b);

    for (const char* fixture : { "mapped-with-preset.xml", "before-tempo-sync/mapped-with-preset.xml", "restored-foreign.xml" })
    {
        SCOPED_TRACE (fixture);
        const auto document = juce::File (MORVEK_SAVED_STATES).getChildFile (fixture).loadFileAsString();
        restore (document);
        QMMorvekUnderwaterEffectAudioProcessor reference;
        restore (reference, blockOf (document));
        EXPECT_EQ (presets().playingSound(), Sound::a);
        EXPECT_EQ (values(), valuesOf (reference));
        EXPECT_EQ (shown(), shownBy (reference));

        presets().switchSound();
        EXPECT_EQ (values(), valuesOf (reference)) << "B starts as A";
        EXPECT_EQ (shown().sound, Sound::b);
        set ("wet", 88.0f);
        presets().switchSound();
        EXPECT_EQ (values(), valuesOf (reference));
        presets().switchSound();
    }
}

// Presets of every kind set the sound playing: the other keeps its values, its
// preset, and which of the two plays, whatever the preset document says of them.
TEST_F (TwoSoundsTest, PresetsSetTheSoundPlayingOnly)
{
    presets().loadFactoryPreset (3);
    presets().switchSound();
    presetFile.getFile().replaceWithText (R"(<PARAMETERS activeSound="B"><PARAM id="wet" value="20"/><OTHER_SOUND wet="1"/></PARAMETERS>)");

    const struct { const char* what; std::function<void()> apply; float wet; } kinds[] {
        { "a factory preset", [&] { presets().loadFactoryPreset (7); }, 30.0f },
        { "a host's preset", [&] { restore (R"(<PARAMETERS hostPreset="1" presetIndex="11"><PARAM id="wet" value="3"/>)"
                                            R"(<OTHER_SOUND presetIndex="1" wet="1"/></PARAMETERS>)"); }, 3.0f },
        { "a host's preset naming the other sound", [&] { restore (R"(<PARAMETERS hostPreset="1" activeSound="B" presetIndex="11">)"
                                                                   R"(<PARAM id="wet" value="4"/></PARAMETERS>)"); }, 4.0f },
        { "a user preset", [&] { ASSERT_TRUE (presets().loadUserPreset (presetFile.getFile())); }, 20.0f },
        { "the default sound", [&] { presets().loadDefaultPreset(); }, 35.0f },
    };
    for (const auto& kind : kinds)
    {
        for (const auto playing : { Sound::b, Sound::a })
        {
            SCOPED_TRACE (std::string (kind.what) + (playing == Sound::b ? " on B" : " on A"));
            if (presets().playingSound() != playing)
                presets().switchSound();
            const auto otherBefore = [&] {
                presets().switchSound();
                const auto other = std::pair { values(), shown() };
                presets().switchSound();
                return other;
            }();
            kind.apply();
            EXPECT_EQ (processor.apvts.getRawParameterValue ("wet")->load(), kind.wet);
            EXPECT_EQ (presets().playingSound(), playing);
            presets().switchSound();
            EXPECT_EQ (values(), otherBefore.first);
            EXPECT_EQ (shown(), otherBefore.second);
            presets().switchSound();
        }
    }
    // A user preset saved on B holds the sound playing alone.
    presets().switchSound();
    ASSERT_EQ (presets().playingSound(), Sound::b);
    ASSERT_TRUE (presets().saveUserPreset (presetFile.getFile()));
    const auto file = juce::parseXML (presetFile.getFile());
    EXPECT_FALSE (file->hasAttribute (QMMorvekUnderwaterEffectAudioProcessor::activeSoundKey));
    EXPECT_EQ (file->getChildByName (QMMorvekUnderwaterEffectAudioProcessor::otherSoundType), nullptr);
    EXPECT_EQ ((float) file->getChildByAttribute ("id", "wet")->getDoubleAttribute ("value"), 35.0f);
}

// A crafted other sound, restored and switched to, gives a defined sound: a
// value that is no number counts as 0 and one beyond the range stops at its
// end, as in a restored state; a missing or "nan" value gives the default.
// Nothing it holds reaches the parameters' own elements.
TEST_F (TwoSoundsTest, ACraftedOtherSoundGivesADefinedSound)
{
    const auto defaults = [] {
        Values v;
        for (const auto& spec : kParameterTable)
            v[spec.id] = spec.defaultValue;
        return v;
    }();
    const auto with = [&defaults] (std::initializer_list<std::pair<const char*, float>> changes) {
        auto v = defaults;
        for (const auto& [id, value] : changes)
            v[id] = value;
        return v;
    };
    const struct { const char* what; const char* document; Values other; int presetIndex; } cases[] {
        { "nothing but one value", R"(<PARAMETERS><OTHER_SOUND wet="20"/></PARAMETERS>)", with ({ { "wet", 20.0f } }), -1 },
        { "texts, nan and infinities", R"(<PARAMETERS><OTHER_SOUND wet="abc" input="nan" mix="inf" tone="-inf" depth="1e999" )"
                                       R"(slope="-7" spaceMode="2.6" on="0.2" lfoSync="yes"/></PARAMETERS>)",
          with ({ { "wet", 0.0f }, { "mix", 100.0f }, { "tone", -100.0f }, { "depth", 100.0f }, { "slope", 0.0f }, { "spaceMode", 3.0f },
                  { "on", 0.0f }, { "lfoSync", 0.0f } }), -1 },
        { "a preset index past the catalogue", R"(<PARAMETERS><OTHER_SOUND presetIndex="900" presetName="x" wet="5"/></PARAMETERS>)",
          with ({ { "wet", 5.0f } }), -1 },
        { "an element of a parameter's", R"(<PARAMETERS><PARAM id="wet" value="40"/><OTHER_SOUND id="wet" value="5" wet="6"/></PARAMETERS>)",
          with ({ { "wet", 6.0f } }), -1 },
        { "two of them, and children", R"(<PARAMETERS><OTHER_SOUND presetIndex="2" wet="7"><PARAM id="wet" value="9"/></OTHER_SOUND>)"
                                       R"(<OTHER_SOUND wet="8"/></PARAMETERS>)", with ({ { "wet", 8.0f } }), -1 },
        { "B playing with no A", R"(<PARAMETERS activeSound="B"><PARAM id="wet" value="44"/></PARAMETERS>)", with ({ { "wet", 44.0f } }), -1 },
        { "a sound named in other letters", R"(<PARAMETERS activeSound="b"><PARAM id="wet" value="45"/><OTHER_SOUND wet="46"/></PARAMETERS>)",
          with ({ { "wet", 46.0f } }), -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (c.document);
        const auto playing = values();
        const auto playingSound = presets().playingSound();
        presets().switchSound();
        EXPECT_EQ (values(), c.other);
        EXPECT_EQ (presets().current().index, c.presetIndex);
        EXPECT_NE (presets().playingSound(), playingSound);

        // Saved and restored, the two sounds are whole and switch back.
        const auto project = save (processor);
        QMMorvekUnderwaterEffectAudioProcessor reopened;
        restore (reopened, project);
        EXPECT_EQ (valuesOf (reopened), c.other);
        reopened.presets.switchSound();
        EXPECT_EQ (valuesOf (reopened), playing);
        const auto again = save (reopened);
        const auto document = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getNumChildElements(), numParameters + 2) << "every parameter's element, one sound waiting, the mappings";
        EXPECT_EQ ((float) document->getChildByAttribute ("id", "wet")->getDoubleAttribute ("value"), playing.at ("wet"));
    }
}
} // namespace
