/*
 * Turns controller events into parameter changes through two hand-overs from the audio thread to
 * the timer: values queued in pendingChanges, and one captured controller behind the captured
 * flag. The mappings list is the source, and table is a lookup copy that rebuildAtomicTable makes
 * from it. assignLearnedTo and clearAllMappings refresh the table and the live tree themselves.
 * loadFromState replaces only the list, so rebuildAtomicTable has to follow it before the loaded
 * controllers act.
 */
#include "MidiLearnManager.h"

namespace
{
const juce::Identifier mappingsType { "MIDI_MAPPINGS" };
const juce::Identifier mapType { "MAP" };
const juce::Identifier ccKey { "cc" }, chKey { "ch" }, paramKey { "param" };

// The low four bits are the channel: 0xB3 is a controller on channel 4.
bool isController (juce::uint8 status) noexcept { return (status & 0xF0) == 0xB0; }
} // namespace

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& stateToUse,
                                    const juce::CriticalSection& stateLockToUse)
    : apvts (stateToUse), stateLock (stateLockToUse)
{
    startTimer (16);
}

MidiLearnManager::~MidiLearnManager()
{
    // Members are destroyed before the Timer base, so a callback arriving in between would use a
    // dead queue.
    stopTimer();
}

void MidiLearnManager::handleIncomingMidi (const juce::MidiBuffer& midi) noexcept
{
    if (midi.isEmpty())
        return;

    const int state = audioState.load (std::memory_order_relaxed);
    for (const auto event : midi)
    {
        if (event.numBytes < 3 || ! isController (event.data[0]))
            continue;

        const int channelIndex = event.data[0] & 0x0F;
        const int controller = event.data[1];

        if (state == listening)
        {
            // The first controller wins until the message thread has taken it.
            if (! captured.load (std::memory_order_acquire))
            {
                // Both numbers are written before the release store below, so the timer's acquire
                // load of the flag makes it read this pair.
                capturedCc = controller;
                capturedCh = channelIndex + 1;
                captured.store (true, std::memory_order_release);
            }
            continue;
        }

        if (controller >= 128)
            continue;
        auto* parameter = table[(size_t) channelIndex][(size_t) controller].load (std::memory_order_relaxed);
        if (parameter == nullptr)
            continue;

        // A single slot never wraps, so the second block can be ignored. The slot is published
        // when scope ends, after it has been filled.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 > 0)
            pendingChanges[(size_t) scope.startIndex1] = { parameter, (float) event.data[2] / 127.0f };
        // With no free slot the value is dropped: the next ones get through once the timer drains.
    }
}

void MidiLearnManager::timerCallback()
{
    const auto apply = [this] (int start, int count) {
        for (int i = start; i < start + count; ++i)
            if (auto& change = pendingChanges[(size_t) i]; change.parameter != nullptr)
            {
                change.parameter->setValue (change.normalisedValue);
                change.parameter->sendValueChangedMessageToListeners (change.normalisedValue);
            }
    };
    {
        // Ready entries can wrap round the ring: 4 entries from slot 510 come as slots 510 and
        // 511, then 0 and 1. The slots are freed at the closing brace, after both blocks are
        // applied.
        const auto scope = fifo.read (fifo.getNumReady());
        apply (scope.startIndex1, scope.blockSize1);
        apply (scope.startIndex2, scope.blockSize2);
    }

    if (learnState == listening && captured.load (std::memory_order_acquire))
    {
        pendingCc = capturedCc;
        pendingCh = capturedCh;
        // Released so the audio thread's next capture cannot overwrite the values just read.
        captured.store (false, std::memory_order_release);
        setLearnState (capturedController);
    }
}

void MidiLearnManager::rebuildAtomicTable()
{
    const juce::ScopedLock lock (stateLock);
    // An event arriving between clearing and refilling finds an empty cell and is ignored. If two
    // entries share a controller, the later one fills the cell.
    for (auto& row : table)
        for (auto& cell : row)
            cell.store (nullptr, std::memory_order_relaxed);

    for (const auto& mapping : mappings)
        if (mapping.ch >= 1 && mapping.ch <= 16 && mapping.cc >= 0 && mapping.cc <= 127)
            if (auto* parameter = apvts.getParameter (mapping.param))
                table[(size_t) mapping.ch - 1][(size_t) mapping.cc].store (parameter, std::memory_order_relaxed);
}

void MidiLearnManager::removeMappingsFrom (juce::ValueTree& state)
{
    for (auto child = state.getChildWithName (mappingsType); child.isValid(); child = state.getChildWithName (mappingsType))
        state.removeChild (child, nullptr);
}

void MidiLearnManager::saveToState()
{
    const juce::ScopedLock lock (stateLock);
    auto& state = apvts.state;
    removeMappingsFrom (state);
    state.appendChild (createMappingsTree(), nullptr);
}

juce::ValueTree MidiLearnManager::createMappingsTree() const
{
    const juce::ScopedLock lock (stateLock);
    juce::ValueTree mappingsTree (mappingsType);
    for (const auto& mapping : mappings)
    {
        juce::ValueTree map (mapType);
        map.setProperty (ccKey, mapping.cc, nullptr);
        map.setProperty (chKey, mapping.ch, nullptr);
        map.setProperty (paramKey, mapping.param, nullptr);
        mappingsTree.appendChild (map, nullptr);
    }
    return mappingsTree;
}

// Of several mappings children, the last is the one this program wrote last.
void MidiLearnManager::loadFromState (const juce::ValueTree& state)
{
    const juce::ScopedLock lock (stateLock);
    // Without a mappings child this tree stays invalid, the second loop visits nothing, and the
    // list ends up empty.
    juce::ValueTree mappingsTree;
    for (const auto& child : state)
        if (child.hasType (mappingsType))
            mappingsTree = child;

    mappings.clear();
    for (const auto& map : mappingsTree)
        mappings.push_back ({ map.getProperty (ccKey, -1), map.getProperty (chKey, -1), map.getProperty (paramKey).toString() });
}

std::vector<MidiLearnManager::Mapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock lock (stateLock);
    return mappings;
}

void MidiLearnManager::beginLearn()
{
    // Cleared before listening starts, or a leftover capture would end the new learn with an old
    // controller.
    captured.store (false);
    pendingCc = -1;
    pendingCh = -1;
    setLearnState (listening);
}

void MidiLearnManager::assignLearnedTo (const juce::String& parameterID)
{
    if (learnState != capturedController || parameterID.isEmpty() || pendingCc < 0)
        return;

    {
        const juce::ScopedLock lock (stateLock);
        // A controller drives at most one parameter, and a parameter follows at most one controller.
        mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                        [&] (const Mapping& m) {
                                            return (m.cc == pendingCc && m.ch == pendingCh) || m.param == parameterID;
                                        }),
                        mappings.end());
        // With CC 7 on A and CC 10 on B, all on channel 1, learning CC 7 for B has just removed
        // both entries, and this one replaces them.
        mappings.push_back ({ pendingCc, pendingCh, parameterID });
        lastLearnedParamId = parameterID;

        rebuildAtomicTable();
        saveToState();
    }
    // The lock taken above is released by now, so onStateChanged does not run under it.
    setLearnState (assigned);
}

void MidiLearnManager::endLearn()
{
    captured.store (false);
    setLearnState (idle);
}

void MidiLearnManager::clearAllMappings()
{
    const juce::ScopedLock lock (stateLock);
    mappings.clear();
    rebuildAtomicTable();
    saveToState();
}

void MidiLearnManager::setLearnState (int newState)
{
    // The audio thread reads only the atomic copy. Both copies are set before the callback, so a
    // listener that asks for the state gets the new one.
    learnState = newState;
    audioState.store (newState);
    if (onStateChanged)
        onStateChanged();
}
