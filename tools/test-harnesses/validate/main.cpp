// Validates the built plug-in binaries through JUCE's own hosting, as a DAW
// loads them: identity, processing at every rate and block size, layouts,
// automation, state, the editor, threads, real-time allocation, many instances.
//
// Usage: morvek-validate PLUG-IN [TASK]
//   PLUG-IN: --vst3 BUNDLE_OR_BINARY | --vst3-in FOLDER (the one module a recursive
//            scan of the folder finds, as a host scans its VST3 folders) |
//            --lv2 URI --lv2-bundle BUNDLE
// With no task, prints one line per check and "N passed, N failed" (and ", N
// skipped" for the checks this system cannot make); exits non-zero on a
// failure. A task instead (HostTasks.h):
//   --list-parameters
//   --process IN.wav OUT.wav --block N [--vstpreset FILE | --restore STATE] [--save STATE]
//   --show-editor CLOSE_WHEN_THIS_FILE_EXISTS
#include "HostTasks.h"
#include "Validator.h"
#include "ValidatorPlatform.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace
{
using Failure = juce::String;   // empty: the check passed
using Outcome = std::optional<Failure>;   // nothing: the check cannot be made on this system

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

Failure checkSamples (const juce::AudioBuffer<float>& buffer, const juce::String& where)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float s = buffer.getSample (ch, i);
            if (! std::isfinite (s))
                return "non-finite sample " + where;
            if (std::fpclassify (s) == FP_SUBNORMAL)
                return "subnormal sample " + where;
        }
    return {};
}

// ---------------------------------------------------------------- checks

Failure identity (Validator& v)
{
    auto instance = v.instantiate();
    if (instance == nullptr)
        return "cannot load " + v.target.location;
    if (instance->getName() != "Morvek Underwater Effects")
        return "name is " + instance->getName();
    if (instance->getMainBusNumInputChannels() != 2 || instance->getMainBusNumOutputChannels() != 2)
        return "main buses are not stereo";
    if (! instance->acceptsMidi() || instance->producesMidi())
        return "MIDI in/out answers are wrong";
    // A VST3 host learns the tail of the default sound; JUCE's LV2 wrapper reports none.
    const double tail = instance->getTailLengthSeconds();
    if (v.target.isVst3() ? ! (tail > 1.0 && tail < 60.0) : tail != 0.0)
        return "tail length is " + juce::String (tail) + " s";
    // One program of our own, which JUCE's VST3 hosting reports as none; its LV2
    // hosting offers the bundle's presets as programs, in an order of its own:
    // the 250 factory presets, each once.
    const int programs = instance->getNumPrograms();
    juce::StringArray programNames;
    for (int i = 0; i < programs; ++i)
        programNames.addIfNotAlreadyThere (instance->getProgramName (i));
    programNames.sort (false);
    if (v.target.isVst3() ? programs > 1
                          : programNames.size() != 250 || programNames[0] != "001 - Abyssal Drift"
                                || programNames[249] != "250 - Endless Maelstrom")
        return juce::String (programs) + " programs, " + juce::String (programNames.size()) + " names";

    const auto ours = v.ourParameters (*instance);
    if (ours.size() != (int) kParameterTable.size())
        return juce::String (ours.size()) + " of our parameters found";
    for (int i = 0; i < ours.size() && v.target.isVst3(); ++i)
        if (ours[i]->getName (100) != v.reference.getParameters()[i]->getName (100))
            return "parameter " + juce::String (i) + " is " + ours[i]->getName (100);

    // Value texts as our own parameters write them, and back again (VST3: the
    // normalised scale is ours; JUCE's LV2 hosting normalises linearly, so only
    // the round trip is checked there).
    for (auto* p : ours)
        for (const float normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const auto text = p->getText (normalised, 100);
            if (v.target.isVst3())
            {
                const auto expected = v.referenceParameter (p->getName (100))->getText (normalised, 100);
                if (text != expected)
                    return p->getName (100) + " shows '" + text + "', not '" + expected + "'";
            }
            const float back = p->getValueForText (text);
            if (p->getText (back, 100) != text)
                return p->getName (100) + ": '" + text + "' reads back as '" + p->getText (back, 100) + "'";
        }
    return {};
}

Failure processingMatrix (Validator& v)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const int block : { 1, 31, 64, 256, 512, 1024, 4096 })
        {
            auto instance = v.prepared (rate, block);
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            juce::Random random (block);
            const auto where = juce::String (rate) + " Hz, " + juce::String (block) + " samples";
            const int noiseBlocks = juce::jmax (1, (int) rate / block / 2);
            const int silentBlocks = (int) (rate * 20.5) / block;
            float lastPeak = 0.0f;
            for (int b = 0; b < noiseBlocks + silentBlocks; ++b)
            {
                if (b < noiseBlocks)
                    fillNoise (buffer, random, 0.5f);
                else
                    buffer.clear();
                instance->processBlock (buffer, midi);
                if (auto failure = checkSamples (buffer, where); failure.isNotEmpty())
                    return failure;
                lastPeak = buffer.getMagnitude (0, block);
            }
            if (lastPeak > juce::Decibels::decibelsToGain (-90.0f))
                return "still " + juce::String (juce::Decibels::gainToDecibels (lastPeak), 1) + " dBFS after 20 s of silence at " + where;
            instance->releaseResources();
        }
    return {};
}

// A block longer than announced is checked in-process by the unit tests: JUCE's
// own hosting sizes its buffers to the announced block and cannot send one.
Failure layouts (Validator& v)
{
    auto instance = v.instantiate();
    using Set = juce::AudioChannelSet;
    const struct { Set in, out; bool accepted; } layouts[] {
        { Set::stereo(), Set::stereo(), true }, { Set::mono(), Set::mono(), v.target.isVst3() },
        { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false },
    };
    for (const auto& l : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (l.in);
        layout.outputBuses.add (l.out);
        if (instance->checkBusesLayoutSupported (layout) != l.accepted)
            return l.in.getDescription() + " to " + l.out.getDescription() + (l.accepted ? " refused" : " accepted");
    }
    return {};
}

Failure automationFuzz (Validator& v)
{
    auto instance = v.prepared (48000.0, 512);
    auto ours = v.ourParameters (*instance);
    juce::Random random (17);
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    for (int b = 0; b < 3000; ++b)
    {
        for (int k = random.nextInt (11); k > 0; --k)
            ours[random.nextInt (ours.size())]->setValueNotifyingHost (random.nextFloat());
        fillNoise (buffer, random, 0.5f);
        instance->processBlock (buffer, midi);
        if (auto failure = checkSamples (buffer, "under automation"); failure.isNotEmpty())
            return failure;
    }
    for (auto* p : ours)
        for (int k = 0; k < 50; ++k)
        {
            const float value = random.nextFloat();
            p->setValue (value);
            const float back = p->getValueForText (p->getText (p->getValue(), 100));
            if (! std::isfinite (back) || back < 0.0f || back > 1.0f)
                return p->getName (100) + " text conversion left the range";
        }
    return {};
}

// Changes reach an LV2 plug-in through its atom port, so a block is processed
// after each round of changes.
Failure stateRoundTrip (Validator& v)
{
    auto instance = v.prepared (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    auto ours = v.ourParameters (*instance);
    juce::Random random (5);
    const auto randomise = [&] {
        for (auto* p : ours)
            p->setValueNotifyingHost (random.nextFloat());
        buffer.clear();
        instance->processBlock (buffer, midi);
    };

    randomise();
    // Compared as texts: a host caches what it last sent, the plug-in snaps to its interval.
    juce::StringArray saved;
    for (auto* p : ours)
        saved.add (p->getText (p->getValue(), 100));
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    randomise();
    instance->setStateInformation (state.getData(), (int) state.getSize());
    buffer.clear();
    instance->processBlock (buffer, midi);

    // JUCE's LV2 hosting does not refresh its parameter cache from a restored state.
    for (int i = 0; i < ours.size() && v.target.isVst3(); ++i)
        if (const auto restored = ours[i]->getText (ours[i]->getValue(), 100); restored != saved[i])
            return ours[i]->getName (100) + " restored as " + restored + ", saved " + saved[i];

    juce::MemoryBlock again;
    instance->getStateInformation (again);
    if (again != state)
        return "the state read back after a restore differs from the one restored";
    return {};
}


Failure editorLifecycle (Validator& v)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return {};   // no display: nothing to open (the test run provides one)
    validatorPlatform::prepareForEditors();
    auto instance = v.prepared (48000.0, 256);

    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (9);
        while (running)
        {
            fillNoise (buffer, random, 0.3f);
            instance->processBlock (buffer, midi);
        }
    });

    auto ours = v.ourParameters (*instance);
    juce::Random random (11);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    for (int round = 0; round < 5; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        if (editor == nullptr)
        {
            running = false;
            audio.join();
            return "no editor";
        }
        editor->addToDesktop (0);
        editor->setVisible (true);
        for (int tick = 0; tick < 10; ++tick)
        {
            for (auto* p : ours)
                p->setValueNotifyingHost (random.nextFloat());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        instance->setStateInformation (state.getData(), (int) state.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        editor->removeFromDesktop();
        instance->editorBeingDeleted (editor.get());
    }
    running = false;
    audio.join();
    return {};
}

Failure threadSafety (Validator& v)
{
    auto instance = v.prepared (48000.0, 32);
    auto ours = v.ourParameters (*instance);
    Failure failure;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;
        juce::Random random (1);
        for (int b = 0; b < 500 && failure.isEmpty(); ++b)
        {
            fillNoise (buffer, random, 0.5f);
            instance->processBlock (buffer, midi);
            failure = checkSamples (buffer, "while parameters change on another thread");
        }
    });
    juce::Random random (2);
    for (int k = 0; k < 5000; ++k)
        ours[random.nextInt (ours.size())]->setValueNotifyingHost (random.nextFloat());
    audio.join();
    return failure;
}

// Host automation stays off here: JUCE's VST3 wrapper takes a lock of its own
// when it applies automation inside process. That wrapper also copies a channel
// mapping (one allocation) in every process call, which cannot be changed from
// here; anything of ours would come on top of it.
Outcome noAllocationOnTheAudioThread (Validator& v)
{
    auto instance = v.prepared (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (4);
    fillNoise (buffer, random, 0.5f);
    instance->processBlock (buffer, midi);   // warm-up

    int total = 0;
    for (int b = 0; b < 200; ++b)
    {
        fillNoise (buffer, random, 0.5f);
        const auto counted = validatorPlatform::allocationsDuring ([&] { instance->processBlock (buffer, midi); });
        if (! counted)
            return std::nullopt;
        total += *counted;
    }
    const int framework = v.target.isVst3() ? 200 : 0;
    return total == framework ? Failure() : juce::String (total) + " allocations in 200 blocks, " + juce::String (framework) + " expected from the wrapper";
}

Failure manyInstances (Validator& v)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 16; ++i)
    {
        instances.push_back (v.prepared (48000.0, 256));
        if (instances.back() == nullptr)
            return "instance " + juce::String (i) + " did not load";
    }
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (8);
    for (int b = 0; b < 100; ++b)
        for (auto& instance : instances)
        {
            fillNoise (buffer, random, 0.5f);
            instance->processBlock (buffer, midi);
            if (auto failure = checkSamples (buffer, "with 16 instances"); failure.isNotEmpty())
                return failure;
        }
    instances.clear();
    return {};
}

int usage()
{
    std::fputs ("usage: morvek-validate --vst3 BUNDLE_OR_BINARY | --vst3-in FOLDER | --lv2 URI --lv2-bundle BUNDLE\n"
                "       [--list-parameters | --process IN.wav OUT.wav --block N [--vstpreset FILE | --restore STATE] [--save STATE]\n"
                "        | --show-editor CLOSE_WHEN_THIS_FILE_EXISTS]\n", stderr);
    return 2;
}

int runTask (HostTasks& tasks, const juce::StringArray& task)
{
    const auto file = [] (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); };
    if (task.size() == 1 && task[0] == "--list-parameters")
        return tasks.listParameters();
    if (task.size() == 2 && task[0] == "--show-editor")
        return tasks.showEditor (file (task[1]));
    if (task.size() >= 5 && task[0] == "--process" && task[3] == "--block" && task[4].getIntValue() > 0)
    {
        HostTasks::Sound sound;
        for (int i = 5; i + 1 < task.size(); i += 2)
        {
            if (task[i] == "--vstpreset")
                sound.vstPreset = file (task[i + 1]);
            else if (task[i] == "--restore")
                sound.restoredState = file (task[i + 1]);
            else if (task[i] == "--save")
                sound.savedState = file (task[i + 1]);
            else
                return usage();
        }
        if (task.size() % 2 == 0 || (sound.vstPreset != juce::File() && sound.restoredState != juce::File()))
            return usage();
        return tasks.process (file (task[1]), file (task[2]), task[4].getIntValue(), sound);
    }
    return usage();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Target target;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));
    int taskStart = 2;
    if (arguments[0] == "--vst3" && arguments.size() >= 2)
    {
        // The bundle, or the binary inside it (two folders down).
        const juce::File given (arguments[1]);
        const auto bundle = given.existsAsFile() ? given.getParentDirectory().getParentDirectory().getParentDirectory() : given;
        target = { "VST3", bundle.getFullPathName(), {} };
    }
    else if (arguments[0] == "--vst3-in" && arguments.size() >= 2)
    {
        const auto found = juce::VST3PluginFormat().searchPathsForPlugins (juce::FileSearchPath (arguments[1]), true, false);
        if (found.size() != 1)
        {
            std::printf ("FAIL VST3 %d modules found in %s: %s\n", found.size(), arguments[1].toRawUTF8(), found.joinIntoString (", ").toRawUTF8());
            return 1;
        }
        target = { "VST3", found[0], {} };
    }
    else if (arguments[0] == "--lv2" && arguments[2] == "--lv2-bundle" && arguments.size() >= 4)
    {
        target = { "LV2", arguments[1], arguments[3] };
        taskStart = 4;
    }
    else
        return usage();

    Validator validator (target);
    if (validator.instantiate() == nullptr)
    {
        std::printf ("FAIL %s cannot load %s\n0 passed, 1 failed\n", target.formatName.toRawUTF8(), target.location.toRawUTF8());
        return 1;
    }
    if (arguments.size() > taskStart)
    {
        HostTasks tasks (validator);
        return runTask (tasks, juce::StringArray (arguments.begin() + taskStart, arguments.size() - taskStart));
    }

    const std::pair<const char*, std::function<Outcome (Validator&)>> checks[] {
        { "identity, parameters, value texts", identity },
        { "accepted and refused layouts", layouts },
        { "automation and parameter fuzzing", automationFuzz },
        { "state round trip", stateRoundTrip },
        { "editor open/close while processing and automating", editorLifecycle },
        { "parameters set on another thread while processing", threadSafety },
        { "no allocation on the audio thread", noAllocationOnTheAudioThread },
        { "16 instances", manyInstances },
        { "processing at 5 rates x 7 block sizes, then 20 s of silence", processingMatrix },
    };

    int passed = 0, failed = 0, skipped = 0;
    for (const auto& [name, check] : checks)
    {
        const auto outcome = check (validator);
        const bool hasFailed = outcome && outcome->isNotEmpty();
        std::printf ("%s %s %s%s\n", ! outcome ? "SKIP" : hasFailed ? "FAIL" : "PASS", target.formatName.toRawUTF8(), name,
                     ! outcome ? ": cannot be checked on this system" : hasFailed ? (": " + *outcome).toRawUTF8() : "");
        std::fflush (stdout);
        (! outcome ? skipped : hasFailed ? failed : passed) += 1;
    }
    std::printf ("%d passed, %d failed%s\n", passed, failed,
                 skipped == 0 ? "" : (", " + juce::String (skipped) + " skipped").toRawUTF8());
    return failed == 0 ? 0 : 1;
}
