// The mix lock and the two sounds in a host built on lilv alone: the state it
// saves carries them, a restore brings them back, and a preset from its menu
// sets the sound playing, the locked Mix kept. The plug-in's state text is
// read and written with JUCE's own coding of it.

#include "PlainLv2Host.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <lv2/atom/atom.h>

#include <map>

namespace
{
constexpr double sampleRate = 48000;
constexpr int blockSize = 512;
constexpr juce::int32 stateMagic = 0x21324356;

std::string parameterUri (const std::string& id)
{
    return std::string (MORVEK_LV2_URI) + ":" + id;
}

std::map<std::string, float> runSilentBlock (PlainLv2Host::Instance& instance)
{
    std::vector<float> silence (blockSize), left (blockSize), right (blockSize);
    const float* in[] { silence.data(), silence.data() };
    float* out[] { left.data(), right.data() };
    std::map<std::string, float> announced;
    for (const auto& a : instance.run (in, out, blockSize))
        announced[a.property] = a.value;
    return announced;
}

// The entry of a saved state that holds the plug-in's whole state as text.
PlainLv2Host::Instance::SavedState::iterator stateTextIn (PlainLv2Host::Instance::SavedState& saved)
{
    for (auto entry = saved.begin(); entry != saved.end(); ++entry)
        if (entry->first.find (":StateString ") != std::string::npos)
            return entry;
    return saved.end();
}

std::unique_ptr<juce::XmlElement> documentIn (PlainLv2Host::Instance::SavedState saved)
{
    const auto entry = stateTextIn (saved);
    if (entry == saved.end())
        return nullptr;
    juce::MemoryBlock block;
    if (! block.fromBase64Encoding (juce::String (entry->second.data())))
        return nullptr;
    juce::MemoryInputStream in (block, false);
    if (block.getSize() < 9 || in.readInt() != stateMagic)
        return nullptr;
    const auto length = in.readInt();
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, length));
}

// A saved state with its text replaced by this document.
PlainLv2Host::Instance::SavedState withDocument (PlainLv2Host::Instance::SavedState saved, const juce::String& document)
{
    const auto entry = stateTextIn (saved);
    if (entry == saved.end())
        return saved;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    const auto text = document.toStdString();
    out.writeInt (stateMagic);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.flush();
    const auto coded = block.toBase64Encoding().toStdString();
    entry->second.assign (coded.c_str(), coded.c_str() + coded.size() + 1);
    return saved;
}

float savedValue (const juce::XmlElement& document, const char* id)
{
    const auto* param = document.getChildByAttribute ("id", id);
    return param != nullptr ? (float) param->getDoubleAttribute ("value", -1000.0) : -1000.0f;
}

std::string presetUri (int number)
{
    char uri[80];
    std::snprintf (uri, sizeof (uri), "%s:factory-preset-%03d", MORVEK_LV2_URI, number);
    return uri;
}
} // namespace

// "008 - Whale Song" sets Mix 90 % and Wet 30 %: with the lock on the Mix stays.
TEST (Lv2Sounds, APresetFromTheHostsMenuKeepsTheMixWhileTheLockIsOn)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    for (const bool locked : { true, false })
    {
        SCOPED_TRACE (locked ? "locked" : "unlocked");
        auto instance = host.instantiate (sampleRate, blockSize);
        instance->activate();
        instance->setProperty (parameterUri ("mix"), 37.5f);
        runSilentBlock (*instance);
        auto document = documentIn (instance->saveState());
        ASSERT_NE (document, nullptr);
        if (locked)
            document->setAttribute ("mixLock", 1);
        instance->restoreState (withDocument (instance->saveState(), document->toString()));
        runSilentBlock (*instance);

        instance->applyPreset (presetUri (8));
        const auto announced = runSilentBlock (*instance);
        EXPECT_NEAR (announced.at (parameterUri ("wet")), 30.0f, 1e-3f);
        EXPECT_NEAR (announced.at (parameterUri ("mix")), locked ? 37.5f : 90.0f, 1e-3f);

        const auto saved = documentIn (instance->saveState());
        ASSERT_NE (saved, nullptr);
        EXPECT_NEAR (savedValue (*saved, "mix"), locked ? 37.5f : 90.0f, 1e-3f);
        EXPECT_EQ (saved->getBoolAttribute ("mixLock"), locked);
        EXPECT_EQ (saved->getIntAttribute ("presetIndex", -1), 7);
    }
}

// A project on B, with A waiting: saved and restored in a new instance it is the
// same state, B heard; a preset from the menu then sets B, and A waits as it was.
TEST (Lv2Sounds, BothSoundsSurviveASaveAndARestoreAndPresetsSetTheSoundPlaying)
{
    PlainLv2Host host (MORVEK_LV2_BUNDLE);
    auto first = host.instantiate (sampleRate, blockSize);
    first->activate();
    runSilentBlock (*first);
    const juce::String project = R"(<PARAMETERS activeSound="B" presetIndex="2"><PARAM id="wet" value="20.0"/><PARAM id="depth" value="12.0"/>)"
                                 R"(<OTHER_SOUND presetIndex="3" presetName="004 - Sunken Cathedral" wet="55.0" depth="76.0" mix="80.0"/>)"
                                 R"(<MIDI_MAPPINGS/></PARAMETERS>)";
    first->restoreState (withDocument (first->saveState(), project));
    auto announced = runSilentBlock (*first);
    EXPECT_NEAR (announced.at (parameterUri ("wet")), 20.0f, 1e-3f);
    EXPECT_NEAR (announced.at (parameterUri ("depth")), 12.0f, 1e-3f);

    const auto saved = first->saveState();
    const auto document = documentIn (saved);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("activeSound"), juce::String ("B"));
    const auto* waiting = document->getChildByName ("OTHER_SOUND");
    ASSERT_NE (waiting, nullptr);
    const auto waitingText = waiting->toString();

    auto second = host.instantiate (sampleRate, blockSize);
    second->activate();
    runSilentBlock (*second);
    second->restoreState (saved);
    announced = runSilentBlock (*second);
    EXPECT_NEAR (announced.at (parameterUri ("wet")), 20.0f, 1e-3f);
    EXPECT_EQ (documentIn (second->saveState())->toString(), document->toString());

    second->applyPreset (presetUri (8));
    announced = runSilentBlock (*second);
    EXPECT_NEAR (announced.at (parameterUri ("wet")), 30.0f, 1e-3f);
    const auto afterPreset = documentIn (second->saveState());
    ASSERT_NE (afterPreset, nullptr);
    EXPECT_EQ (afterPreset->getStringAttribute ("activeSound"), juce::String ("B"));
    EXPECT_EQ (afterPreset->getIntAttribute ("presetIndex"), 7);
    ASSERT_NE (afterPreset->getChildByName ("OTHER_SOUND"), nullptr);
    EXPECT_EQ (afterPreset->getChildByName ("OTHER_SOUND")->toString(), waitingText);
}
