// The mix lock: while it is on, nothing that applies a sound (a preset of any
// kind, the other of the two sounds) moves the parameters the table marks as
// kept; it is off in a new instance, saved with the instance, kept by a host's
// presets and left out of user presets.
#include "ProcessorFixture.h"
#include "presets/PresetManager.h"

#include <functional>

namespace
{
constexpr float usersMix = 37.5f;

class MixLockTest : public ProcessorFixture
{
public:
    PresetManager& presets() { return processor.presets; }
    float value (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    using ProcessorFixture::set;

    void restore (QMMorvekUnderwaterEffectAudioProcessor& target, const juce::String& document)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), block);
        target.setStateInformation (block.getData(), (int) block.getSize());
    }
    void restore (const juce::String& document) { restore (processor, document); }

    std::unique_ptr<juce::XmlElement> saved (QMMorvekUnderwaterEffectAudioProcessor& source)
    {
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    juce::File userPreset (const juce::String& document)
    {
        file.getFile().replaceWithText (document);
        return file.getFile();
    }

    juce::TemporaryFile file { ".mrvk" };
};

// Each way of applying a sound, with the Mix and the Wet it brings.
struct Way
{
    const char* what;
    std::function<void (MixLockTest&)> prepare;   // before the user's Mix is set
    std::function<void (MixLockTest&)> apply;
    float mix, wet;
};

const Way ways[] {
    { "a factory preset", {}, [] (MixLockTest& t) { t.presets().loadFactoryPreset (7); }, 90.0f, 30.0f },
    { "the default sound", [] (MixLockTest& t) { t.set ("wet", 70.0f); }, [] (MixLockTest& t) { t.presets().loadDefaultPreset(); },
      100.0f, 35.0f },
    { "a user preset file", {},
      [] (MixLockTest& t) {
          ASSERT_TRUE (t.presets().loadUserPreset (t.userPreset (R"(<PARAMETERS><PARAM id="mix" value="12"/><PARAM id="wet" value="20"/></PARAMETERS>)")));
      },
      12.0f, 20.0f },
    { "a host's preset", {},
      [] (MixLockTest& t) { t.restore (R"(<PARAMETERS hostPreset="1" presetIndex="11"><PARAM id="mix" value="12"/><PARAM id="wet" value="3"/></PARAMETERS>)"); },
      12.0f, 3.0f },
    { "the way back from auditioning", {},
      [] (MixLockTest& t) {
          auto before = t.presets().captureSound();
          before.setProperty ("mix", 12.0, nullptr);
          before.setProperty ("wet", 20.0, nullptr);
          t.presets().restoreSound (before);
      },
      12.0f, 20.0f },
    { "a switch to the other sound",
      [] (MixLockTest& t) {
          t.presets().switchSound();
          t.set ("mix", 12.0f);
          t.set ("wet", 20.0f);
          t.presets().switchSound();
      },
      [] (MixLockTest& t) { t.presets().switchSound(); }, 12.0f, 20.0f },
};

void PrintTo (const Way& way, std::ostream* os)
{
    *os << way.what;
}

class MixLockWayTest : public MixLockTest, public testing::WithParamInterface<Way> {};

TEST_P (MixLockWayTest, KeepsTheMixWhileOnAndBringsThePresetsWhileOff)
{
    const auto& way = GetParam();
    ASSERT_NE (way.mix, usersMix);
    if (way.prepare)
        way.prepare (*this);
    set ("mix", usersMix);
    EXPECT_FALSE (presets().isMixLocked()) << "off in a new instance";

    presets().setMixLocked (true);
    way.apply (*this);
    EXPECT_EQ (value ("mix"), usersMix);
    EXPECT_EQ (value ("wet"), way.wet) << "the rest of the sound came";
    EXPECT_TRUE (presets().isMixLocked());
    // The state holds the Mix kept: a save, and a restore of it, give it too.
    const auto document = saved (processor);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ ((float) document->getChildByAttribute ("id", "mix")->getDoubleAttribute ("value"), usersMix);
    QMMorvekUnderwaterEffectAudioProcessor reopened;
    restore (reopened, document->toString());
    EXPECT_EQ (reopened.apvts.getRawParameterValue ("mix")->load(), usersMix);

    // The same again with the lock off.
    set ("wet", 64.0f);
    if (way.prepare)
        way.prepare (*this);
    set ("mix", usersMix);
    presets().setMixLocked (false);
    way.apply (*this);
    EXPECT_EQ (value ("mix"), way.mix);
    EXPECT_EQ (value ("wet"), way.wet);
}

INSTANTIATE_TEST_SUITE_P (Ways, MixLockWayTest, testing::ValuesIn (ways), [] (const auto& testInfo) {
    return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString();
});

// The Mix kept is the user's, not an edit of the preset: the name carries no
// mark for it, after a preset or a switch to a sound whose preset has another.
TEST_F (MixLockTest, AMixKeptIsNoEditOfThePreset)
{
    set ("mix", usersMix);
    presets().setMixLocked (true);
    presets().loadFactoryPreset (7);
    EXPECT_FALSE (presets().soundDiffersFromPreset());
    set ("wet", 5.0f);
    EXPECT_TRUE (presets().soundDiffersFromPreset());

    presets().setMixLocked (false);
    presets().loadFactoryPreset (11);
    presets().switchSound();
    presets().loadFactoryPreset (7);
    presets().switchSound();
    set ("mix", usersMix);
    presets().setMixLocked (true);
    presets().switchSound();
    EXPECT_EQ (value ("mix"), usersMix);
    EXPECT_FALSE (presets().soundDiffersFromPreset()) << "B, unedited but for the Mix kept";
    set ("wet", 5.0f);
    EXPECT_TRUE (presets().soundDiffersFromPreset());
}

// Where the lock is kept, through every kind of document that reaches the instance.
TEST_F (MixLockTest, IsSavedWithTheInstanceKeptByHostPresetsAndLeftOutOfUserPresets)
{
    presets().setMixLocked (true);
    auto document = saved (processor);
    EXPECT_TRUE (document->getBoolAttribute (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey));
    QMMorvekUnderwaterEffectAudioProcessor reopened;
    restore (reopened, document->toString());
    EXPECT_TRUE (reopened.presets.isMixLocked());

    const struct { const char* document; bool lockedBefore, lockedAfter; } cases[] {
        { R"(<PARAMETERS><PARAM id="wet" value="20"/></PARAMETERS>)", true, false },
        { R"(<PARAMETERS mixLock="1"><PARAM id="wet" value="20"/></PARAMETERS>)", false, true },
        { R"(<PARAMETERS hostPreset="1" presetIndex="3"><PARAM id="wet" value="20"/></PARAMETERS>)", true, true },
        { R"(<PARAMETERS hostPreset="1" mixLock="1" presetIndex="3"><PARAM id="wet" value="20"/></PARAMETERS>)", false, false },
        { R"(<PARAMETERS hostPreset="1" mixLock="0" presetIndex="3"><PARAM id="wet" value="20"/></PARAMETERS>)", true, true },
    };
    for (const auto& c : cases)
    {
        presets().setMixLocked (c.lockedBefore);
        restore (processor, c.document);
        EXPECT_EQ (presets().isMixLocked(), c.lockedAfter) << c.document;
        EXPECT_EQ (value ("wet"), 20.0f) << c.document;
        EXPECT_EQ (saved (processor)->hasAttribute (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey), c.lockedAfter) << c.document;
    }

    // A user preset holds the sound alone, and loading one leaves the lock.
    presets().setMixLocked (true);
    ASSERT_TRUE (presets().saveUserPreset (file.getFile()));
    EXPECT_FALSE (juce::parseXML (file.getFile())->hasAttribute (QMMorvekUnderwaterEffectAudioProcessor::mixLockKey));
    presets().setMixLocked (false);
    ASSERT_TRUE (presets().loadUserPreset (userPreset (R"(<PARAMETERS mixLock="1"><PARAM id="mix" value="12"/></PARAMETERS>)")));
    EXPECT_FALSE (presets().isMixLocked());
    EXPECT_EQ (value ("mix"), 12.0f);
}
} // namespace
