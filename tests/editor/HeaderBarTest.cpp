#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"

#include "editor/header/HeaderBar.h"
#include "processor/KlangmorAudioProcessor.h"

namespace
{
struct HeaderFixture : ::testing::Test
{
    HeaderFixture()
    {
        parent.setSize (1030, 460);
        presets = p.globalSettings.getPresetsFolder().getChildFile ("HeaderTest");
        // Clears what an interrupted earlier run may have left, so the browser finds exactly these
        // three presets in this folder.
        presets.deleteRecursively();
        for (auto name : { "A one", "B two", "C three" })
            p.savePresetFile (presets.getChildFile (juce::String (name) + ".hvp").getFullPathName());
        header.build (parent, nullptr, nullptr, { [this] { ++randomised; }, {} });
        // The menu is rebuilt after the files are written, otherwise the browser might not list
        // them yet.
        header.getPresetBox().rebuildMenu (false);
    }

    ~HeaderFixture() override { presets.deleteRecursively(); }

    juce::String currentName() { return juce::File (header.getPresetBox().getCurrentFile()).getFileNameWithoutExtension(); }

    // Takes normalised values in parameter index order, so two snapshots can be compared directly.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (int i = 0; i < ParamIndex::count; ++i)
            v.push_back (p.getParameterAt (i)->getValue());
        return v;
    }

    // Declared before the processor and the header, so it is there when they are built and is
    // destroyed after them.
    guitest::RecordingSystemActions system;
    KlangmorAudioProcessor p;
    juce::Component parent;
    HeaderBar header { p };
    juce::File presets;
    int randomised = 0;
};
} // namespace

TEST_F (HeaderFixture, WidgetsSitWhereTheDesignPutsThem)
{
    // The box ends at x 540, the three preset buttons follow from 541 at steps of 32, and the
    // previous button ends exactly at the box's left edge, 338.
    EXPECT_EQ (header.getPresetBox().getBounds(), juce::Rectangle<int> (338, 11, 202, 25));
    EXPECT_EQ (header.findButton ("Save Preset")->getX(), 541);
    EXPECT_EQ (header.findButton ("Delete Preset")->getX(), 573);
    EXPECT_EQ (header.findButton ("Randomizer")->getX(), 605);
    EXPECT_EQ (header.findButton ("Prev Preset")->getBounds(), juce::Rectangle<int> (317, 11, 21, 12));
    EXPECT_EQ (header.findButton ("Bypass")->getBounds(), juce::Rectangle<int> (958, 14, 20, 20));
    EXPECT_EQ (header.getNotificationBadge().getBounds(), juce::Rectangle<int> (910, 11, 11, 16));
    EXPECT_EQ (header.getTitleLabel().getText(), "KLANGMOR");
    // The build's one version number, the one it reports to hosts.
    EXPECT_EQ (header.getVersionLabel().getText(), JucePlugin_VersionString);
    EXPECT_EQ (header.getLinksMenu().getNumItems(), 6);
    EXPECT_TRUE (header.getBypassButton().isLocked()) << "Bypass is never randomised or loaded";
    EXPECT_FALSE (header.getBypassButton().getHasParameter()) << "and offers no lock menu";

    header.findButton ("Randomizer")->triggerClick();
    // triggerClick posts a message instead of calling the handler, so the count rises only once
    // messages are pumped.
    guitest::pumpUntil ([this] { return randomised == 1; });
    EXPECT_EQ (randomised, 1);
}

TEST_F (HeaderFixture, PreviousAndNextWrapAroundTheBrowsersOrder)
{
    auto& box = header.getPresetBox();
    box.setCurrentFile (presets.getChildFile ("A one.hvp").getFullPathName(), false, false);
    const int first = box.getCurrentId();
    ASSERT_GT (first, 0);

    // Whatever else the presets folder holds, previous from the first preset is the last one.
    box.setCurrentId (1);
    header.selectPreviousPreset();
    // Ids run from 1 to one below the next free id, which makes that the last preset.
    EXPECT_EQ (box.getCurrentId(), box.getNextId() - 1);
    header.selectNextPreset();
    EXPECT_EQ (box.getCurrentId(), 1);

    box.setCurrentFile (presets.getChildFile ("B two.hvp").getFullPathName(), false, false);
    header.selectNextPreset();
    EXPECT_EQ (currentName(), "C three");
    header.selectPreviousPreset();
    EXPECT_EQ (currentName(), "B two");
}

TEST_F (HeaderFixture, SaveRecordsTheFullPathAndAFailureShowsOneAlertAndChangesNothing)
{
    header.getPresetBox().setCurrentFile (presets.getChildFile ("B two.hvp").getFullPathName(), false, false);
    header.launchSavePresetChooser();
    ASSERT_EQ (system.callsOf ("chooseFile").size(), 1u);
    // The chooser starts on the current preset, so saving again under the same name takes no
    // typing.
    EXPECT_EQ (system.lastChooserRequest.initialFileOrDirectory, presets.getChildFile ("B two.hvp"));
    EXPECT_TRUE (system.lastChooserRequest.flags & juce::FileBrowserComponent::warnAboutOverwriting);

    const auto target = presets.getChildFile ("Mine");
    ASSERT_TRUE (system.answerChooser (target));
    // "Mine" has no dot, so withFileExtension only appends here.
    EXPECT_EQ (p.presetName, target.withFileExtension ("hvp").getFullPathName());
    EXPECT_TRUE (target.withFileExtension ("hvp").existsAsFile());
    EXPECT_EQ (currentName(), "Mine");

    const auto savedName = p.presetName;
    header.launchSavePresetChooser();
    // An empty File is what a cancelled chooser returns.
    ASSERT_TRUE (system.answerChooser ({}));
    EXPECT_EQ (p.presetName, savedName) << "cancel changes nothing";
    EXPECT_TRUE (system.callsOf ("messageBox").empty());

    header.launchSavePresetChooser();
    // No file can be created under /proc, so this write fails whatever rights the test runs with.
    ASSERT_TRUE (system.answerChooser (juce::File ("/proc/klangmor/none.hvp")));
    EXPECT_EQ (system.callsOf ("messageBox").size(), 1u);
    EXPECT_EQ (p.presetName, savedName);
    EXPECT_EQ (currentName(), "Mine");
}

// The chooser's overwrite warning sees the name as typed; the preset extension the bar adds must
// neither replace a dot in the name nor land on an existing preset without asking.
TEST_F (HeaderFixture, ANameTypedWithoutTheExtensionKeepsItsDotsAndReplacesNoPresetUnasked)
{
    header.launchSavePresetChooser();
    // Treating ".2" as an extension would replace it and save "Bass v1.hvp" instead.
    ASSERT_TRUE (system.answerChooser (presets.getChildFile ("Bass v1.2")));
    const auto dotted = presets.getChildFile ("Bass v1.2.hvp");
    EXPECT_TRUE (dotted.existsAsFile());
    EXPECT_EQ (p.presetName, dotted.getFullPathName());
    EXPECT_GT (header.getPresetBox().getTree().findId (dotted.getFullPathName()), 0) << "the browser lists it";
    EXPECT_FALSE (presets.getChildFile ("Bass v1.2").exists());

    const auto existing = presets.getChildFile ("B two.hvp");
    const auto before = existing.loadFileAsString();
    // Changes the sound, so a save over the preset would alter its text and the comparisons with
    // the old content mean something.
    p.getParameterAt (ParamIndex::FilterCutoff)->setValueNotifyingHost (0.125f);
    const auto nameBefore = p.presetName;

    header.launchSavePresetChooser();
    ASSERT_TRUE (system.answerChooser (presets.getChildFile ("B two")));
    // The name was typed without .hvp, so the chooser found no such file to warn about; the
    // question has to come from the header.
    ASSERT_EQ (system.callsOf ("okCancelBox").size(), 1u) << "the existing preset was replaced without asking";
    EXPECT_TRUE (system.callsOf ("okCancelBox")[0].detail.contains ("B two"));
    EXPECT_EQ (existing.loadFileAsString(), before) << "nothing is written before the answer";
    // 0 stands for Cancel and 1 for OK, here and in the delete test.
    ASSERT_TRUE (system.answerOkCancel (0));
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (p.presetName, nameBefore);

    header.launchSavePresetChooser();
    ASSERT_TRUE (system.answerChooser (presets.getChildFile ("B two")));
    ASSERT_TRUE (system.answerOkCancel (1));
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ (p.presetName, existing.getFullPathName());
    EXPECT_EQ (currentName(), "B two");

    // A name the chooser itself checked is written at once.
    header.launchSavePresetChooser();
    ASSERT_TRUE (system.answerChooser (existing));
    // The full file name went through the chooser's own overwrite warning, so the count stays at
    // two and nobody is asked twice.
    EXPECT_EQ (system.callsOf ("okCancelBox").size(), 2u);
}

TEST_F (HeaderFixture, SavingWithoutAUserPresetOpensTheChooserInAUserFolderThatExists)
{
    // The test program's presets folder is its own scratch folder.
    const auto userFolder = p.globalSettings.getPresetsFolder().getChildFile (HeaderBar::userPresetsFolder);
    ASSERT_TRUE (userFolder.deleteRecursively());

    // Id 0 means no preset is selected, which leaves the chooser without a file to start from.
    header.getPresetBox().setCurrentId (0);
    header.launchSavePresetChooser();
    EXPECT_EQ (system.lastChooserRequest.initialFileOrDirectory, userFolder);
    EXPECT_TRUE (userFolder.isDirectory()) << "a chooser sent to a missing folder opens somewhere else";
    ASSERT_TRUE (system.answerChooser ({}));
    userFolder.deleteRecursively();
}

TEST_F (HeaderFixture, DeleteAsksThenMovesTheFileToTheBinAndLeavesTheParameters)
{
    const auto file = presets.getChildFile ("B two.hvp");
    header.getPresetBox().setCurrentFile (file.getFullPathName(), false, false);
    // Moves a parameter away from the saved value, so a reload or reset during the delete would
    // show up in the snapshot.
    p.getParameterAt (ParamIndex::FilterCutoff)->setValueNotifyingHost (0.25f);
    const auto before = values();
    const auto presetName = p.presetName;

    header.askDeletePreset();
    ASSERT_EQ (system.callsOf ("okCancelBox").size(), 1u);
    // The question names the preset without folder or extension.
    EXPECT_TRUE (system.callsOf ("okCancelBox")[0].detail.endsWith ("B two?"));
    ASSERT_TRUE (system.answerOkCancel (0));
    EXPECT_TRUE (file.existsAsFile()) << "Cancel keeps it";

    header.askDeletePreset();
    ASSERT_TRUE (system.answerOkCancel (1));
    ASSERT_EQ (system.callsOf ("moveToTrash").size(), 1u);
    EXPECT_EQ (system.callsOf ("moveToTrash")[0].text, file.getFullPathName());
    EXPECT_FALSE (file.existsAsFile());
    // The rescan may finish later, so the test polls for up to three seconds; an id of 0 or less
    // means the path is no longer listed.
    EXPECT_TRUE (guitest::pumpUntil ([&] { return header.getPresetBox().getTree().findId (file.getFullPathName()) <= 0; }, 3000))
        << "the browser is rescanned";
    EXPECT_EQ (values(), before);
    // The name stays although its file is gone: deleting a preset does not touch the sound that is
    // playing.
    EXPECT_EQ (p.presetName, presetName);
}

TEST_F (HeaderFixture, WithNewsOffThePanelHasOneEntryAndTheBadgeClears)
{
    auto* shared = p.globalSettings.loadSharedSettings();
    // 0 switches the news off; without the attribute it counts as on.
    shared->setAttribute ("HV-pn1", 0);
    p.globalSettings.saveSharedSettings();

    // Raised by hand, so the check below proves that opening the panel clears it.
    header.getNotificationBadge().count = 1;
    header.showNotifications();
    EXPECT_EQ (header.getNotificationWindow().getList().getNumEntries(), 1);
    EXPECT_EQ (header.getNotificationWindow().getList().getEntry (0)->link, "#");
    EXPECT_EQ (header.getNotificationBadge().count, 0);
    EXPECT_EQ (p.notifications->hasNewNotification(), 0);

    p.globalSettings.loadSharedSettings()->removeAttribute ("HV-pn1");
    // Saved again without the attribute, so the stored settings do not keep the news switched off.
    p.globalSettings.saveSharedSettings();
    header.showNotifications();
    EXPECT_EQ (header.getNotificationWindow().getList().getNumEntries(), 1) << "news on, none arrived: the welcome entry";
}
