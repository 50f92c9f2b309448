/*
 * Runs the desktop actions behind torvo::SystemActions, first through a recording object that
 * takes over get() while it lives, then through JuceSystemActions itself. Dialogs come back as
 * handles, and the tests hold both implementations to one rule: dropping the handle closes the
 * dialog, and its callback does not run afterwards. The tests on the real object also move a file
 * to the bin under a temporary HOME and try addresses that openUrl must refuse.
 */
#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

TEST (SystemActions, TheRecordingStandInTakesThePlaceOfTheRealOne)
{
    // Taken before the fake exists, so that the last check can compare addresses and show that
    // get() returns this same object again once the fake's scope ends.
    auto& real = torvo::SystemActions::get();
    EXPECT_NE (dynamic_cast<torvo::JuceSystemActions*> (&real), nullptr);
    {
        guitest::RecordingSystemActions fake;
        auto& actions = torvo::SystemActions::get();
        EXPECT_EQ (&actions, &fake);

        actions.openUrl (juce::URL ("https://example.org/news"));
        actions.revealToUser (juce::File ("/tmp/presets"));
        // Held until near the end of the scope, so this box counts as one open dialog in the
        // totals below.
        auto box = actions.openMessageBox ("Preset", "Could not save");

        juce::File chosen;
        bool chooserAnswered = false;
        auto chooser = actions.openFileChooser ({ "Save preset", juce::File ("/tmp/a.hvp"), "*.hvp",
                                                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles },
                                                [&] (const juce::File& f) { chosen = f; chooserAnswered = true; });
        // Opening must return before any answer is given; the callback waits for answerChooser.
        EXPECT_FALSE (chooserAnswered);
        EXPECT_TRUE (fake.answerChooser (juce::File ("/tmp/b.hvp")));
        EXPECT_TRUE (chooserAnswered);
        EXPECT_EQ (chosen, juce::File ("/tmp/b.hvp"));
        // A request takes one answer. The handle is still held, though, so the answered chooser
        // goes on counting as open: message box plus chooser makes 2.
        EXPECT_FALSE (fake.answerChooser ({}));
        EXPECT_EQ (fake.lastChooserRequest.filePatterns, "*.hvp");
        EXPECT_EQ (fake.numOpenDialogs(), 2);

        // A dialog whose handle goes is closed: its answer never comes.
        chooser = actions.openFileChooser ({}, [&] (const juce::File&) { chooserAnswered = false; });
        EXPECT_EQ (fake.numOpenDialogs(), 2) << "the answered chooser closed as the new one replaced it";
        chooser.reset();
        // The callback would have set the flag to false, so a flag that is still true shows it did
        // not run.
        EXPECT_FALSE (fake.answerChooser ({}));
        EXPECT_TRUE (chooserAnswered);

        int okResult = -1;
        auto question = actions.openOkCancelBox ("Delete", "Delete preset Bright?", [&] (int r) { okResult = r; });
        EXPECT_TRUE (fake.answerOkCancel (0));
        EXPECT_EQ (okResult, 0);
        // The assignment drops the first question's handle after the second box has opened.
        // okResult keeps the 0 from the first answer, which a late answer of 1 would overwrite.
        question = actions.openOkCancelBox ("Delete", "Delete preset Bright?", [&] (int r) { okResult = r; });
        question.reset();
        EXPECT_FALSE (fake.answerOkCancel (1));
        EXPECT_EQ (okResult, 0);
        // The chooser and question handles are already empty, so this closes the last open dialog.
        box.reset();
        EXPECT_EQ (fake.numOpenDialogs(), 0);

        const auto scratch = juce::File::createTempFile ("trash-me");
        scratch.replaceWithText ("x");
        // Even the recording object makes the file disappear, so callers that look at the disk
        // afterwards see a finished delete.
        EXPECT_TRUE (actions.moveToTrash (scratch));
        EXPECT_FALSE (scratch.exists());

        // Openings are listed in call order. Answers and closed handles add no entry, which is why
        // two choosers and two questions give two entries each.
        const juce::StringArray kinds { "openUrl", "revealToUser", "messageBox", "chooseFile", "chooseFile",
                                        "okCancelBox", "okCancelBox", "moveToTrash" };
        // Stops the test on a wrong count, because the loop below indexes calls by the length of
        // kinds.
        ASSERT_EQ (fake.calls.size(), (size_t) kinds.size());
        for (int i = 0; i < kinds.size(); ++i)
            EXPECT_EQ (fake.calls[(size_t) i].kind, kinds[i]);
        EXPECT_EQ (fake.callsOf ("openUrl").front().text, "https://example.org/news");
        EXPECT_EQ (fake.callsOf ("messageBox").front().detail, "Could not save");
    }
    EXPECT_EQ (&torvo::SystemActions::get(), &real);
}

#if JUCE_LINUX
// A home folder without a trash folder yet, as a fresh account has.
TEST (SystemActions, MovingToTheBinWorksBeforeTheBinFolderExists)
{
    juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    // Copied into a String, since setenv may invalidate the pointer that getenv returned.
    const juce::String oldHome (std::getenv ("HOME"));
    // Comes after the ASSERT above, whose early return would otherwise skip the restore and leave
    // later tests with a temporary HOME.
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    const auto preset = home.getFile().getChildFile ("Bass.hvp");
    preset.replaceWithText ("x");
    torvo::JuceSystemActions real;
    const bool moved = real.moveToTrash (preset);
    const auto binned = home.getFile().getChildFile (".local/share/Trash/files/Bass.hvp");
    setenv ("HOME", oldHome.toRawUTF8(), 1);

    EXPECT_TRUE (moved);
    EXPECT_FALSE (preset.exists()) << "a confirmed delete kept the file";
    EXPECT_TRUE (binned.existsAsFile()) << "the file is in the bin, not lost";
    // TemporaryFile deletes its target with a plain delete, which fails on a folder that still has
    // contents, so the tree is cleared here first.
    home.getFile().deleteRecursively();
}
#endif

TEST (SystemActions, OnlyWebLinksReachTheBrowser)
{
    // Refused before anything is launched, so these are safe to run for real.
    torvo::JuceSystemActions real;
    // Four schemes other than http and https, and one plain path with no scheme at all.
    for (const auto* address : { "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "/usr/bin/xterm",
                                 "smb://host/share" })
        EXPECT_FALSE (real.openUrl (juce::URL (address))) << address;
}

// Each real dialog is on screen and modal while its handle is held, and gone the moment the
// handle goes, with no result delivered afterwards.
TEST (SystemActions, RealDialogsCloseWithTheirHandlesAndNeverAnswerAfterwards)
{
    GUITEST_REQUIRE_DISPLAY();
    torvo::JuceSystemActions real;
    const auto folder = juce::File::createTempFile ("chooser");
    folder.createDirectory();
    // Shared by the chooser and the OK/Cancel box; the message box takes no callback.
    int results = 0;

    using Open = std::function<std::unique_ptr<torvo::SystemActions::Dialog>()>;
    // The cases hold functions rather than dialogs, so each dialog opens in its own pass and the
    // modal count can be exactly 1.
    const std::pair<const char*, Open> cases[] = {
        { "chooser", [&] {
              return real.openFileChooser ({ "Save preset", folder.getChildFile ("New.hvp"), "*.hvp",
                                             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles },
                                           [&] (const juce::File&) { ++results; });
          } },
        { "message box", [&] { return real.openMessageBox ("Preset Not Saved", "The folder is read-only."); } },
        { "OK/Cancel box", [&] { return real.openOkCancelBox ("Delete Preset", "Delete Bright?", [&] (int) { ++results; }); } },
    };

    auto& desktop = juce::Desktop::getInstance();
    auto& modals = *juce::ModalComponentManager::getInstance();
    for (const auto& [name, open] : cases)
    {
        SCOPED_TRACE (name);
        // Compared with a count from just before opening, because the desktop may already hold
        // other windows.
        const int before = desktop.getNumComponents();
        auto dialog = open();
        EXPECT_TRUE (guitest::pumpUntil ([&] { return desktop.getNumComponents() > before; }));
        EXPECT_EQ (modals.getNumModalComponents(), 1);

        dialog.reset();
        // Checked before any messages are pumped, so a close that was merely posted would fail
        // here.
        EXPECT_EQ (modals.getNumModalComponents(), 0) << "closed at once, not on a later message";
        EXPECT_EQ (desktop.getNumComponents(), before);
        // Gives an answer that was queued before the close time to arrive.
        guitest::pumpMessages (50);
        EXPECT_EQ (results, 0) << "a closed dialog answered";
    }
    folder.deleteRecursively();
}
