/*
 * Checks how preset files on disk become numbered menu entries, and how the box keeps its current
 * id, path and shown text in step with that numbering. The fixture starts from an empty presets
 * folder; a test creates files there and then drives a PresetTree directly or a ComboboxSubmenu
 * that reads the same folder. Ids start at 1 and follow the order of the menu, so a file added or
 * deleted between two scans shifts the ids behind it, and several tests depend on when the rescan
 * happens. Menus are compared as one-line outlines, and change messages are counted once they are
 * delivered.
 */
#include <gtest/gtest.h>

#include "RecordingSystemActions.h"
#include "files/GlobalSettings.h"
#include "toolkit/widgets/ComboboxSubmenu.h"

#include <unistd.h>

// The preset browser on the presets folder of the test program's own scratch data folder, which
// each test fills with the tree it needs.
namespace
{
using torvo::ComboboxSubmenu;
using torvo::PresetTree;

juce::File presetsFolder()
{
    return torvo::GlobalSettings().getPresetsFolder();
}

class PresetFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = presetsFolder();
        // Files left by an interrupted run would take ids and shift the numbers the tests spell
        // out.
        root.deleteRecursively();
        root.createDirectory();
    }
    void TearDown() override { root.deleteRecursively(); }

    juce::File add (const juce::String& relativePath)
    {
        auto file = root.getChildFile (relativePath);
        // Lets a nested path such as Vocals/Deep/y.hvp be written without creating its folders
        // first.
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<Klangmor_SETTINGS/>");
        return file;
    }
    juce::File folder (const juce::String& relativePath)
    {
        auto f = root.getChildFile (relativePath);
        f.createDirectory();
        return f;
    }
    juce::String path (const juce::String& relativePath) const { return root.getChildFile (relativePath).getFullPathName(); }

    juce::File root;
};

// A readable outline of a menu: "name#id" for items, "name[...]" for sub-menus, "-" for separators.
juce::String outline (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    // The iterator stays on one level by default; the recursion below descends into sub-menus, so
    // a nested item is listed once, inside its folder's brackets.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // An empty folder still has a sub-menu object and so prints as "Empty[]", which tells it
        // apart from an item.
        if (item.isSeparator)
            parts.add ("-");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + outline (*item.subMenu) + "]");
        else
            parts.add (item.text + "#" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }
    return parts.joinIntoString (" ");
}

// Counts deliveries, not sends: a broadcaster merges the changes sent before its message is
// dispatched.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

TEST (PresetTreeTest, DisplayNameTakesTheFileNameWithoutItsLastExtension)
{
    const juce::String sep = juce::File::getSeparatorString();
    // Only a dot inside the file name itself counts: the one in the folder "p.d" is ignored, and a
    // name that is nothing but ".hvp" is kept whole.
    const struct { juce::String path, name; } cases[] = {
        { sep + "p" + sep + "Bass" + sep + "Deep.One.hvp", "Deep.One" },
        { sep + "p" + sep + "Plain.hvp", "Plain" },
        { sep + "p.d" + sep + "noext", "noext" },
        { sep + "p" + sep + ".hvp", ".hvp" },
        { "Init", "Init" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetTree::displayName (c.path), c.name) << c.path;
}

TEST_F (PresetFolder, RootFilesAreListedInNaturalOrderIgnoringCase)
{
    // Plain text order would put b10 before b2. The .txt file must take no id, so three presets
    // leave 4 as the next one.
    for (auto name : { "b10.hvp", "A1.hvp", "b2.hvp", "notes.txt" })
        add (name);

    PresetTree tree;
    tree.scan (root);
    EXPECT_EQ (tree.getNextId(), 4);
    EXPECT_EQ (tree.getPath (1), path ("A1.hvp"));
    EXPECT_EQ (tree.getPath (2), path ("b2.hvp"));
    EXPECT_EQ (tree.getPath (3), path ("b10.hvp"));
    // An id past the last gives an empty path, and an unknown path gives id 0, even when its file
    // name matches a preset.
    EXPECT_EQ (tree.getPath (4), "");
    EXPECT_EQ (tree.findId (path ("b10.hvp")), 3);
    EXPECT_EQ (tree.findId ("/elsewhere/b10.hvp"), 0);
}

TEST_F (PresetFolder, IdsAreGivenDepthFirstAndEveryFolderIsASubMenu)
{
    // Folders come before the files beside them at each level: y in Vocals/Deep gets 2 before x
    // gets 3, and Init in the root comes last with 4. The empty folder uses up no id.
    add ("Vocals/x.hvp");
    add ("Vocals/Deep/y.hvp");
    add ("Bass/Deep.One.hvp");
    add ("Init.hvp");
    folder ("Empty");

    ComboboxSubmenu box;
    box.rebuildMenu (false);
    EXPECT_EQ (outline (box.createMenu()),
               "Bass[Deep.One#1] Empty[] Vocals[Deep[y#2] x#3] Init#4 - Open presets folder#99999");
    EXPECT_EQ (box.getNextId(), 5);
    EXPECT_EQ (box.getTree().getPath (2), path ("Vocals" + juce::File::getSeparatorString() + "Deep"
                                                + juce::File::getSeparatorString() + "y.hvp"));
}

TEST_F (PresetFolder, InitNamesTheInitPresetItself)
{
    add ("Vocals/x.hvp");
    add ("Init.hvp");

    ComboboxSubmenu box;
    // The bare name stands for Init.hvp in the root, which has id 2 because the preset inside
    // Vocals is numbered first.
    box.setCurrentFile ("Init", false, false);
    EXPECT_EQ (box.getShownText(), "Init");
    EXPECT_EQ (box.getCurrentId(), 2);
    EXPECT_EQ (box.getCurrentFile(), path ("Init.hvp"));
    EXPECT_EQ (outline (box.createMenu()), "Vocals[x#1] Init#2* - Open presets folder#99999");

    // Without an Init preset nothing is current.
    root.getChildFile ("Init.hvp").deleteFile();
    box.setCurrentFile ("Init", false, true);
    EXPECT_EQ (box.getCurrentId(), 0);
    EXPECT_EQ (box.getCurrentFile(), "");
}

TEST_F (PresetFolder, TheFirstFileMadeCurrentIsFoundBeforeAnyScan)
{
    add ("a.hvp");
    add ("b.hvp");

    ComboboxSubmenu box;
    // Nothing has built the menu yet, so this call has to number the files itself to arrive at 2.
    box.setCurrentFile (path ("b.hvp"), false, false);
    EXPECT_EQ (box.getShownText(), "b");
    EXPECT_EQ (box.getCurrentId(), 2);
}

TEST_F (PresetFolder, SteppingWrapsBothWaysAndSendsAChange)
{
    for (auto name : { "a.hvp", "b.hvp", "c.hvp" })
        add (name);

    ComboboxSubmenu box;
    Counter counter;
    box.addChangeListener (&counter);
    box.setCurrentFile (path ("c.hvp"), false, true);

    // c has id 3 and the next free id is 4, so the step goes past the end and wraps to 1.
    box.selectNext();
    EXPECT_EQ (box.getCurrentId(), 1);
    EXPECT_EQ (box.getCurrentFile(), path ("a.hvp"));
    EXPECT_EQ (box.getShownText(), "a");

    // The header's previous step from the first preset goes to the last.
    const auto previous = box.getCurrentId() - 1 < 1 ? box.getNextId() - 1 : box.getCurrentId() - 1;
    // From id 1 the step back would be 0, so the expression above picks 4 - 1 = 3, which is c.
    box.selectItem (previous);
    EXPECT_EQ (box.getCurrentFile(), path ("c.hvp"));
    EXPECT_EQ (outline (box.createMenu()), "a#1 b#2 c#3* - Open presets folder#99999");

    box.dispatchPendingMessages();
    EXPECT_EQ (counter.changes, 1); // change messages are coalesced until delivered
    box.selectNext();
    box.dispatchPendingMessages();
    EXPECT_EQ (counter.changes, 2);
    // The counter is declared after the box and destroyed before it, so it must be unregistered
    // while both exist.
    box.removeChangeListener (&counter);
}

// Presets deleted in the presets folder after the last scan: their old ids now name the next
// preset on the list, which must not be loaded under the vanished one's name.
TEST_F (PresetFolder, AChosenPresetThatVanishedSinceTheScanLoadsNoOtherPreset)
{
    for (auto name : { "a.hvp", "b.hvp", "c.hvp", "d.hvp" })
        add (name);

    ComboboxSubmenu box;
    box.setCurrentFile (path ("a.hvp"), false, true);

    root.getChildFile ("b.hvp").deleteFile();
    // The last scan gave a=1, b=2, c=3, d=4. With b gone a fresh scan makes 2 mean c, so the path
    // behind the old id has to be compared, not just the number.
    box.selectNext();
    EXPECT_EQ (box.getShownText(), "b");
    EXPECT_EQ (box.getCurrentFile(), "") << "stepping onto a vanished preset loaded another one";
    EXPECT_EQ (box.getCurrentId(), 0);

    box.selectNext();
    EXPECT_EQ (box.getCurrentFile(), path ("a.hvp")) << "the next step starts over from the fresh list";

    root.getChildFile ("c.hvp").deleteFile();
    // The list is now a=1, c=2, d=3 as last scanned; with c deleted, 2 would mean d.
    box.selectItem (2); // c as the menu built before the deletion numbered it
    EXPECT_EQ (box.getShownText(), "c");
    EXPECT_EQ (box.getCurrentFile(), "") << "choosing a vanished preset in the menu loaded another one";

    box.selectItem (2);
    EXPECT_EQ (box.getCurrentFile(), path ("d.hvp")) << "a preset that is still there is found at its new id";
    EXPECT_EQ (outline (box.createMenu()), "a#1 d#2* - Open presets folder#99999");
}

TEST_F (PresetFolder, APathOutsideTheTreeIsShownButNotCurrent)
{
    add ("a.hvp");
    const auto outside = juce::File::createTempFile (".hvp");
    outside.replaceWithText ("x");

    ComboboxSubmenu box;
    box.setCurrentFile (path ("a.hvp"), false, true);
    // The text follows the outside file while the id drops to 0, so the box does not claim that a
    // listed preset is loaded.
    box.setCurrentFile (outside.getFullPathName(), false, false);
    EXPECT_EQ (box.getShownText(), outside.getFileNameWithoutExtension());
    EXPECT_EQ (box.getCurrentId(), 0);
    EXPECT_EQ (box.getCurrentFile(), "");

    // A missing file or a folder leaves the current preset alone.
    box.setCurrentFile (path ("a.hvp"), false, false);
    box.setCurrentFile (path ("gone.hvp"), false, false);
    box.setCurrentFile (root.getFullPathName(), false, false);
    EXPECT_EQ (box.getCurrentId(), 1);

    // With true as the second argument the string is only shown; the current id stays on a.
    box.setCurrentFile ("Snapshot 3", true, false);
    EXPECT_EQ (box.getShownText(), "Snapshot 3");
    EXPECT_EQ (box.getCurrentId(), 1);
    outside.deleteFile();
}

TEST_F (PresetFolder, TheFolderEntryShowsThePresetsFolderAndChangesNothing)
{
    add ("a.hvp");
    guitest::RecordingSystemActions system;
    ComboboxSubmenu box;
    Counter counter;
    box.addChangeListener (&counter);
    box.setCurrentFile (path ("a.hvp"), false, true);

    box.selectItem (ComboboxSubmenu::openFolderId);
    // Stepping from here reaches the id of the folder entry, which must open the folder as a
    // direct choice does and not be looked up as a preset. Together with the selection above this
    // makes the two recorded calls.
    box.setCurrentId (ComboboxSubmenu::openFolderId - 1); // the step after the highest id
    box.selectNext();
    box.dispatchPendingMessages();
    ASSERT_EQ (system.calls.size(), 2u);
    for (const auto& call : system.calls)
    {
        EXPECT_EQ (call.kind, "revealToUser");
        EXPECT_EQ (call.text, root.getFullPathName());
    }
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (box.getShownText(), "a");
    box.removeChangeListener (&counter);
}

TEST_F (PresetFolder, AnEmptyFolderGivesOnlyTheFolderEntry)
{
    ComboboxSubmenu box;
    box.rebuildMenu (false);
    EXPECT_EQ (outline (box.createMenu()), "Open presets folder#99999"); // a menu never starts with a separator
    // With no presets the step still lands on 1, an id that has no path.
    box.selectNext();
    EXPECT_EQ (box.getCurrentId(), 1);
    EXPECT_EQ (box.getCurrentFile(), "");
}

TEST_F (PresetFolder, ADeferredRebuildForgetsTheCurrentPresetUntilItRuns)
{
    add ("a.hvp");
    add ("b.hvp");

    ComboboxSubmenu box;
    Counter counter;
    box.addChangeListener (&counter);
    box.setCurrentFile (path ("a.hvp"), false, true);

    // A deferred rebuild sets the id to -1 at once, so a step taken before it runs goes to 0,
    // which names no preset, and not to a neighbour of a. That step still sends its change.
    box.rebuildMenu (true);
    EXPECT_EQ (box.getCurrentId(), -1);
    add ("c.hvp");
    box.selectNext();
    EXPECT_EQ (box.getCurrentId(), 0);
    EXPECT_EQ (box.getShownText(), "");
    EXPECT_EQ (box.getCurrentFile(), "");
    box.dispatchPendingMessages();
    EXPECT_EQ (counter.changes, 1);

    box.rebuildMenu (true);
    add ("d.hvp");
    // The rebuild needs a running message loop. Because it reads the folder when it runs, d is
    // included although it was added after the request: four presets, next id 5.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1300);
    EXPECT_EQ (box.getNextId(), 5);
    box.removeChangeListener (&counter);
}

TEST_F (PresetFolder, LinkLoopsEndAndLinkedFoldersKeepTheirNames)
{
    add ("Shared/s.hvp");
    add ("Sub/x.hvp");
    // One link leads back to the root and one to its own folder; following either would never end.
    // Neither may add an entry, so only l, s and x are numbered.
    ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(), root.getChildFile ("Sub/up").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (root.getChildFile ("Sub").getFullPathName().toRawUTF8(),
                        root.getChildFile ("Sub/self").getFullPathName().toRawUTF8()), 0);
    const auto outsideTarget = juce::File::createTempFile ("");
    // createTempFile only picks an unused name, so the folder has to be made here.
    outsideTarget.createDirectory();
    outsideTarget.getChildFile ("l.hvp").replaceWithText ("x");
    ASSERT_EQ (symlink (outsideTarget.getFullPathName().toRawUTF8(), root.getChildFile ("Linked").getFullPathName().toRawUTF8()), 0);

    PresetTree tree;
    tree.scan (root);
    EXPECT_EQ (tree.getNextId(), 4);

    ComboboxSubmenu box;
    box.rebuildMenu (false);
    EXPECT_EQ (outline (box.createMenu()), "Linked[l#1] Shared[s#2] Sub[x#3] - Open presets folder#99999");
    // A linked folder's presets carry the paths of the files themselves.
    EXPECT_EQ (box.getTree().getPath (1), outsideTarget.getChildFile ("l.hvp").getFullPathName());
    // The target lies outside the presets folder, so the fixture's clean-up does not reach it.
    outsideTarget.deleteRecursively();
}

} // namespace
