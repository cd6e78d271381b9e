#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// Lets MIDI controllers move parameters. The audio thread looks controllers up
// in a lock-free table and queues their values; the 16 ms timer applies them on
// the message thread. Also runs the learn sequence: listen, capture, assign.
// The mapping list and the "MIDI_MAPPINGS" child of the live tree change only
// under the processor's state lock, since hosts save and restore from their own threads.
class MidiLearnManager final : private juce::Timer
{
public:
    struct Mapping
    {
        int cc = -1;
        int ch = -1;           // 1-based
        juce::String param;
    };

    // 0 idle, 1 listening, 2 captured (waiting for a control), 3 assigned.
    enum LearnState { idle = 0, listening = 1, capturedController = 2, assigned = 3 };

    MidiLearnManager (juce::AudioProcessorValueTreeState& stateToUse, const juce::CriticalSection& stateLockToUse);
    ~MidiLearnManager() override;

    // Audio thread: no lock, no allocation, no parameter call; constant work per event.
    void handleIncomingMidi (const juce::MidiBuffer& midi) noexcept;

    // Message thread: applies queued values and completes a capture.
    void timerCallback() override;

    void rebuildAtomicTable();
    // Writes the list into the live tree as its last "MIDI_MAPPINGS" child.
    void saveToState();
    // The list as a "MIDI_MAPPINGS" tree, for a saved document.
    juce::ValueTree createMappingsTree() const;

    void beginLearn();
    void assignLearnedTo (const juce::String& parameterID);
    void endLearn();
    void clearAllMappings();

    // Replaces the list with what the state's last "MIDI_MAPPINGS" child holds; entries are not validated.
    void loadFromState (const juce::ValueTree& state);

    // Removes every "MIDI_MAPPINGS" child, so that a document holds at most the one written next.
    static void removeMappingsFrom (juce::ValueTree& state);

    std::vector<Mapping> getMappings() const;
    int getLearnState() const noexcept { return learnState; }
    int getPendingCc() const noexcept { return pendingCc; }
    int getPendingCh() const noexcept { return pendingCh; }
    const juce::String& getLastLearnedParamId() const noexcept { return lastLearnedParamId; }

    std::function<void()> onStateChanged;

    static constexpr int queueCapacity = 512;

private:
    struct PendingChange
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float normalisedValue = 0.0f;
    };

    void setLearnState (int newState);

    juce::AudioProcessorValueTreeState& apvts;
    const juce::CriticalSection& stateLock;
    std::vector<Mapping> mappings;
    std::array<std::array<std::atomic<juce::RangedAudioParameter*>, 128>, 16> table {};
    juce::AbstractFifo fifo { queueCapacity };
    std::array<PendingChange, queueCapacity> pendingChanges {};
    std::atomic<bool> captured { false };
    int capturedCc = -1;
    int capturedCh = -1;
    std::atomic<int> audioState { idle };
    int learnState = idle;
    juce::String lastLearnedParamId;
    int pendingCc = -1;
    int pendingCh = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnManager)
};
