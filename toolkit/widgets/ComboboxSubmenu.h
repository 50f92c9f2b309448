#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/GlobalSettings.h"
#include "toolkit/widgets/PresetTree.h"

// The preset box of the header bar: a label with the current preset's name that opens a menu of
// every preset under the presets folder, one sub-menu per sub-folder, and "Open presets folder".
// Choosing an entry or stepping makes it current and sends a change message; the window listens
// and loads getCurrentFile().
// Threads: message thread only; every rescan reads the presets folder synchronously.
namespace torvo
{

class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        private juce::Timer
{
public:
    ComboboxSubmenu();
    ~ComboboxSubmenu() override;

    // Rescans now, or (deferred) one second from now, coalescing bursts of file changes; until
    // then no preset is current (currentId is -1).
    void rebuildMenu (bool deferred);

    // Makes the preset at this path current, or (showAsIs) only shows the text. "Init" names
    // the Init preset directly in the presets folder.
    void setCurrentFile (const juce::String& pathOrText, bool showAsIs, bool rebuildFirst);
    juce::String getCurrentFile() const;

    // What choosing a menu entry does; the header's previous step calls it too.
    void selectItem (int id);
    // The header's next step: the following preset, wrapping to the first.
    void selectNext();

    // The listener's answer to a choice: kept when its preset loaded. Otherwise the box goes back
    // to what was current before the choice (before the first of several steps that arrived as
    // one change message), as it must not name a preset whose sound is not there.
    void settleChoice (bool loaded);

    void setMenuLookAndFeel (juce::LookAndFeel* lookAndFeel);

    int getCurrentId() const noexcept { return currentId; }
    void setCurrentId (int id) noexcept { currentId = id; }
    int getNextId() const noexcept { return nextId; }

    juce::String getShownText() const { return label.getText(); }
    const PresetTree& getTree() const noexcept { return tree; }

    // The menu as it would open now, with the current preset ticked.
    juce::PopupMenu createMenu() const;

    static constexpr int openFolderId = PresetTree::openFolderId;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void timerCallback() override;
    void addFolderItems (juce::PopupMenu& target, const PresetTree::Folder& folder) const;
    juce::File getPresetsFolder();
    void showPresetsFolder();
    void makeCurrentAfterRescan (const juce::String& chosen);
    void rememberChoice();

    bool menuBuilt = false;
    juce::Label label;
    juce::PopupMenu menu;
    PresetTree tree;
    int nextId = 1;
    int currentId = 0;
    // What was shown and current before a choice still waiting for its answer; kept by path, as
    // a rescan renumbers.
    bool choiceAwaitingAnswer = false;
    juce::String textBeforeChoice, fileBeforeChoice;
    GlobalSettings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};

} // namespace torvo
