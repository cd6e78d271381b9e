#pragma once

#include "PresetBrowserLookAndFeel.h"
#include "presets/FavouritePresets.h"
#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A layer over the window listing the factory presets and the user's, with
// their folders, narrowed by the words typed, by tags and by stars. A preset
// selected with the arrow keys or the mouse is loaded to be heard; Enter (or
// Keep) keeps it, Escape (or Cancel) brings back the sound from before the
// browser opened, and the star key stars it. The search field takes the focus
// as the browser opens and keeps it while the list and buttons are clicked; Tab
// reaches the buttons, where the same keys work but Enter presses the button.
class PresetBrowser : public juce::Component,
                      private juce::ListBoxModel,
                      private juce::KeyListener,
                      private juce::Timer
{
public:
    explicit PresetBrowser (PresetManager& presetsToShow);
    ~PresetBrowser() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    // Takes the focus to the search field when it shows.
    void parentHierarchyChanged() override;

    // Both hide the browser, then tell onClose.
    void keep();
    void cancel();

    void setFont (const juce::Font& windowFont);

    // The key that stars the selected preset, and what the browser's keys do, as
    // its help line shows and screen readers read.
    static const juce::KeyPress starKey;
    static const juce::String keysHelp;

    std::function<void()> onPresetLoaded;   // the bar shows the preset heard
    std::function<void()> onClose;

    // Read by tests.
    juce::TextEditor& getSearchBox() { return searchBox; }
    juce::ListBox& getList() { return list; }
    juce::Button* getTagButton (const juce::String& tag) const;
    juce::Button& getFavouritesButton() { return favouritesOnlyButton; }
    juce::StringArray getShownNames() const;
    juce::String getFolderOfRow (int row) const;
    bool isFavourite (int row) const;
    void toggleFavourite (int row);

private:
    struct Entry
    {
        juce::String name;
        juce::String folder;       // a user preset's, inside the user's preset folder; "" there and for factory presets
        int factoryIndex = -1;
        juce::File file;           // a user preset's
        juce::StringArray tags;
        juce::String favouriteKey;
    };

    void collectEntries();
    int entryOfCurrentPreset() const;
    // Rebuilds the rows, keeping the selected preset selected where it still shows.
    void applyFilter();
    bool passesFilter (const Entry& entry) const;
    void selectQuietly (int row);
    void moveSelection (int rows);
    void audition (int entryIndex);
    void close();
    bool handleKey (const juce::KeyPress& key);
    juce::Rectangle<int> getPanelBounds() const;
    int rowHeight() const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    // Stars another instance set, and a state a host restored meanwhile.
    void timerCallback() override;

    PresetManager& presets;
    FavouritePresets favourites;
    juce::ValueTree soundBefore;
    unsigned int stateRestoresSeen;
    bool changedSound = false;   // by a preset tried here
    bool closed = false;
    int loadedEntry = -1;
    bool selectingQuietly = false;

    std::vector<Entry> entries;
    std::vector<int> shown;   // entries' indices, one per row
    PresetBrowserLookAndFeel lookAndFeel;   // outlives the controls it draws
    juce::Font font { 16.0f };
    juce::TextEditor searchBox;
    juce::OwnedArray<juce::TextButton> tagButtons;
    juce::TextButton favouritesOnlyButton { "Favourites" };
    juce::ListBox list;
    juce::TextButton keepButton { "Keep" }, cancelButton { "Cancel" };
    juce::Rectangle<int> helpArea;   // left of the buttons Keep and Cancel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
