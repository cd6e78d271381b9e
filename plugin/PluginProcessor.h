#pragma once

#include "dsp/MorvekUnderwaterEffect.h"
#include "presets/MidiLearnManager.h"
#include "presets/PresetManager.h"
#include "ParameterTable.h"
#include "SongFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class QMMorvekUnderwaterEffectAudioProcessor final : public juce::AudioProcessor,
                                                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    QMMorvekUnderwaterEffectAudioProcessor();
    ~QMMorvekUnderwaterEffectAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // Hosts call this when they stop processing: the tails are cleared and
    // every setting starts where it is, with no glide.
    void reset() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    // Any thread: the time the output takes to fall below -90 dBFS after the
    // input stops, for the settings and rate in force; infinite for a drone.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    // Any thread: a copy of the live state tree with every parameter's value of one instant.
    juce::ValueTree copyState();
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // A tempo-locked time's text says where the tempo would take it past its range.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const SongFollower& song);

    // Copies the parameters that drive the engine into its settings, those
    // locked to the tempo as the song's last tempo sets them. Runs on whichever
    // thread changed a parameter, and on the audio thread when the tempo moves.
    void updateParameters();

    // Stores a parameter's value, in its own unit, into the engine setting it drives, if any.
    static void applyEngineSetting (MorvekUnderwaterEffect& target, const ParameterSpec& spec, float value);

    // The parameter table's glide times, by the setting each parameter drives.
    static SettingGlides::Seconds engineGlideSeconds();

    // The root of the state and of preset files. Documents are matched against
    // this name, not the live tree's type, which a restore may change meanwhile.
    static constexpr const char* stateType = "PARAMETERS";

    // Marks a state a host applies as a preset (the LV2 and VST3 factory
    // presets): it sets the sound and the current preset, not the mappings.
    static constexpr const char* hostPresetKey = "hostPreset";

    // The size the user gave the instance's editor, which the editor keeps in
    // the state; a host's preset leaves it as it is, and user presets go without it.
    static constexpr const char* editorSizeKey = "editorSize";

    // The user's lock on the parameters presets leave alone (the table's
    // `keptByLock`): in the state only while it is on, so that a state that
    // never had it saves as before. Host presets keep the instance's; user presets go without it.
    static constexpr const char* mixLockKey = "mixLock";

    // The instance's two sounds, A and B: "B" while B plays (absent while A
    // plays), and the one not playing as a child of this type. Neither is there
    // until B is first used. Host presets keep the instance's; user presets go without them.
    static constexpr const char* activeSoundKey = "activeSound";
    static constexpr const char* otherSoundType = "OTHER_SOUND";

    SongFollower song;   // before the parameters, whose texts read its tempo
    juce::AudioProcessorValueTreeState apvts;
    MorvekUnderwaterEffect engine;
    std::atomic<float> outputLevel { 0.0f };   // for the editor's glow
    std::atomic<unsigned int> stateRestoreCount { 0 };   // for the preset bar, which shows the preset a host restored

    // Held by every change this program makes to the live state tree or the
    // mapping list (a restore, a preset load, a mapping change, the preset
    // index) and by a save while it takes its snapshot: hosts save and restore
    // from threads of their own while the message thread edits the same tree,
    // and a save must see one instant. Recursive; never taken on the audio thread.
    juce::CriticalSection stateLock;
    MidiLearnManager midiLearn { apvts, stateLock };   // destroyed before the tree it refers to

    // Under the state lock: a preset load has set parameters whose new values
    // the framework's state and the host learn only once the lock is released
    // (the host may take a lock of its own there). A save meanwhile reads the
    // parameters, or, while a host's preset replaces the whole state, the state it brings.
    bool parametersAheadOfState = false;
    juce::ValueTree stateBeingApplied;

    PresetManager presets { *this };   // lives as long as the instance; the window's bar shows it

private:
    // A parameter's raw value made finite where the processor reads it: a host
    // or automation can store NaN (read as the default) or infinity (read as
    // the nearer end of the range), and the engine would turn either into
    // lasting NaN output or a constant offset.
    struct FiniteReader
    {
        const std::atomic<float>* raw = nullptr;
        const juce::RangedAudioParameter* parameter = nullptr;
        float load() const noexcept;
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void processFrame (juce::AudioBuffer<float>& piece, const SongTime& pieceSong);
    void targetFrameGains (bool startThere);
    float onTarget() const;
    FiniteReader reader (const juce::String& parameterID) const;

    int preparedBlockSize = 0;
    double preparedRate = 44100.0;
    int preparedChannels = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> onGain;
    Glide inputGain, outputGain, mixAmount;   // linear gains
    std::atomic<bool> startAtValuesOnNextBlock { false };

    // Sized in prepareToPlay so the audio thread never allocates for its two
    // copies, or for the frame's gains while they glide.
    juce::AudioBuffer<float> bypassCopy, wetCopy, frameGains;

    // A parameter that drives the engine, and for one the tempo can set, its switch and division.
    struct EngineReader
    {
        const ParameterSpec* spec;
        FiniteReader value, lockSwitch, division;
    };
    void applyEngineReader (const EngineReader& reader, double beatsPerMinute);

    FiniteReader onValue, inputValue, outputValue, mixValue;
    std::vector<EngineReader> engineReaders;   // made in the constructor, read by every thread
    double appliedTempo = SongFollower::defaultBeatsPerMinute;   // audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMMorvekUnderwaterEffectAudioProcessor)
};

// The editor's window, made where the editor lives (ui/): the processor
// depends on no part of the window.
juce::AudioProcessorEditor* createEditorFor (QMMorvekUnderwaterEffectAudioProcessor& processor);
