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
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        processor = std::make_unique<KlangmorAudioProcessor>();
    }

    void TearDown() override { close(); }

    void open()
    {
        editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        window = editor->getPluginWindow();
        host = std::make_unique<guitest::TestWindow> (*editor);
    }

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
        guitest::pumpMessages (30);
    }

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
    processor = std::make_unique<KlangmorAudioProcessor>();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    open();
    EXPECT_TRUE (window->getBody().box (layout::Box::driveType).isLocked()) << "restored as the window is built";
    EXPECT_TRUE (window->getEQWindow (true).getEnableButton().isLocked()) << "the EQ power buttons too";
    EXPECT_FALSE (window->getEQWindow (false).getEnableButton().isLocked()) << "only the speaker EQ was saved locked";

    lockKnob (layout::Knob::filterCutoff);
    auto list = processor->lockedParameters;
    EXPECT_TRUE (list.contains ("Drive Type"));
    EXPECT_TRUE (list.contains ("Filter Cutoff"));
    EXPECT_TRUE (list.contains ("SpeakerEQ Band2 Gain")) << "the saved EQ locks stay";
    EXPECT_TRUE (list.contains ("Bypass"));

    // A state restored while the window is open replaces the widgets' locks too.
    const auto other = stateWithLocks ({ "Noise Level", "Bypass" });
    processor->setStateInformation (other.getData(), (int) other.getSize());
    guitest::pumpMessages (150);
    EXPECT_TRUE (window->getBody().knob (layout::Knob::noiseLevel).locked);
    EXPECT_FALSE (window->getBody().knob (layout::Knob::filterCutoff).locked);
    lockKnob (layout::Knob::filterResonance);
    list = processor->lockedParameters;
    EXPECT_EQ (list.size(), 3);
    for (auto* name : { "Noise Level", "Filter Resonance", "Bypass" })
        EXPECT_TRUE (list.contains (name)) << name;
}

TEST_F (WindowFixture, LockAllThenAPresetLoadLeavesEveryLockableControlAsItWas)
{
    open();
    const auto preset = processor->globalSettings.getPresetsFolder().getChildFile ("LockAll.hvp");
    ASSERT_TRUE (processor->savePresetFile (preset.getFullPathName()).wasOk());

    window->randomizeParameters();
    processor->getParameterAt (ParamIndex::SpeakerEQBand1Gain)->setValueNotifyingHost (0.8f);
    processor->getParameterAt (ParamIndex::MicEQLowPassFreq)->setValueNotifyingHost (0.3f);
    const auto before = values();

    window->actionListenerCallback (torvo::ActionMessages::lockParameterAll);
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
    for (int i = 0; i < ParamIndex::count; ++i)
        if (processor->lockedParameters.contains (processor->getParameterAt (i)->getName (50)))
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << processor->getParameterAt (i)->getName (50);

    EXPECT_TRUE (window->getEQWindow (true).getEnableButton().isLocked());
    window->actionListenerCallback (torvo::ActionMessages::unlockParameterAll);
    EXPECT_EQ (processor->lockedParameters, juce::StringArray ("Bypass"));
    EXPECT_FALSE (window->getEQWindow (false).getEnableButton().isLocked());
    preset.deleteFile();
}

TEST_F (WindowFixture, ADroppedFlacThroughThePeerIsCopiedChosenAndPlays)
{
    open();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Window Drop.FLAC");
    {
        source.deleteFile();
        juce::AudioBuffer<float> audio (2, 44100);
        juce::Random r (9);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, r.nextFloat() - 0.5f);
        juce::FlacAudioFormat flac;
        auto* stream = new juce::FileOutputStream (source);
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    auto dragAt = [&] (int x, int y) {
        juce::ComponentPeer::DragInfo info;
        info.files = { source.getFullPathName(), "/tmp/second.wav" };
        info.position = peer->globalToLocal (window->localPointToGlobal (juce::Point<int> (x, y)).toFloat()).roundToInt();
        return info;
    };
    auto& overlay = window->getDropOverlay();
    peer->handleDragMove (dragAt (600, 400));
    EXPECT_FALSE (overlay.isVisible()) << "the loudspeaker section is no drop zone";
    peer->handleDragMove (dragAt (800, 400));
    EXPECT_TRUE (overlay.isVisible());
    peer->handleDragDrop (dragAt (800, 400));
    guitest::pumpMessages (50); // the peer delivers a drop asynchronously
    EXPECT_FALSE (overlay.isVisible());

    const auto copy = processor->globalSettings.getSamplesFolder().getChildFile ("User/Window Drop.FLAC");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_FALSE (copy.getSiblingFile ("second.wav").exists()) << "only the first file counts";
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
    for (int b = 0; b < 400 && peak < 0.01f; ++b)
    {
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
    EXPECT_EQ (header.getPresetBox().getParentComponent(), window);
    EXPECT_EQ (header.getNotificationBadge().getBounds(), juce::Rectangle<int> (910, 11, 11, 16));

    auto& noise = window->getBody().box (layout::Box::noiseType);
    const auto before = processor->getParameterAt (ParamIndex::NoiseType)->getValue();
    noise.setSelectedId (ModelMenus::noiseFolderItemId, juce::sendNotificationSync);
    EXPECT_EQ (system.callsOf ("revealToUser").size(), 1u);
    EXPECT_EQ (processor->getParameterAt (ParamIndex::NoiseType)->getValue(), before);

    // Bypass is in the list from the start and is written by its switch.
    window->actionListenerCallback (torvo::ActionMessages::lockParameterUpdate);
    EXPECT_TRUE (processor->lockedParameters.contains ("Bypass"));
    header.getBypassButton().triggerClick();
    guitest::pumpMessages (30);
    EXPECT_EQ (processor->getParameterAt (ParamIndex::Bypass)->getValue(), 0.0f);

    window->refresh();
    guitest::pumpMessages (100);
    guitest::savePng (guitest::snapshot (*editor), "header-window");
}
