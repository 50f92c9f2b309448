/*
 * Runs the whole plugin window on a real display, with the processor, editor and native peer that
 * a host would use. The fixture keeps the processor apart from the window, so a test can change
 * files or restore a state first and open the window afterwards. The tests then follow actions
 * across those layers: parameter locks through state restores and preset loads, a dropped audio
 * file from the peer to the sound output, and chosen presets that load or fail. Many results
 * arrive as messages, so the message loop is pumped before they are checked. The last test works
 * without the recording system actions and closes windows while real dialogs are open.
 */
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"
#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "editor/menus/ModelMenus.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/widgets/ActionMessages.h"

namespace
{
// Owns the processor, the editor built on it and the native window around the editor. They are
// created in that order and have to go in reverse, since each one refers to the one before it.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        // Held by pointer, so a test can swap in a new instance, as a project reload does.
        processor = std::make_unique<KlangmorAudioProcessor>();
    }

    void TearDown() override { close(); }

    void open()
    {
        editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        // Only borrowed: the editor owns this window, so the pointer is valid until close().
        window = editor->getPluginWindow();
        host = std::make_unique<guitest::TestWindow> (*editor);
    }

    // The native window goes first because it still holds the editor. With nothing open the resets
    // do nothing, so TearDown can call this after every test.
    void close()
    {
        host.reset();
        editor.reset();
        window = nullptr;
    }

    // What the lock menu of one knob does: its own flags, then the message to the window.
    void lockKnob (layout::Knob id)
    {
        auto& knob = window->getBody().knob (id);
        knob.handleMenuResult (torvo::TorvoKnob::lockId);
        // The message to the window is posted, so the processor's list is up to date only after
        // pumping.
        guitest::pumpMessages (30);
    }

    // Serialises the processor as if it held the given locks, then puts its own back. The list and
    // its text form are two copies of the same thing, joined with "|", and have to be swapped
    // together or the state would hold locks that disagree.
    juce::MemoryBlock stateWithLocks (const juce::StringArray& locks)
    {
        const auto saved = processor->lockedParameters;
        const auto savedText = processor->lockedParametersText;
        processor->lockedParameters = locks;
        processor->lockedParametersText = locks.joinIntoString ("|");
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->lockedParameters = saved;
        processor->lockedParametersText = savedText;
        return state;
    }

    std::vector<float> values()
    {
        std::vector<float> v;
        for (int i = 0; i < ParamIndex::count; ++i)
            v.push_back (processor->getParameterAt (i)->getValue());
        return v;
    }

    guitest::RecordingSystemActions system;
    std::unique_ptr<KlangmorAudioProcessor> processor;
    std::unique_ptr<KlangmorProcessorEditor> editor;
    KlangmorPluginWindow* window = nullptr;
    std::unique_ptr<guitest::TestWindow> host;
};

// Takes its argument by value, so the caller's list stays as it is.
juce::StringArray withEqs (juce::StringArray names)
{
    names.addArray (ParameterLocks::speakerEqNames());
    return names;
}
} // namespace

TEST_F (WindowFixture, SavedLocksSurviveALockChangeRightAfterOpeningAProjectReloadAndAStateRestore)
{
    // A project reload: a new instance gets the saved state, EQ locks included, then opens.
    const auto saved = stateWithLocks (withEqs ({ "Drive Type", "Bypass" }));
    // The state goes in before any window exists, so the widgets have to pick up the locks while
    // they are being built.
    processor = std::make_unique<KlangmorAudioProcessor>();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    open();
    EXPECT_TRUE (window->getBody().box (layout::Box::driveType).isLocked()) << "restored as the window is built";
    EXPECT_TRUE (window->getEQWindow (true).getEnableButton().isLocked()) << "the EQ power buttons too";
    EXPECT_FALSE (window->getEQWindow (false).getEnableButton().isLocked()) << "only the speaker EQ was saved locked";

    lockKnob (layout::Knob::filterCutoff);
    // One new lock must add to the restored ones. If a widget had missed its restored lock, the
    // list gathered after this change could lose that name.
    auto list = processor->lockedParameters;
    EXPECT_TRUE (list.contains ("Drive Type"));
    EXPECT_TRUE (list.contains ("Filter Cutoff"));
    EXPECT_TRUE (list.contains ("SpeakerEQ Band2 Gain")) << "the saved EQ locks stay";
    EXPECT_TRUE (list.contains ("Bypass"));

    // A state restored while the window is open replaces the widgets' locks too.
    const auto other = stateWithLocks ({ "Noise Level", "Bypass" });
    processor->setStateInformation (other.getData(), (int) other.getSize());
    // The open window hears of the restored state through messages, so it needs time before its
    // widgets are read.
    guitest::pumpMessages (150);
    EXPECT_TRUE (window->getBody().knob (layout::Knob::noiseLevel).locked);
    EXPECT_FALSE (window->getBody().knob (layout::Knob::filterCutoff).locked);
    lockKnob (layout::Knob::filterResonance);
    list = processor->lockedParameters;
    // Noise Level and Bypass from the restored state plus the new Filter Resonance. Filter Cutoff,
    // Drive Type and the EQ locks must be gone, as a restore replaces locks and does not merge
    // them.
    EXPECT_EQ (list.size(), 3);
    for (auto* name : { "Noise Level", "Filter Resonance", "Bypass" })
        EXPECT_TRUE (list.contains (name)) << name;
}

TEST_F (WindowFixture, LockAllThenAPresetLoadLeavesEveryLockableControlAsItWas)
{
    open();
    const auto preset = processor->globalSettings.getPresetsFolder().getChildFile ("LockAll.hvp");
    // Saved before the values change, so loading it later would move the parameters if the locks
    // did not hold them.
    ASSERT_TRUE (processor->savePresetFile (preset.getFullPathName()).wasOk());

    window->randomizeParameters();
    // The two EQ bands are set explicitly, so the comparison covers moved EQ values whatever the
    // randomiser does with them.
    processor->getParameterAt (ParamIndex::SpeakerEQBand1Gain)->setValueNotifyingHost (0.8f);
    processor->getParameterAt (ParamIndex::MicEQLowPassFreq)->setValueNotifyingHost (0.3f);
    const auto before = values();

    window->actionListenerCallback (torvo::ActionMessages::lockParameterAll);
    // A reference to the live list, not a copy, so it follows later changes.
    const auto& locked = processor->lockedParameters;
    for (auto* k : window->getBody().getKnobs())
        EXPECT_TRUE (locked.contains (k->getParameter()->getName (50)));
    for (auto* b : window->getBody().getParameterButtons())
        if (b->getParameter() != nullptr)
            EXPECT_TRUE (locked.contains (b->getParameter()->getName (50)));
    for (auto* name : { "Speaker Type", "Mic Type", "Drive Type", "Filter Type", "Noise Type", "Bypass", "MicEQ Enable", "SpeakerEQ HighPass Q" })
        EXPECT_TRUE (locked.contains (name)) << name;
    processor->loadPresetFile (preset.getFullPathName());
    const auto after = values();
    // Goes through the parameters in index order and compares only locked ones; the others are
    // free to take the preset's values.
    for (int i = 0; i < ParamIndex::count; ++i)
        if (processor->lockedParameters.contains (processor->getParameterAt (i)->getName (50)))
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << processor->getParameterAt (i)->getName (50);

    EXPECT_TRUE (window->getEQWindow (true).getEnableButton().isLocked());
    window->actionListenerCallback (torvo::ActionMessages::unlockParameterAll);
    // Bypass stays locked even after unlocking everything.
    EXPECT_EQ (processor->lockedParameters, juce::StringArray ("Bypass"));
    EXPECT_FALSE (window->getEQWindow (false).getEnableButton().isLocked());
    preset.deleteFile();
}

TEST_F (WindowFixture, ADroppedFlacThroughThePeerIsCopiedChosenAndPlaysAndAJunkFileIsRefused)
{
    open();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    // The upper-case extension checks that file types are matched without regard to case.
    const auto source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Window Drop.FLAC");
    {
        source.deleteFile();
        juce::AudioBuffer<float> audio (2, 44100);
        // A fixed seed gives the same noise in each run, between -0.5 and 0.5.
        juce::Random r (9);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, r.nextFloat() - 0.5f);
        juce::FlacAudioFormat flac;
        auto* stream = new juce::FileOutputStream (source);
        // The writer takes over the stream. Leaving this block destroys it, which completes the
        // file before it is dropped.
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    // Turns a point in window coordinates into the peer's own, going through the screen. A second
    // path travels along to show that it is ignored.
    auto dragAt = [&] (int x, int y, const juce::File& file) {
        juce::ComponentPeer::DragInfo info;
        info.files = { file.getFullPathName(), "/tmp/second.wav" };
        info.position = peer->globalToLocal (window->localPointToGlobal (juce::Point<int> (x, y)).toFloat()).roundToInt();
        return info;
    };
    auto& overlay = window->getDropOverlay();
    const auto copy = processor->globalSettings.getSamplesFolder().getChildFile ("User/Window Drop.FLAC");

    // A text file under an audio name is refused with one message, and nothing is copied.
    const auto junk = juce::File::createTempFile ("drop.wav");
    // The extension passes as audio, so the refusal has to come from reading the content.
    junk.replaceWithText ("not audio at all");
    const auto chosenBefore = processor->choiceParam (ParamIndex::NoiseType).getIndex();
    // x 800 lies in the noise section and x 600 in the loudspeaker section, which is how the moves
    // below tell a drop zone from the rest.
    peer->handleDragDrop (dragAt (800, 400, junk));
    guitest::pumpMessages (50);
    const auto messages = system.callsOf ("messageBox");
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_TRUE (messages[0].detail.contains (junk.getFileName())) << messages[0].detail;
    // The parent of the expected copy is the user sample folder, where the junk file would have
    // landed.
    EXPECT_FALSE (copy.getParentDirectory().getChildFile (junk.getFileName()).exists());
    EXPECT_EQ (processor->choiceParam (ParamIndex::NoiseType).getIndex(), chosenBefore);
    junk.deleteFile();
    peer->handleDragMove (dragAt (600, 400, source));
    EXPECT_FALSE (overlay.isVisible()) << "the loudspeaker section is no drop zone";
    peer->handleDragMove (dragAt (800, 400, source));
    EXPECT_TRUE (overlay.isVisible());
    peer->handleDragDrop (dragAt (800, 400, source));
    guitest::pumpMessages (50); // the peer delivers a drop asynchronously
    EXPECT_FALSE (overlay.isVisible());

    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_FALSE (copy.getSiblingFile ("second.wav").exists()) << "only the first file counts";
    // The parameter shows the sample's name without its extension.
    EXPECT_EQ (processor->choiceParam (ParamIndex::NoiseType).getCurrentValueAsText(), "Window Drop");
    EXPECT_TRUE (window->getBody().box (layout::Box::noiseType).getRootMenu()->containsAnyActiveItems());

    // The noise module alone, on silence: what comes out is the dropped sample.
    for (int i : { (int) ParamIndex::SpeakerEnable, (int) ParamIndex::MicEnable, (int) ParamIndex::DriveEnable,
                   (int) ParamIndex::CompressorEnable, (int) ParamIndex::FilterEnable })
        processor->getParameterAt (i)->setValueNotifyingHost (0.0f);
    processor->getParameterAt (ParamIndex::NoiseEnable)->setValueNotifyingHost (1.0f);
    processor->getParameterAt (ParamIndex::NoiseLevel)->setValueNotifyingHost (1.0f);
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    // Stops at the first audible block. Up to 400 blocks with 5 ms of messages between them leave
    // the sample time to load, as it need not be ready when the first block runs.
    for (int b = 0; b < 400 && peak < 0.01f; ++b)
    {
        // processBlock works in place, so without clearing, the last output would come back as
        // input and the input would no longer be silence.
        buffer.clear();
        processor->processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
        guitest::pumpMessages (5);
    }
    EXPECT_GT (peak, 0.01f);
    processor->releaseResources();
    source.deleteFile();
    copy.deleteFile();
}

TEST_F (WindowFixture, HeaderSitsInTheWindowAndTheNoiseFolderItemIsACommand)
{
    open();
    auto& header = window->getHeader();
    EXPECT_EQ (header.getPresetBox().getBounds(), juce::Rectangle<int> (338, 11, 202, 25));
    // The header adds its widgets directly to the window, so their bounds are window coordinates.
    EXPECT_EQ (header.getPresetBox().getParentComponent(), window);
    EXPECT_EQ (header.getNotificationBadge().getBounds(), juce::Rectangle<int> (910, 11, 11, 16));

    auto& noise = window->getBody().box (layout::Box::noiseType);
    const auto before = processor->getParameterAt (ParamIndex::NoiseType)->getValue();
    // This entry opens a folder and names no sample, so the parameter must keep its value although
    // the combo box reports a selection.
    noise.setSelectedId (ModelMenus::noiseFolderItemId, juce::sendNotificationSync);
    EXPECT_EQ (system.callsOf ("revealToUser").size(), 1u);
    EXPECT_EQ (processor->getParameterAt (ParamIndex::NoiseType)->getValue(), before);

    // Bypass is in the list from the start and is written by its switch.
    window->actionListenerCallback (torvo::ActionMessages::lockParameterUpdate);
    EXPECT_TRUE (processor->lockedParameters.contains ("Bypass"));
    header.getBypassButton().triggerClick();
    guitest::pumpMessages (30);
    // The click reaches the parameter although Bypass is locked: a lock holds off randomising and
    // loading, not the user.
    EXPECT_EQ (processor->getParameterAt (ParamIndex::Bypass)->getValue(), 0.0f);

    window->refresh();
    guitest::pumpMessages (100);
    guitest::savePng (guitest::snapshot (*editor), "header-window");
}

// A chosen preset file that cannot be read leaves the sound, every value, the input lock and the
// preset box as they were, and the user hears of it once; one that reads is loaded and shown.
TEST_F (WindowFixture, AChosenPresetLoadsOrLeavesEverythingAsItWasAndSaysSoOnce)
{
    const auto folder = processor->globalSettings.getPresetsFolder().getChildFile ("Chosen");
    const auto start = folder.getChildFile ("Start.hvp");
    const auto other = folder.getChildFile ("Other.hvp");
    ASSERT_TRUE (processor->savePresetFile (start.getFullPathName()).wasOk());
    // Only Other stores a cutoff of 0.7, which tells a real load from one that left the old sound.
    processor->getParameterAt (ParamIndex::FilterCutoff)->setValueNotifyingHost (0.7f);
    ASSERT_TRUE (processor->savePresetFile (other.getFullPathName()).wasOk());
    juce::MemoryBlock random (3000);
    juce::Random r (5);
    // The seed is fixed, so the same unreadable 3000 bytes are tried in each run.
    r.fillBitsRandomly (random.getData(), random.getSize());
    const auto randomBytes = folder.getChildFile ("Random.hvp");
    randomBytes.replaceWithData (random.getData(), random.getSize());
    const auto empty = folder.getChildFile ("Empty.hvp");
    empty.create();

    // Opened after all four files exist, so the browser can find each of them by path.
    open();
    auto& box = window->getHeader().getPresetBox();
    auto& inputLock = window->getRoutingWindow().getInputLockButton();
    auto choose = [&box] (const juce::File& file) {
        box.selectItem (box.getTree().findId (file.getFullPathName()));
        guitest::pumpMessages (30); // the box's change message arrives asynchronously
    };

    const struct
    {
        const char* what;
        juce::File file;
        bool loads;
    } cases[] = {
        { "a saved preset", other, true },
        { "random bytes", randomBytes, false },
        { "0 bytes", empty, false },
    };
    for (const auto& c : cases)
    {
        choose (start);
        ASSERT_EQ (box.getShownText(), "Start");
        // 0.3 is in neither preset. A failed load that fell back to reloading Start would lose
        // this edit and fail the comparison.
        processor->getParameterAt (ParamIndex::FilterCutoff)->setValueNotifyingHost (0.3f);
        inputLock.setToggleState (false, juce::sendNotificationSync);
        const auto before = values();
        // The recorder keeps messages from earlier cases, so each case counts from here.
        const auto messagesBefore = system.callsOf ("messageBox").size();

        choose (c.file);
        const auto messages = system.callsOf ("messageBox");
        if (c.loads)
        {
            EXPECT_EQ (box.getShownText(), "Other") << c.what;
            EXPECT_EQ (processor->presetName, other.getFullPathName()) << c.what;
            EXPECT_NEAR (processor->getParameterAt (ParamIndex::FilterCutoff)->getValue(), 0.7f, 1.0e-4f) << c.what;
            // A load switches the input lock on, which is why it was switched off above; a failed
            // one must leave it off.
            EXPECT_TRUE (processor->inputLocked.load()) << c.what;
            EXPECT_EQ (messages.size(), messagesBefore) << c.what;
        }
        else
        {
            EXPECT_EQ (box.getShownText(), "Start") << c.what;
            EXPECT_EQ (box.getCurrentFile(), start.getFullPathName()) << c.what;
            EXPECT_EQ (processor->presetName, start.getFullPathName()) << c.what;
            EXPECT_EQ (values(), before) << c.what;
            EXPECT_FALSE (processor->inputLocked.load()) << c.what;
            // Fatal on purpose, because the next check reads the last message.
            ASSERT_EQ (messages.size(), messagesBefore + 1) << c.what;
            EXPECT_TRUE (messages.back().detail.contains (c.file.getFileNameWithoutExtension())) << messages.back().detail;
        }
    }

    // Two quick choices arrive as one change: a failure goes back to where the first started.
    choose (start);
    const auto messagesBefore = system.callsOf ("messageBox").size();
    // Both selections happen before any message is pumped, so the window reacts once, to the empty
    // file. It must return to Start, the last preset that loaded, not to the random bytes chosen
    // in between, and show one message.
    box.selectItem (box.getTree().findId (randomBytes.getFullPathName()));
    box.selectItem (box.getTree().findId (empty.getFullPathName()));
    guitest::pumpMessages (30);
    EXPECT_EQ (box.getShownText(), "Start");
    EXPECT_EQ (box.getCurrentFile(), start.getFullPathName());
    EXPECT_EQ (system.callsOf ("messageBox").size(), messagesBefore + 1);
    folder.deleteRecursively();
}

// The dialogs the header opens are real here. A host may close the window with one still up, and
// may then keep the instance or release it: either way the dialog goes with the window, nothing
// modal is left for JUCE to free at its shutdown, and the preset stays where it was.
TEST (HeaderDialogs, CloseWithTheWindowThatOpenedThem)
{
    GUITEST_REQUIRE_DISPLAY();
    // Pairs a label for the failure trace with a function that brings up one kind of dialog on a
    // live header.
    struct Dialog
    {
        const char* name;
        std::function<void (HeaderBar&)> open;
    };
    const Dialog dialogs[] = {
        { "save chooser", [] (HeaderBar& h) { h.launchSavePresetChooser(); } },
        { "delete question", [] (HeaderBar& h) { h.askDeletePreset(); } },
        { "save-failure box", [] (HeaderBar& h) { h.savePresetToChosenFile (juce::File ("/proc/klangmor/none.hvp")); } },
        { "unreadable-preset box", [] (HeaderBar& h) {
              // Placed next to the current preset, so it lies in the test's own folder and is
              // removed with it.
              const auto broken = juce::File (h.getPresetBox().getCurrentFile()).getSiblingFile ("Broken.hvp");
              broken.replaceWithText ("not a preset");
              h.getPresetBox().setCurrentFile (broken.getFullPathName(), false, true);
              h.loadChosenPreset();
          } },
    };

    auto& desktop = juce::Desktop::getInstance();
    for (const auto& dialog : dialogs)
        for (const bool releaseInstance : { false, true })
        {
            SCOPED_TRACE (juce::String (dialog.name) + (releaseInstance ? ", instance released" : ", editor closed"));
            auto processor = std::make_unique<KlangmorAudioProcessor>();
            const auto presets = processor->globalSettings.getPresetsFolder().getChildFile ("DialogTest");
            const auto preset = presets.getChildFile ("Bright.hvp");
            ASSERT_TRUE (processor->savePresetFile (preset.getFullPathName()).wasOk());
            // Counted before the window opens, so any dialog or window left on the desktop
            // afterwards shows as a difference.
            const int desktopBefore = desktop.getNumComponents();

            auto editor = std::make_unique<KlangmorProcessorEditor> (*processor);
            auto host = std::make_unique<guitest::TestWindow> (*editor);
            auto& header = editor->getPluginWindow()->getHeader();
            header.getPresetBox().setCurrentFile (preset.getFullPathName(), false, true);
            dialog.open (header);
            // Dialogs may come up asynchronously. Closing before one is modal would test nothing,
            // so the wait is fatal if it runs out.
            ASSERT_TRUE (guitest::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 1; }));

            // The order a host uses: native window, editor, then perhaps the processor.
            host.reset();
            editor.reset();
            if (releaseInstance)
                processor.reset();
            // Checked before messages are pumped, so the dialog must already be gone when the
            // editor's destructor returns.
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the dialog outlived its window";
            // Lets callbacks that were still queued run with the editor, and in half the runs the
            // processor, already destroyed.
            guitest::pumpMessages (50);
            EXPECT_EQ (desktop.getNumComponents(), desktopBefore);
            // A delete question that goes away with its window must not count as a yes.
            EXPECT_TRUE (preset.existsAsFile());
            presets.deleteRecursively();
        }
}
