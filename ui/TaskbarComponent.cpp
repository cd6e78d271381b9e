/*
 * Drives the preset bar. User actions arrive through button callbacks, keys and menu ids; most
 * change the PresetManager and then redraw the bar from it, so the controls hold no preset state
 * of their own. Refreshes set the controls without notification, which keeps them from triggering
 * another load. A timer picks up what happens outside the bar: edits of the sound and states
 * restored by the host. Menus and file choosers answer later, so their callbacks check that the
 * bar still exists.
 */
#include "TaskbarComponent.h"

#include "plugin/PluginProcessor.h"
#include "ControlTable.h"

namespace
{
// Units of the column tables below. The last column ends at 484.8 + 39.6 = 524.4, the full design
// width.
constexpr float barDesignWidth = 524.4f, barDesignHeight = 43.7f;
struct Column { float x, width; };
// menu, save, dropdown, previous, next
constexpr std::array<Column, 5> columns { { { 0.0f, 45.6f }, { 45.7f, 36.0f }, { 81.7f, 361.8f }, { 443.4f, 41.3f }, { 484.8f, 39.6f } } };
// Inside the dropdown's box after the name, left of the edited mark and the
// arrow the body image draws there: the magnifier, then the sound playing,
// copying it to the other, and the lock.
constexpr Column browseColumn { 282.0f, 24.0f };
// These follow on from the magnifier without a gap: 282 + 24 = 306, and the lock ends at 378,
// inside the dropdown's box, which ends at 443.5.
constexpr std::array<Column, 3> keepingColumns { { { 306.0f, 24.0f }, { 330.0f, 24.0f }, { 354.0f, 24.0f } } };

// Ids start at 1 because JUCE reports a dismissed menu as 0. User presets take 1000 plus their
// position in the list, so fixed items have to stay below 1000.
enum MenuItem { loadPresetItem = 1, resetItem, midiLearnItem, clearMappingsItem, firstUserPresetItem = 1000 };
} // namespace

// The restore count is taken here, so the timer rebuilds the display only for restores that come
// after construction, which ends with a refresh of its own.
TaskbarComponent::TaskbarComponent (QMMorvekUnderwaterEffectAudioProcessor& processorToShow)
    : processor (processorToShow), presets (processorToShow.presets), stateRestoresSeen (processorToShow.stateRestoreCount.load())
{
    presets.createUserPresetFolder();

    burgerLookAndFeel = std::make_unique<BurgerMenuButtonLookAndFeel>();
    saveLookAndFeel = std::make_unique<PresetSaveButtonLookAndFeel>();
    dropdownLookAndFeel = std::make_unique<PresetDropdownLookAndFeel>();
    navLookAndFeel = std::make_unique<PresetNavButtonLookAndFeel>();
    menuButton.setLookAndFeel (burgerLookAndFeel.get());
    saveButton.setLookAndFeel (saveLookAndFeel.get());
    presetBox.setLookAndFeel (dropdownLookAndFeel.get());
    prevButton.setLookAndFeel (navLookAndFeel.get());
    nextButton.setLookAndFeel (navLookAndFeel.get());

    for (auto* control : std::initializer_list<juce::Component*> { &menuButton, &saveButton, &presetBox, &prevButton, &nextButton })
        control->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    menuButton.onClick = [this] { showBurgerMenuDropdown(); };
    saveButton.onClick = [this] { onPresetSaveClicked(); };
    presetBox.onChange = [this] { presetBoxChanged(); };
    prevButton.onClick = [this] { stepToPreviousPreset(); };
    nextButton.onClick = [this] { stepToNextPreset(); };
    browseButton.setLookAndFeel (&browseLookAndFeel);
    browseButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    browseButton.setTooltip ("Browse presets");
    browseButton.onClick = [this] { openPresetList(); };
    // JUCE flips the toggle before it calls onClick. The lock's callback therefore reads the new
    // state, while the sound button's ignores it and has it set again from the presets.
    soundButton.setClickingTogglesState (true);
    soundButton.setTooltip ("Switch between sound A and sound B");
    soundButton.onClick = [this] { switchSound(); };
    copyButton.onClick = [this] { copySoundToOther(); };
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip ("Mix Lock: presets leave the Mix as it is");
    lockButton.onClick = [this] { setMixLocked (lockButton.getToggleState()); };

    // Read out by screen readers: the buttons show only their icons.
    const struct { juce::Component& control; const char* title; const char* description; } accessibleNames[] {
        { menuButton, "Menu", "Load a preset file, reset, the user's presets, MIDI learn" },
        { saveButton, "Save Preset", "Save the sound as a preset file" },
        { presetBox, "Preset", "The preset playing; Enter opens the preset browser, Alt+Down the list of presets" },
        { browseButton, "Browse Presets", "Find a preset by the words of its name, by tags and by stars" },
        { prevButton, "Previous Preset", "Step back to the previous factory preset" },
        { nextButton, "Next Preset", "Step on to the next factory preset" },
        { soundButton, "Sound A/B", "Switch between the two sounds the instance keeps, each with its own preset" },
        { copyButton, "Copy A to B", "Make the other sound the same as the one playing" },
        { lockButton, "Mix Lock", "While on, presets and the other sound leave the Mix as it is" },
    };
    // The copy button's title is only a starting value: updateKeepingButtons() rewrites it to
    // match the sound playing.
    for (const auto& named : accessibleNames)
    {
        named.control.setTitle (named.title);
        named.control.setDescription (named.description);
    }
    presetBox.addKeyListener (this);

    for (auto* control : std::initializer_list<juce::Component*> { &menuButton, &saveButton, &presetBox, &prevButton, &nextButton })
        addAndMakeVisible (control);
    // Added after the preset box, and so in front of it: these four buttons lie within its bounds
    // and would otherwise lose their clicks to it.
    addAndMakeVisible (browseButton);
    for (auto* button : { &soundButton, &copyButton, &lockButton })
        addAndMakeVisible (button);
    updatePresetDisplay();
    // Ten ticks a second, so an edit or a restore shows within about 100 ms.
    startTimerHz (10);
}

TaskbarComponent::~TaskbarComponent()
{
    // An open menu or preset list draws with the look-and-feels about to go.
    if (menuShowing || presetBox.isPopupActive())
        juce::PopupMenu::dismissAllActiveMenus();
    presetBox.removeKeyListener (this);
    // The look-and-feels are declared after the controls and so are destroyed first; the controls
    // must let go of them here. The three icon buttons are left out because they were never given
    // one.
    for (auto* control : std::initializer_list<juce::Component*> { &menuButton, &saveButton, &presetBox, &prevButton, &nextButton, &browseButton })
        control->setLookAndFeel (nullptr);
}

void TaskbarComponent::openPresetList()
{
    if (onBrowse)
        onBrowse();
}

// Before the box's own handling, which would open its drop-down list at Enter.
bool TaskbarComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Matches Enter without modifiers only. Returning false for other keys passes them on to the
    // box's own handling.
    if (key == juce::KeyPress::returnKey)
        openPresetList();
    else if (key == juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 0))
        presetBox.showPopup();
    else
        return false;
    return true;
}

// Index follows the order of `columns`, 0 to 4, and is not checked. At a width of 1049 the scale
// is about 2.0004, so the save button gets x = 91 (from 45.7) and width 72 (from 36). Height comes
// out as the bar's full height.
juce::Rectangle<int> TaskbarComponent::getControlBounds (int index) const
{
    const float sx = (float) getWidth() / barDesignWidth, sy = (float) getHeight() / barDesignHeight;
    const auto& column = columns[(size_t) index];
    return { roundHalfToEven (column.x * sx), 0, roundHalfToEven (column.width * sx), roundHalfToEven (barDesignHeight * sy) };
}

void TaskbarComponent::resized()
{
    int index = 0;
    // The order of this list must match `columns`, as the index merely counts along.
    for (auto* control : std::initializer_list<juce::Component*> { &menuButton, &saveButton, &presetBox, &prevButton, &nextButton })
        control->setBounds (getControlBounds (index++));
    const float sx = (float) getWidth() / barDesignWidth;
    // Takes the top and height of the dropdown's box (index 2) and replaces only the horizontal
    // part. Column positions are measured from the bar's left edge, not the box's.
    const auto inBox = [this, sx] (Column column) {
        return getControlBounds (2).withX (roundHalfToEven (column.x * sx)).withWidth (roundHalfToEven (column.width * sx));
    };
    browseButton.setBounds (inBox (browseColumn));
    index = 0;
    for (auto* button : { &soundButton, &copyButton, &lockButton })
        button->setBounds (inBox (keepingColumns[(size_t) index++]));
}

// Refills the list and shows the current preset. Item ids are the catalogue index plus 1, since
// JUCE keeps id 0 for "nothing selected": preset 0 has id 1. A negative index means the name comes
// from outside the catalogue and is shown as plain text.
void TaskbarComponent::updatePresetDisplay()
{
    // Without dontSendNotification here and below, presetBoxChanged() would run, load a preset and
    // call back into this method.
    presetBox.clear (juce::dontSendNotification);
    const auto& catalogue = presets.factoryPresets;
    for (size_t i = 0; i < catalogue.size(); ++i)
        presetBox.addItem (catalogue[i].name, (int) i + 1);

    const auto current = presets.current();
    if (current.index >= 0)
        presetBox.setSelectedId (current.index + 1, juce::dontSendNotification);
    else
        presetBox.setText (current.name, juce::dontSendNotification);
    updateEditedMark();
    updateKeepingButtons();
}

// Sets the three buttons from the presets. While A plays, the letters are "A" and "B" and the copy
// button reads "Copy A to B"; while B plays, both are reversed.
void TaskbarComponent::updateKeepingButtons()
{
    const bool b = presets.playingSound() == PresetManager::Sound::b;
    const juce::String playing (b ? "B" : "A"), other (b ? "A" : "B");
    soundButton.setToggleState (b, juce::dontSendNotification);
    soundButton.setLetters (playing, other);
    copyButton.setLetters (playing, other);
    copyButton.setTitle ("Copy " + playing + " to " + other);
    copyButton.setTooltip (copyButton.getTitle());
    lockButton.setToggleState (presets.isMixLocked(), juce::dontSendNotification);
}

// The flag lives in the box's properties. Until it is first set, the property is a void var, which
// converts to false.
bool TaskbarComponent::showsEditedMark() const
{
    return (bool) presetBox.getProperties()[PresetDropdownLookAndFeel::editedMark];
}

void TaskbarComponent::updateEditedMark()
{
    const bool edited = presets.soundDiffersFromPreset();
    // Called on every timer tick, so an unchanged mark returns before the repaint.
    if (edited == showsEditedMark())
        return;
    presetBox.getProperties().set (PresetDropdownLookAndFeel::editedMark, edited);
    // Setting a property does not make a component redraw, so it is asked for here.
    presetBox.repaint();
}

void TaskbarComponent::timerCallback()
{
    updateEditedMark();
    const auto restores = processor.stateRestoreCount.load();
    // Compared for inequality, so the counter may wrap round. Several restores between two ticks
    // lead to one rebuild.
    if (restores == stateRestoresSeen)
        return;
    stateRestoresSeen = restores;
    updatePresetDisplay();
}

void TaskbarComponent::presetBoxChanged()
{
    // Gives -1 when nothing is selected. Otherwise the position in the list equals the catalogue
    // index, because updatePresetDisplay() adds the presets in order with nothing between them.
    int index = presetBox.indexOfItemId (presetBox.getSelectedId());
    if (index >= 0 && presetBox.getText() != presetBox.getItemText (index))
        index = -1;   // the box shows a name that is no item
    if (index < 0)
        return;
    presets.loadFactoryPreset (index);
    updatePresetDisplay();
}

// Down to the default set, and no further.
void TaskbarComponent::stepToPreviousPreset()
{
    const int current = presets.current().index;
    // From index 3 this goes to 2; index 0 and any negative index go to the default set.
    if (current <= 0)
        presets.loadDefaultPreset();
    else
        presets.loadFactoryPreset (current - 1);
    updatePresetDisplay();
}

// Round the ring: Default, 001 ... 250, Default, 001 ...
void TaskbarComponent::stepToNextPreset()
{
    const int current = presets.current().index;
    // Kept as int so that count - 1 is -1 for an empty catalogue; as size_t it would wrap to a
    // huge number.
    const int count = (int) presets.factoryPresets.size();
    // With an empty catalogue nothing is loaded from here, and only the display is refreshed. With
    // three presets, -1 leads to 0, 0 to 1, 1 to 2, and 2 back to the default set.
    if (current == -1)
    {
        if (count > 0)
            presets.loadFactoryPreset (0);
    }
    else if (current < count - 1)
    {
        presets.loadFactoryPreset (current + 1);
    }
    else
    {
        presets.loadDefaultPreset();
    }
    updatePresetDisplay();
}

void TaskbarComponent::switchSound()
{
    presets.switchSound();
    // A full refresh, because the other sound has its own preset name as well as its own letters.
    updatePresetDisplay();
}

void TaskbarComponent::copySoundToOther()
{
    presets.copySoundToOther();
    updatePresetDisplay();
}

void TaskbarComponent::setMixLocked (bool locked)
{
    presets.setMixLocked (locked);
    updateKeepingButtons();
}

// The ratio is handed to the look-and-feels that draw the bar's controls and menu. The repaint is
// only requested here and happens later, so the navigation buttons' ratio, set after it, is still
// in place when drawing starts. The window pointer is null when the process has no JUCE top-level
// window.
void TaskbarComponent::setWindowRatio (float ratio)
{
    burgerLookAndFeel->ratio = ratio;
    saveLookAndFeel->ratio = ratio;
    dropdownLookAndFeel->ratio = ratio;
    if (auto* window = juce::TopLevelWindow::getTopLevelWindow (0))
        window->repaint();
    navLookAndFeel->ratio = ratio;
}

juce::PopupMenu TaskbarComponent::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (loadPresetItem, "Load Preset...");
    menu.addItem (resetItem, "Reset to Default");
    // The list is kept because the ids refer to positions in it: the third file gets 1002, and
    // runMenuItem() looks it up here. Each new menu replaces the list.
    userPresetsInMenu = presets.findUserPresets();
    const auto current = presets.current();
    if (! userPresetsInMenu.isEmpty())
        menu.addSectionHeader ("User Presets");
    for (int i = 0; i < userPresetsInMenu.size(); ++i)
    {
        const auto name = userPresetsInMenu[i].getFileNameWithoutExtension();
        // Ticked only if the current preset is not a factory one, so a user file that shares a
        // factory preset's name is not marked by mistake.
        menu.addItem (firstUserPresetItem + i, name, true, current.index < 0 && name == current.name);
    }
    menu.addSeparator();
    menu.addItem (midiLearnItem, "MIDI Learn...");
    menu.addItem (clearMappingsItem, "Clear All MIDI Mappings");
    menu.setLookAndFeel (burgerLookAndFeel.get());
    return menu;
}

// Returns at once; the choice arrives in the callback, with 0 on dismissal. Until then menuShowing
// tells the destructor that there is a menu to close.
void TaskbarComponent::showBurgerMenuDropdown()
{
    auto menu = createMenu();
    menuShowing = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                        [safeThis = juce::Component::SafePointer<TaskbarComponent> (this)] (int itemId) {
                            if (safeThis == nullptr)
                                return;
                            safeThis->menuShowing = false;
                            safeThis->runMenuItem (itemId);
                        });
}

void TaskbarComponent::runMenuItem (int itemId)
{
    switch (itemId)
    {
        case loadPresetItem: loadCustomPreset(); break;
        case resetItem:
            presets.loadDefaultPreset();
            updatePresetDisplay();
            break;
        case midiLearnItem:
            if (onMidiLearn)
                onMidiLearn();
            break;
        case clearMappingsItem:
            if (onClearMidiMappings)
                onClearMidiMappings();
            break;
        default:   // a user preset, or 0: dismissed
            // Both ends are checked before the lookup: with two user presets, 1000 and 1001 load a
            // file, while 0 and 1002 do nothing.
            if (itemId >= firstUserPresetItem && itemId - firstUserPresetItem < userPresetsInMenu.size())
                loadUserPresetFile (userPresetsInMenu[itemId - firstUserPresetItem]);
            break;
    }
}

void TaskbarComponent::onPresetSaveClicked()
{
    // The completion callback holds the chooser alive until it has run.
    auto chooser = std::make_shared<juce::FileChooser> ("Save Preset", presets.presetFolder, "*" + presets.presetExtension);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis = juce::Component::SafePointer<TaskbarComponent> (this), chooser] (const juce::FileChooser& fc) {
                              // A cancelled chooser gives an empty File, and nothing is saved.
                              const auto file = fc.getResult();
                              if (safeThis == nullptr || file == juce::File())
                                  return;
                              safeThis->presets.saveUserPreset (file);
                              safeThis->updatePresetDisplay();
                          });
}

void TaskbarComponent::loadCustomPreset()
{
    auto chooser = std::make_shared<juce::FileChooser> ("Load Preset", presets.presetFolder, "*" + presets.presetExtension);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis = juce::Component::SafePointer<TaskbarComponent> (this), chooser] (const juce::FileChooser& fc) {
                              // A cancelled chooser needs no check here: its empty File is turned
                              // away by loadUserPresetFile().
                              if (safeThis != nullptr)
                                  safeThis->loadUserPresetFile (fc.getResult());
                          });
}

void TaskbarComponent::loadUserPresetFile (const juce::File& file)
{
    // Also covers a file that was deleted after the menu listed it; the current preset then stays
    // as it is.
    if (! file.existsAsFile())
        return;
    presets.loadUserPreset (file);
    updatePresetDisplay();
}
