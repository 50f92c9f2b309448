#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (SystemActions, TheRecordingStandInTakesThePlaceOfTheRealOne)
{
    auto& real = torvo::SystemActions::get();
    EXPECT_NE (dynamic_cast<torvo::JuceSystemActions*> (&real), nullptr);
    {
        guitest::RecordingSystemActions fake;
        auto& actions = torvo::SystemActions::get();
        EXPECT_EQ (&actions, &fake);

        actions.openUrl (juce::URL ("https://example.org/news"));
        actions.revealToUser (juce::File ("/tmp/presets"));
        actions.showMessageBoxAsync ("Preset", "Could not save");

        juce::File chosen;
        bool chooserAnswered = false;
        actions.chooseFileAsync ({ "Save preset", juce::File ("/tmp/a.hvp"), "*.hvp",
                                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles },
                                 [&] (const juce::File& f) { chosen = f; chooserAnswered = true; });
        EXPECT_FALSE (chooserAnswered);
        EXPECT_TRUE (fake.answerChooser (juce::File ("/tmp/b.hvp")));
        EXPECT_TRUE (chooserAnswered);
        EXPECT_EQ (chosen, juce::File ("/tmp/b.hvp"));
        EXPECT_FALSE (fake.answerChooser ({}));
        EXPECT_EQ (fake.lastChooserRequest.filePatterns, "*.hvp");
        actions.chooseFileAsync ({}, [&] (const juce::File&) { chooserAnswered = false; });
        actions.dismissFileChooser();
        EXPECT_FALSE (fake.answerChooser ({}));
        EXPECT_TRUE (chooserAnswered);

        int okResult = -1;
        actions.showOkCancelBoxAsync ("Delete", "Delete preset Bright?", [&] (int r) { okResult = r; });
        EXPECT_TRUE (fake.answerOkCancel (0));
        EXPECT_EQ (okResult, 0);

        const auto scratch = juce::File::createTempFile ("trash-me");
        scratch.replaceWithText ("x");
        EXPECT_TRUE (actions.moveToTrash (scratch));
        EXPECT_FALSE (scratch.exists());

        const juce::StringArray kinds { "openUrl", "revealToUser", "messageBox", "chooseFile", "chooseFile",
                                        "dismissFileChooser", "okCancelBox", "moveToTrash" };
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
    const juce::String oldHome (std::getenv ("HOME"));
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
    home.getFile().deleteRecursively();
}
#endif

TEST (SystemActions, OnlyWebLinksReachTheBrowser)
{
    // Refused before anything is launched, so these are safe to run for real.
    torvo::JuceSystemActions real;
    for (const auto* address : { "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "/usr/bin/xterm",
                                 "smb://host/share" })
        EXPECT_FALSE (real.openUrl (juce::URL (address))) << address;
}

TEST (SystemActions, RealChooserOpensAndClosesWithItsWindow)
{
    GUITEST_REQUIRE_DISPLAY();
    torvo::JuceSystemActions real;
    const auto folder = juce::File::createTempFile ("chooser");
    folder.createDirectory();

    auto& desktop = juce::Desktop::getInstance();
    const int before = desktop.getNumComponents();
    int results = 0;
    real.chooseFileAsync ({ "Save preset", folder.getChildFile ("New.hvp"), "*.hvp",
                            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles },
                          [&] (const juce::File& chosen) { ++results; EXPECT_EQ (chosen, juce::File()); });
    ASSERT_TRUE (guitest::pumpUntil ([&] { return desktop.getNumComponents() > before; }));

    // The window that opened it closes: the dialog goes with it and nothing is chosen.
    real.dismissFileChooser();
    EXPECT_TRUE (guitest::pumpUntil ([&] { return desktop.getNumComponents() == before; }));
    EXPECT_LE (results, 1);
    folder.deleteRecursively();
}
