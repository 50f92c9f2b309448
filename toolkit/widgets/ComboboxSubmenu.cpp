/*
 * Turns the scanned presets folder into a popup menu and keeps currentId, the menu id of the
 * current preset, beside the label that names it. A choice runs from mouseDown through selectItem,
 * or straight into selectNext: the old state is remembered, the id becomes a path, the folder is
 * rescanned, the path is looked up again and a change message goes out. The listener answers
 * through settleChoice. Ids hold only until the next scan, so what must outlast one is kept as a
 * path.
 */
#include "toolkit/widgets/ComboboxSubmenu.h"

#include "toolkit/platform/SystemActions.h"

namespace torvo
{
namespace
{
    constexpr int deferredRebuildMs = 1000;
    constexpr int menuItemHeight = 24;
    constexpr int menuColumns = 2;
}

ComboboxSubmenu::ComboboxSubmenu()
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (14.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));
    // Presses on the label fall through to the box, whose mouseDown opens the menu.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    // The order matters: clearing the box's look calls lookAndFeelChanged, which hands the menu a
    // look again, so the menu is cleared last.
    setLookAndFeel (nullptr);
    menu.setLookAndFeel (nullptr);
}

juce::File ComboboxSubmenu::getPresetsFolder()
{
    return settings.getPresetsFolder();
}

void ComboboxSubmenu::rebuildMenu (bool deferred)
{
    if (deferred)
    {
        currentId = -1;
        // Starting a running timer restarts its countdown, so the scan comes one second after the
        // last call of a burst. The scan does not restore currentId, which stays -1 until
        // something sets it.
        startTimer (deferredRebuildMs);
        return;
    }

    tree.scan (getPresetsFolder());
    nextId = tree.getNextId();
    menu = createMenu();
    menuBuilt = true;
}

void ComboboxSubmenu::timerCallback()
{
    stopTimer();
    rebuildMenu (false);
}

// Recurses through the folders, sub-menus above the folder's own presets. The tree's ids serve as
// item ids, so a menu result can go to selectItem unchanged.
void ComboboxSubmenu::addFolderItems (juce::PopupMenu& target, const PresetTree::Folder& folder) const
{
    for (const auto& sub : folder.folders)
    {
        juce::PopupMenu subMenu;
        addFolderItems (subMenu, sub);
        target.addSubMenu (sub.name, subMenu, true);
    }
    for (const auto id : folder.presetIds)
        target.addItem (id, PresetTree::displayName (tree.getPath (id)), true, id == currentId);
}

juce::PopupMenu ComboboxSubmenu::createMenu() const
{
    juce::PopupMenu result;
    result.setLookAndFeel (&getLookAndFeel());
    addFolderItems (result, tree.getRoot());
    result.addSeparator();
    result.addItem (openFolderId, "Open presets folder");
    return result;
}

void ComboboxSubmenu::setCurrentFile (const juce::String& pathOrText, bool showAsIs, bool rebuildFirst)
{
    if (rebuildFirst)
        rebuildMenu (false);

    if (showAsIs)
    {
        label.setText (pathOrText, juce::dontSendNotification);
        return;
    }

    // The tree is needed to know which id the file has; before the first scan every lookup
    // would miss and the current preset would never be ticked or stepped from.
    if (! menuBuilt)
        rebuildMenu (false);

    if (pathOrText == "Init")
    {
        label.setText ("Init", juce::dontSendNotification);
        // The id is 0 when the folder has no such file; the label says Init all the same.
        currentId = tree.findId (getPresetsFolder().getChildFile ("Init.hvp").getFullPathName());
        return;
    }

    // Stored paths may come from a machine with the other separator.
    const auto otherSeparator = juce::File::getSeparatorChar() == '/' ? '\\' : '/';
    // Only where the separator is a backslash are slashes converted. Elsewhere a backslash can be
    // part of a file name, so the path stays as it is.
    const auto path = juce::File::getSeparatorChar() == '\\' ? pathOrText.replaceCharacter (otherSeparator, '\\')
                                                              : pathOrText;
    label.setText (PresetTree::displayName (path), juce::dontSendNotification);

    // A path to no existing file leaves currentId as it was, although the label has changed. An
    // existing file outside the tree gives 0.
    if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        currentId = tree.findId (path);
}

juce::String ComboboxSubmenu::getCurrentFile() const
{
    // Also covers -1 while a deferred scan is pending, 0 for no preset, and an id beyond the end
    // after a scan that found fewer presets.
    return (currentId > 0 && currentId < nextId) ? tree.getPath (currentId) : juce::String();
}

// Example: B has id 2 between A and C and is deleted. The rescan gives C id 2, setCurrentFile
// leaves currentId at 2, getCurrentFile returns C's path, and the mismatch with B resets currentId
// to 0.
void ComboboxSubmenu::makeCurrentAfterRescan (const juce::String& chosen)
{
    setCurrentFile (chosen, false, true);

    // The choice was made on the previous scan. When its file has gone since (deleted or renamed
    // in the presets folder), its id now belongs to the next preset on the list: keeping it would
    // load that preset under the vanished one's name.
    if (chosen.isNotEmpty() && getCurrentFile() != chosen)
        currentId = 0;
}

void ComboboxSubmenu::showPresetsFolder()
{
    SystemActions::get().revealToUser (getPresetsFolder());
}

void ComboboxSubmenu::rememberChoice()
{
    if (choiceAwaitingAnswer)
        return;
    choiceAwaitingAnswer = true;
    textBeforeChoice = label.getText();
    fileBeforeChoice = getCurrentFile();
}

void ComboboxSubmenu::settleChoice (bool loaded)
{
    if (choiceAwaitingAnswer && ! loaded)
    {
        label.setText (textBeforeChoice, juce::dontSendNotification);
        // The rescan made by the choice may have renumbered the old file; if it is gone, findId
        // gives 0.
        currentId = fileBeforeChoice.isEmpty() ? 0 : tree.findId (fileBeforeChoice);
    }
    choiceAwaitingAnswer = false;
}

void ComboboxSubmenu::selectItem (int id)
{
    if (id == openFolderId)
    {
        showPresetsFolder();
        return;
    }

    rememberChoice();
    currentId = id;
    // The argument is evaluated on the old tree, where id is valid, before the rescan inside the
    // call renumbers.
    makeCurrentAfterRescan (getCurrentFile());
    sendChangeMessage();
}

void ComboboxSubmenu::selectNext()
{
    rememberChoice();
    const auto old = currentId;
    currentId = old + 1;
    // With three presets nextId is 4, so a step from 3 goes to 4 and wraps to 1.
    if (currentId >= nextId)
        currentId = 1;

    if (old == openFolderId - 1)
    {
        showPresetsFolder();
        return;
    }

    juce::String path;
    // From -1 there is no preset to step from: the path stays empty and the rescan happens at
    // once.
    if (old < 0)
        currentId = 0;
    else if (currentId < nextId)
        path = tree.getPath (currentId);

    makeCurrentAfterRescan (path);
    sendChangeMessage();
}

void ComboboxSubmenu::setMenuLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    // getLookAndFeel also finds a parent's look, so one already inherited is not set on the box
    // itself.
    if (&getLookAndFeel() != lookAndFeel)
        setLookAndFeel (lookAndFeel);
    menu.setLookAndFeel (lookAndFeel);
}

void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
{
    // Ticks follow the current preset at the moment the menu opens, without another rescan.
    menu = createMenu();

    // The result arrives after this method has returned, when the box may already be deleted; the
    // pointer is null then. A result of 0 means the menu was dismissed.
    juce::Component::SafePointer<ComboboxSubmenu> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withMinimumWidth (getWidth())
                            .withMaximumNumColumns (menuColumns)
                            .withStandardItemHeight (menuItemHeight),
                        [safeThis] (int result)
                        {
                            if (result != 0 && safeThis != nullptr)
                                safeThis->selectItem (result);
                        });
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds (getLocalBounds());
}

} // namespace torvo
