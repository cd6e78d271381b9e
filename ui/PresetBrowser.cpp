/*
 * Lists the factory and user presets over the window and loads each one as it is selected, so that
 * it is heard while browsing. entries holds the presets collected at the start, shown holds the
 * indices into entries that pass the filter, and a list row is a position in shown. A selection by
 * key or mouse runs through selectedRowsChanged to audition, while one made by the code sets
 * selectingQuietly and loads nothing. Keeping only closes the browser; cancelling first restores
 * soundBefore if a preset was loaded. A timer follows changed favourites and states restored by
 * the host.
 */
#include "PresetBrowser.h"

#include "plugin/PluginProcessor.h"
#include "presets/PresetSearch.h"

#include <algorithm>

namespace
{
constexpr int favouritesRereadMs = 1000;
constexpr juce::uint32 starColour = 0xffffd166;
} // namespace

const juce::KeyPress PresetBrowser::starKey { 'd', juce::ModifierKeys::ctrlModifier, 0 };
const juce::String PresetBrowser::keysHelp { "Up and Down try a preset, Enter keeps it, Escape goes back, Ctrl+D stars it" };

PresetBrowser::PresetBrowser (PresetManager& presetsToShow)
    : presets (presetsToShow),
      favourites (presetsToShow.favouritesFile),
      soundBefore (presetsToShow.captureSound()),
      stateRestoresSeen (presetsToShow.processor.stateRestoreCount.load())
{
    setLookAndFeel (&lookAndFeel);
    collectEntries();
    // Needs the entries collected above, as the result is an index into them.
    loadedEntry = entryOfCurrentPreset();

    const juce::Colour accent (PresetBrowserLookAndFeel::accentColour);
    searchBox.setTextToShowWhenEmpty ("Search presets", juce::Colour (PresetBrowserLookAndFeel::dimTextColour));
    searchBox.setEscapeAndReturnKeysConsumed (false);
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0b1622));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    searchBox.setColour (juce::TextEditor::outlineColourId, accent.withAlpha (0.6f));
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    searchBox.setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.5f));
    searchBox.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    searchBox.onTextChange = [this] { applyFilter(); };
    searchBox.addKeyListener (this);
    searchBox.setTitle ("Search Presets");
    searchBox.setDescription (keysHelp);
    addAndMakeVisible (searchBox);
    setTitle ("Preset Browser");
    setDescription (keysHelp);

    juce::StringArray tags;
    // mergeArray adds only the tags not there yet, so one shared by several presets gets a single
    // button.
    for (const auto& preset : presets.factoryPresets)
        tags.mergeArray (preset.tags);
    tags.sort (true);
    for (const auto& tag : tags)
        tagButtons.add (new juce::TextButton (tag));

    // The search field keeps the focus at a click, so that the arrow keys and typing reach it after one.
    for (auto* button : tagButtons)
    {
        button->setClickingTogglesState (true);
        button->setDescription ("Shows only the presets tagged " + button->getButtonText());
    }
    favouritesOnlyButton.setClickingTogglesState (true);
    favouritesOnlyButton.setDescription ("Shows only the starred presets");
    keepButton.setDescription ("Keeps the preset selected");
    cancelButton.setDescription ("Brings back the sound from before the browser opened");
    keepButton.onClick = [this] { keep(); };
    cancelButton.onClick = [this] { cancel(); };
    auto buttons = juce::Array<juce::Button*> (tagButtons.begin(), tagButtons.size());
    buttons.addArray ({ &favouritesOnlyButton, &keepButton, &cancelButton });
    for (auto* button : buttons)
    {
        button->setMouseClickGrabsKeyboardFocus (false);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Only the filter buttons toggle, so Keep and Cancel hold on to the handlers set above.
        // The toggling state has to be set before this loop.
        if (button->getClickingTogglesState())
            button->onClick = [this] { applyFilter(); };
        addAndMakeVisible (button);
    }

    list.setModel (this);
    list.setWantsKeyboardFocus (false);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, accent.withAlpha (0.35f));
    list.setOutlineThickness (1);
    addAndMakeVisible (list);

    // Comes after the list has its model and loadedEntry is known: it fills the rows and marks the
    // current preset without loading it again.
    applyFilter();
    startTimer (favouritesRereadMs);
}

PresetBrowser::~PresetBrowser()
{
    stopTimer();
    searchBox.removeKeyListener (this);
    // The list points to this object as its model, and the components to lookAndFeel, so both
    // links are cut before the members are destroyed.
    list.setModel (nullptr);
    setLookAndFeel (nullptr);
}

void PresetBrowser::setFont (const juce::Font& windowFont)
{
    font = windowFont;
    lookAndFeel.font = windowFont;
    // The search text takes its font and indents in resized(), so a new font needs a new layout.
    resized();
}

void PresetBrowser::collectEntries()
{
    for (size_t i = 0; i < presets.factoryPresets.size(); ++i)
    {
        const auto& preset = presets.factoryPresets[i];
        // Factory presets go in first and in their own order, so that their index here equals
        // their factory index. entryOfCurrentPreset returns that index unchanged and relies on
        // this.
        entries.push_back ({ preset.name, {}, (int) i, {}, preset.tags, FavouritePresets::factoryKey (preset.name) });
    }
    const auto& folder = presets.userPresetFolder;
    for (const auto& file : presets.findUserPresetsInFolders())
    {
        const auto parent = file.getParentDirectory();
        // The folder stays empty for a file directly in the user folder; one in its subfolder Pads
        // gets "Pads". A factoryIndex of -1 marks a user preset.
        entries.push_back ({ file.getFileNameWithoutExtension(), parent == folder ? juce::String() : parent.getRelativePathFrom (folder),
                             -1, file, {}, FavouritePresets::userKey (file, folder) });
    }
}

// A user preset is known by its name, in the folder it was last loaded from or saved to.
int PresetBrowser::entryOfCurrentPreset() const
{
    const auto current = presets.current();
    if (current.index >= 0)
        return current.index;
    const auto file = presets.presetFolder.getChildFile (current.name + presets.presetExtension);
    const auto found = std::find_if (entries.begin(), entries.end(), [&file] (const Entry& e) { return e.factoryIndex < 0 && e.file == file; });
    // -1 means that no entry matches. applyFilter then finds no row for it and leaves the list
    // without a selection.
    return found != entries.end() ? (int) std::distance (entries.begin(), found) : -1;
}

bool PresetBrowser::passesFilter (const Entry& entry) const
{
    if (! presetSearch::matches (entry.name, searchBox.getText()))
        return false;
    // Each tag switched on must be present, so two tags narrow the list further than one. User
    // presets carry no tags here and vanish as soon as one is on.
    for (const auto* button : tagButtons)
        if (button->getToggleState() && ! entry.tags.contains (button->getButtonText()))
            return false;
    return ! favouritesOnlyButton.getToggleState() || favourites.contains (entry.favouriteKey);
}

// The row selected is always the preset heard, where it shows.
void PresetBrowser::applyFilter()
{
    shown.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (passesFilter (entries[i]))
            shown.push_back ((int) i);
    {
        // The list's old row number may now stand for another preset, so clearing it must not load
        // anything.
        const juce::ScopedValueSetter<bool> quietly (selectingQuietly, true);
        list.updateContent();
        list.deselectAllRows();
    }
    // With shown holding 2, 5 and 9 and loadedEntry 5, row 1 is selected. A filter that hides the
    // loaded preset leaves loadedEntry alone, so its row is selected again once it passes.
    const auto row = std::find (shown.begin(), shown.end(), loadedEntry);
    if (row != shown.end())
        selectQuietly ((int) std::distance (shown.begin(), row));
    list.repaint();
}

void PresetBrowser::selectQuietly (int row)
{
    // selectRow calls selectedRowsChanged before it returns, so the flag has to be set around the
    // call.
    const juce::ScopedValueSetter<bool> quietly (selectingQuietly, true);
    list.selectRow (row);
}

// From no selection, down starts at the top and up at the bottom.
void PresetBrowser::moveSelection (int rows)
{
    const int count = (int) shown.size();
    if (count == 0)
        return;
    const int current = list.getSelectedRow();
    // Moves stop at the ends instead of wrapping: in ten rows, five down from row 8 gives row 9.
    const int target = current < 0 ? (rows > 0 ? 0 : count - 1) : juce::jlimit (0, count - 1, current + rows);
    // This selection is not quiet, so it loads the preset. At either end the target equals the
    // current row and nothing is loaded again.
    if (target != current)
        list.selectRow (target);
}

void PresetBrowser::audition (int entryIndex)
{
    const auto& entry = entries[(size_t) entryIndex];
    if (entry.factoryIndex >= 0)
        presets.loadFactoryPreset (entry.factoryIndex);
    else if (! entry.file.existsAsFile() || ! presets.loadUserPreset (entry.file))
        return;
    // Reached only after a load: a user file that has gone or fails to load returns above, and
    // both members go on describing the last preset loaded.
    changedSound = true;
    loadedEntry = entryIndex;
    if (onPresetLoaded)
        onPresetLoaded();
}

void PresetBrowser::keep()
{
    // The selected preset was loaded when it was selected, so there is nothing left to apply.
    close();
}

void PresetBrowser::cancel()
{
    // Without this, a cancel after the browser has closed would undo the sound just kept.
    if (closed)
        return;
    // If nothing was tried, the sound is left untouched and onPresetLoaded is not called.
    if (changedSound)
    {
        presets.restoreSound (soundBefore);
        if (onPresetLoaded)
            onPresetLoaded();
    }
    close();
}

void PresetBrowser::close()
{
    if (closed)
        return;
    // Set before the calls below, so that a keep or cancel arriving during them does nothing and
    // onClose runs only once.
    closed = true;
    stopTimer();
    setVisible (false);
    if (onClose)
        onClose();
}

bool PresetBrowser::handleKey (const juce::KeyPress& key)
{
    // A page is one row less than fits, so that a row stays in sight as a bearing: 12 on screen
    // move by 11. It is at least 1, or the page keys would do nothing in a very low list.
    const int page = juce::jmax (1, list.getNumRowsOnScreen() - 1);
    if (key.isKeyCode (juce::KeyPress::upKey))
        moveSelection (-1);
    else if (key.isKeyCode (juce::KeyPress::downKey))
        moveSelection (1);
    else if (key.isKeyCode (juce::KeyPress::pageUpKey))
        moveSelection (-page);
    else if (key.isKeyCode (juce::KeyPress::pageDownKey))
        moveSelection (page);
    else if (key.isKeyCode (juce::KeyPress::returnKey))
        keep();
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        cancel();
    else if (key == starKey)
        toggleFavourite (list.getSelectedRow());
    else
        return false;
    // True stops the key here; the false above lets letters and caret keys such as Left and Right
    // go on to the search field.
    return true;
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // Takes the keys that a focused child leaves unused, which JUCE passes up to its parent.
    return handleKey (key);
}

// The search field's keys come here before the field takes them: it would
// move its caret with the arrows.
bool PresetBrowser::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return handleKey (key);
}

void PresetBrowser::parentHierarchyChanged()
{
    // Only a component on screen can take the focus, so the constructor cannot ask for it. The
    // closed check keeps a browser being removed from taking it back.
    if (isShowing() && ! closed)
        searchBox.grabKeyboardFocus();
}

void PresetBrowser::timerCallback()
{
    if (favourites.reload())
    {
        // Changed stars alter which rows show only while the favourites filter is on; otherwise
        // redrawing them is enough.
        if (favouritesOnlyButton.getToggleState())
            applyFilter();
        else
            list.repaint();
    }

    // What a host restored is the sound to come back to.
    const auto restores = presets.processor.stateRestoreCount.load();
    // Comparing counts notices a restore made between two ticks, and one new capture covers
    // several of them.
    if (restores != stateRestoresSeen)
    {
        stateRestoresSeen = restores;
        soundBefore = presets.captureSound();
        // Cancelling now leaves the restored sound alone until another preset is tried.
        changedSound = false;
        loadedEntry = entryOfCurrentPreset();
        applyFilter();
    }
}

juce::Rectangle<int> PresetBrowser::getPanelBounds() const
{
    // A 1920 x 1080 window gives a panel of 1229 x 950. paint and resized both take it from here,
    // so the frame and the controls stay aligned.
    const int width = juce::roundToInt ((float) getWidth() * 0.64f), height = juce::roundToInt ((float) getHeight() * 0.88f);
    return getLocalBounds().withSizeKeepingCentre (width, height);
}

int PresetBrowser::rowHeight() const
{
    // A height of 1080 gives 43 pixels; below 400 the minimum of 16 takes over to keep the text
    // legible.
    return juce::jmax (16, juce::roundToInt ((float) getHeight() * 0.04f));
}

void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb8000000));
    const auto panel = getPanelBounds().toFloat();
    g.setColour (juce::Colour (PresetBrowserLookAndFeel::panelColour));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (PresetBrowserLookAndFeel::accentColour).withAlpha (0.5f));
    g.drawRoundedRectangle (panel, 10.0f, 1.5f);

    g.setColour (juce::Colour (PresetBrowserLookAndFeel::dimTextColour));
    g.setFont (font.withHeight ((float) rowHeight() * 0.48f));
    // helpArea is what resized left beside the buttons. The text may be squeezed to 80 percent of
    // its width before it is cut short.
    g.drawFittedText (keysHelp, helpArea, juce::Justification::centredLeft, 1, 0.8f);
}

void PresetBrowser::resized()
{
    const int row = rowHeight(), gap = row / 3;
    auto area = getPanelBounds().reduced (row / 2);

    searchBox.setBounds (area.removeFromTop (row + gap));
    searchBox.applyFontToAllText (font.withHeight ((float) row * 0.6f));
    // Centres the text vertically: a row of 43 makes the box 57 high and the text 26, which leaves
    // 15 above it.
    searchBox.setIndents (row / 3, juce::jmax (0, (searchBox.getHeight() - juce::roundToInt ((float) row * 0.6f)) / 2));
    area.removeFromTop (gap);

    auto tagRow = area.removeFromTop (row);
    // The extra share is for the favourites button, which also takes the pixels lost in rounding:
    // 1000 pixels and six tags give 142 each and 148 for it. It also avoids a division by zero
    // without tags.
    const int width = tagRow.getWidth() / (tagButtons.size() + 1);
    for (auto* button : tagButtons)
        button->setBounds (tagRow.removeFromLeft (width).reduced (2, 0));
    favouritesOnlyButton.setBounds (tagRow.reduced (2, 0));
    area.removeFromTop (gap);

    // The buttons' row is taken off first, so that the list gets all the height left over.
    auto bottom = area.removeFromBottom (row);
    area.removeFromBottom (gap);
    keepButton.setBounds (bottom.removeFromRight (row * 4));
    bottom.removeFromRight (gap);
    cancelButton.setBounds (bottom.removeFromRight (row * 4));
    helpArea = bottom.withTrimmedRight (gap);

    list.setRowHeight (row);
    list.setBounds (area);
}

int PresetBrowser::getNumRows()
{
    return (int) shown.size();
}

void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    // A row outside shown has no entry to read.
    if (row < 0 || row >= (int) shown.size())
        return;
    const auto& entry = entries[(size_t) shown[(size_t) row]];
    const juce::Colour dim (PresetBrowserLookAndFeel::dimTextColour);
    juce::Rectangle<int> area (width, height);
    if (isSelected)
    {
        g.setColour (juce::Colour (PresetBrowserLookAndFeel::accentColour).withAlpha (0.45f));
        g.fillRect (area);
    }

    // The star gets a square as wide as the row is high, the same width the click handlers test
    // against.
    const auto starArea = area.removeFromLeft (height).toFloat().reduced ((float) height * 0.22f);
    juce::Path star;
    star.addStar (starArea.getCentre(), 5, starArea.getWidth() * 0.21f, starArea.getWidth() * 0.5f);
    if (favourites.contains (entry.favouriteKey))
    {
        g.setColour (juce::Colour (starColour));
        g.fillPath (star);
    }
    else
    {
        g.setColour (dim.withAlpha (0.7f));
        g.strokePath (star, juce::PathStrokeType (1.0f));
    }

    const auto note = entry.factoryIndex >= 0 ? entry.tags.joinIntoString (", ") : juce::String ("User");
    g.setColour (dim);
    g.setFont (font.withHeight ((float) height * 0.48f));
    // The note takes two fifths of the row before the name is laid out, so a long name is
    // shortened instead of running into it.
    g.drawText (note, area.removeFromRight (width * 2 / 5).reduced (height / 4, 0), juce::Justification::centredRight, true);

    const auto nameFont = font.withHeight ((float) height * 0.6f);
    g.setFont (nameFont);
    if (entry.folder.isNotEmpty())
    {
        const auto prefix = entry.folder.replace ("/", " / ") + " / ";
        // The folder gets at most half of the space left, so a deep path cannot crowd out the
        // name. The extra pixel makes up for rounding, which could otherwise cut the text short.
        g.drawText (prefix, area.removeFromLeft (juce::jmin (area.getWidth() / 2, juce::roundToInt (nameFont.getStringWidthFloat (prefix)) + 1)),
                    juce::Justification::centredLeft, true);
    }
    g.setColour (juce::Colours::white);
    g.drawText (entry.name, area, juce::Justification::centredLeft, true);
}

void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    // The list also selects the row clicked, so starring a preset with the mouse loads it too if
    // it was not selected.
    if (event.x < list.getRowHeight())
        toggleFavourite (row);
}

void PresetBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    // The first click has already loaded the preset. Two quick clicks on a star toggle it twice
    // and leave the browser open.
    if (row >= 0 && event.x >= list.getRowHeight())
        keep();
}

void PresetBrowser::selectedRowsChanged (int lastRowSelected)
{
    // lastRowSelected is -1 once nothing is selected, which must not reach the lookup in shown.
    if (! selectingQuietly && lastRowSelected >= 0 && lastRowSelected < (int) shown.size())
        audition (shown[(size_t) lastRowSelected]);
}

juce::Button* PresetBrowser::getTagButton (const juce::String& tag) const
{
    for (auto* button : tagButtons)
        if (button->getButtonText() == tag)
            return button;
    return nullptr;
}

juce::StringArray PresetBrowser::getShownNames() const
{
    juce::StringArray names;
    for (const int index : shown)
        names.add (entries[(size_t) index].name);
    return names;
}

juce::String PresetBrowser::getFolderOfRow (int row) const
{
    // Empty for a row out of range as well as for a preset that lies in no subfolder.
    return row >= 0 && row < (int) shown.size() ? entries[(size_t) shown[(size_t) row]].folder : juce::String();
}

bool PresetBrowser::isFavourite (int row) const
{
    return row >= 0 && row < (int) shown.size() && favourites.contains (entries[(size_t) shown[(size_t) row]].favouriteKey);
}

void PresetBrowser::toggleFavourite (int row)
{
    // The star key passes -1 when no row is selected, which ends here.
    if (row < 0 || row >= (int) shown.size())
        return;
    const auto& key = entries[(size_t) shown[(size_t) row]].favouriteKey;
    favourites.set (key, ! favourites.contains (key));
    // With the filter on, a preset losing its star has to leave the list, so the rows are rebuilt;
    // otherwise only its star changes.
    if (favouritesOnlyButton.getToggleState())
        applyFilter();
    else
        list.repaintRow (row);
}
