#pragma once

#include "presets/PresetManager.h"
#include "BarIconButton.h"
#include "BurgerMenuButtonLookAndFeel.h"
#include "PresetBrowseButtonLookAndFeel.h"
#include "PresetDropdownLookAndFeel.h"
#include "PresetNavButtonLookAndFeel.h"
#include "PresetSaveButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class QMMorvekUnderwaterEffectAudioProcessor;

// The preset bar: browse, search, step through, save and load presets, switch
// between the two sounds and lock the mix, and reach MIDI learn; a view of the
// processor's presets. Its first controls are transparent; the body image draws their marks.
class TaskbarComponent : public juce::Component,
                         private juce::Timer,
                         private juce::KeyListener
{
public:
    explicit TaskbarComponent (QMMorvekUnderwaterEffectAudioProcessor& processor);
    ~TaskbarComponent() override;

    void resized() override;

    void updatePresetDisplay();
    // The mark beside the preset's name, shown while the sound differs from the
    // preset: the bar's ticks follow the sound, as do the window's, which also move the values.
    bool showsEditedMark() const;
    void updateEditedMark();
    void setWindowRatio (float ratio);

    // The burger menu, with the user's presets as they are in their folder now.
    juce::PopupMenu createMenu();
    void showBurgerMenuDropdown();
    void onPresetSaveClicked();
    void loadCustomPreset();
    void loadUserPresetFile (const juce::File& file);
    void stepToPreviousPreset();
    void stepToNextPreset();
    void switchSound();
    void copySoundToOther();
    void setMixLocked (bool locked);
    // The preset browser, which Enter on the preset name and the magnifier open;
    // the drop-down list opens at a click on the name or its arrow, and at Alt+Down.
    void openPresetList();
    // What a menu item does; 0 (the menu dismissed) does nothing.
    void runMenuItem (int itemId);

    std::function<void()> onBrowse;
    std::function<void()> onMidiLearn;
    std::function<void()> onClearMidiMappings;

    // Read by tests.
    juce::ComboBox& getPresetBox() { return presetBox; }
    juce::Button& getBrowseButton() { return browseButton; }
    juce::Button& getSoundButton() { return soundButton; }
    juce::Button& getCopyButton() { return copyButton; }
    juce::Button& getLockButton() { return lockButton; }
    float getWindowRatio() const noexcept { return burgerLookAndFeel->ratio; }
    juce::Rectangle<int> getControlBounds (int index) const;

private:
    void presetBoxChanged();
    // The sound buttons and the lock show the instance's, which a restore may change.
    void updateKeepingButtons();
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    // Shows the preset of a state a host restored while the bar is open, and follows edits of the sound.
    void timerCallback() override;

    QMMorvekUnderwaterEffectAudioProcessor& processor;
    PresetManager& presets;
    unsigned int stateRestoresSeen;
    juce::Array<juce::File> userPresetsInMenu;

    juce::TextButton menuButton, saveButton;
    juce::ComboBox presetBox;
    juce::TextButton prevButton, nextButton;
    juce::TextButton browseButton;   // over the end of the dropdown's box
    BarIconButton soundButton { BarIconButton::Icon::soundLetter }, copyButton { BarIconButton::Icon::copy },
        lockButton { BarIconButton::Icon::lock };   // in the dropdown's box, after the magnifier
    std::unique_ptr<BurgerMenuButtonLookAndFeel> burgerLookAndFeel;
    std::unique_ptr<PresetSaveButtonLookAndFeel> saveLookAndFeel;
    std::unique_ptr<PresetDropdownLookAndFeel> dropdownLookAndFeel;
    std::unique_ptr<PresetNavButtonLookAndFeel> navLookAndFeel;
    PresetBrowseButtonLookAndFeel browseLookAndFeel;
    bool menuShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaskbarComponent)
};
