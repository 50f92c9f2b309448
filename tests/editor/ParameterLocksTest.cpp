/*
 * Runs the parameter locks and the randomiser over a small set of real widgets bound to a real
 * processor, with no window. The fixture owns the widgets and hands them on as groups of pointers,
 * through which both units reach them. Lock tests set locks on widgets and compare the list of
 * names built from them; the preset test also stores that list in the processor before loading.
 * Randomiser tests compare parameter values before and after, or record what a host hears. The
 * order in which widgets are added matters, because the expected lists follow it.
 */
#include "GuiTestSupport.h"

#include "editor/locks/ParameterLocks.h"
#include "editor/locks/Randomiser.h"
#include "editor/menus/ModelMenus.h"
#include "processor/KlangmorAudioProcessor.h"

#include <map>
#include <memory>

namespace
{
// What the host hears: every value change and every gesture, by parameter index.
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++changes[index];
        // The map starts a new index at 0, so a change to a parameter whose gesture was never
        // opened is counted as outside too.
        if (openGestures[index] == 0)
            ++changesOutsideGesture;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++openGestures[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { --openGestures[index]; }

    // openGestures holds begins minus ends, so a parameter whose gestures were all closed is back
    // at 0.
    std::map<int, int> changes, openGestures;
    int changesOutsideGesture = 0;
};

// A small interface: a knob, button or box per parameter kind the window shows, the model boxes
// filled from the catalogues, the noise box with its folder command, the Bypass switch and the
// two EQ power buttons.
struct LockFixture : ::testing::Test
{
    LockFixture()
    {
        // The blank strip is 10 by 1290 pixels, 129 squares one above the other, to match the 129
        // given to each knob.
        const juce::Image strip (juce::Image::ARGB, 10, 10 * 129, true);
        for (int index : { (int) ParamIndex::SpeakerIRPitch, (int) ParamIndex::SpeakerEchoFeedback, (int) ParamIndex::SpeakerBalance,
                           (int) ParamIndex::MicBalance, (int) ParamIndex::MicEchoFeedback, (int) ParamIndex::DriveParameter1,
                           (int) ParamIndex::FilterCutoff, (int) ParamIndex::Input, (int) ParamIndex::Wet, (int) ParamIndex::Dry,
                           (int) ParamIndex::NoiseEnvelope })
        {
            // The array owns the knob, and the widget group gets the plain pointer. Buttons and
            // boxes are handled in the same way.
            auto* k = knobs.add (std::make_unique<torvo::TorvoKnob> ("knob"));
            k->setup (p.getParameterAt (index), strip, 129, 0, 0);
            k->setKnobRange (0.0, 1.0, index == ParamIndex::NoiseEnvelope ? 0.501 : 0.0);
            widgets.knobs.add (k);
        }

        // Bypass has to stay last here, because the permanent lock below is put on whichever
        // button was added last.
        for (int index : { (int) ParamIndex::DriveEnable, (int) ParamIndex::SpeakerPhaseInvert, (int) ParamIndex::Bypass })
        {
            auto* b = buttons.add (std::make_unique<torvo::TorvoButton>());
            b->setupWithParameter (p.getParameterAt (index), {}, {}, 0, 0);
            widgets.buttons.add (b);
        }
        buttons.getLast()->makePermanentlyLocked();

        speakerEq.setupWithParameter (p.getParameterAt (ParamIndex::SpeakerEQEnable), {}, {}, 0, 0);
        micEq.setupWithParameter (p.getParameterAt (ParamIndex::MicEQEnable), {}, {}, 0, 0);
        // The EQ buttons are kept apart from the button group because each one stands for a whole
        // block of names in the lock list, not just for its own parameter.
        widgets.speakerEqEnable = &speakerEq;
        widgets.micEqEnable = &micEq;

        auto box = [this] (int index) {
            auto* b = boxes.add (std::make_unique<torvo::TorvoBox>());
            widgets.boxes.add (b);
            return b;
        };
        speakerPicture = box (ParamIndex::SpeakerType);
        ModelMenus::fillPictureBox (*speakerPicture, p.speakerModels, p.speakerCategories, ModelMenus::speakerPictureOrders(), {},
                                    juce::Image (juce::Image::ARGB, 2, 2, true), ModelMenus::noSpeakerText);
        speakerPicture->setup (p.getParameterAt (ParamIndex::SpeakerType), 0, 0, 100, 50);
        // The picture and the name box are bound to the same parameter. Leaving the picture out of
        // the locks keeps SpeakerType from being listed twice.
        speakerPicture->excludeFromLocks();
        speakerName = box (ParamIndex::SpeakerType);
        ModelMenus::fillNameBox (*speakerName, p.speakerModels, p.speakerCategories, ModelMenus::noSpeakerText);
        speakerName->setup (p.getParameterAt (ParamIndex::SpeakerType), 0, 0, 100, 25);
        micName = box (ParamIndex::MicType);
        ModelMenus::fillNameBox (*micName, p.micModels, p.micCategories, ModelMenus::noMicText);
        micName->setup (p.getParameterAt (ParamIndex::MicType), 0, 0, 100, 25);

        driveType = box (ParamIndex::DriveType);
        const auto driveChoices = p.choiceParam (ParamIndex::DriveType).getChoices();
        // Item ids start at 1, one above the choice index.
        for (int i = 0; i < driveChoices.size(); ++i)
            driveType->addItemWithImage (driveChoices[i], i + 1, {}, false);
        driveType->setup (p.getParameterAt (ParamIndex::DriveType), 0, 0, 100, 25);

        noiseType = box (ParamIndex::NoiseType);
        ModelMenus::fillNoiseBox (*noiseType, p.noiseSamples, p.noiseCategories, p.choiceParam (ParamIndex::NoiseType).getNumChoices());
        noiseType->setup (p.getParameterAt (ParamIndex::NoiseType), 0, 0, 100, 25);

        // This can only be filled once the boxes exist. The fixture builds a picture box for the
        // speaker alone, hence the null among the four box pointers.
        models = { speakerName, micName, speakerPicture, nullptr, p.speakerModelCount, p.micModelCount };
    }

    // Builds expected lists from the parameters' own names, with the same limit of 50 characters
    // the tests use when they look a name up among the locked ones.
    juce::StringArray names (std::initializer_list<int> indices)
    {
        juce::StringArray n;
        for (int i : indices)
            n.add (p.getParameterAt (i)->getName (50));
        return n;
    }

    // Takes a copy of the normalised values in index order, so element i belongs to parameter i
    // and two copies can be compared one by one.
    std::vector<float> values()
    {
        std::vector<float> v;
        for (int i = 0; i < ParamIndex::count; ++i)
            v.push_back (p.getParameterAt (i)->getValue());
        return v;
    }

    // Members are destroyed in reverse order, so the processor, declared first, outlives the
    // widgets bound to its parameters.
    KlangmorAudioProcessor p;
    juce::OwnedArray<torvo::TorvoKnob> knobs;
    juce::OwnedArray<torvo::TorvoButton> buttons;
    juce::OwnedArray<torvo::TorvoBox> boxes;
    torvo::TorvoButton speakerEq, micEq;
    torvo::TorvoBox *speakerPicture = nullptr, *speakerName = nullptr, *micName = nullptr, *driveType = nullptr, *noiseType = nullptr;
    ParameterLocks::Widgets widgets;
    Randomiser::ModelBoxes models;
};
} // namespace

TEST_F (LockFixture, ListRunsKnobsButtonsBoxesThenBothEqsAndKeepsBypass)
{
    // The permanent lock on Bypass means the list is not empty even before anything is locked.
    EXPECT_EQ (ParameterLocks::buildList (widgets), juce::StringArray ("Bypass"));

    // The locks are set in a different order from the one expected below, which shows that the
    // list follows the widget groups and not the time of locking.
    micName->setParameterLocked (true);
    knobs[1]->setParameterLocked (true);
    buttons[0]->setParameterLocked (true);
    speakerEq.setParameterLocked (true);
    micEq.setParameterLocked (true);

    // knobs[1] is SpeakerEchoFeedback and buttons[0] is DriveEnable, by the order in the fixture.
    // Bypass appears without being locked here.
    auto expected = names ({ ParamIndex::SpeakerEchoFeedback, ParamIndex::DriveEnable, ParamIndex::Bypass, ParamIndex::MicType });
    expected.addArray (ParameterLocks::speakerEqNames());
    expected.addArray (ParameterLocks::micEqNames());
    EXPECT_EQ (ParameterLocks::buildList (widgets), expected);
    EXPECT_EQ (ParameterLocks::speakerEqNames().size(), 14);
    EXPECT_EQ (ParameterLocks::micEqNames()[13], "MicEQ Enable");

    ParameterLocks::unlockAll (widgets);
    EXPECT_EQ (ParameterLocks::buildList (widgets), juce::StringArray ("Bypass"));

    ParameterLocks::lockAll (widgets);
    const auto all = ParameterLocks::buildList (widgets);
    // 11 knobs, 3 buttons, 4 boxes and two EQs of 14 names each make 46. Five boxes exist, but the
    // speaker picture does not count.
    EXPECT_EQ (all.size(), knobs.size() + buttons.size() + 4 /* model names, drive, noise */ + 28);
    EXPECT_TRUE (speakerEq.isLocked() && micEq.isLocked());
    EXPECT_FALSE (speakerPicture->isLocked()) << "the picture box shows a parameter its name box locks";
}

TEST_F (LockFixture, RestoreMakesEveryWidgetShowTheListEqButtonsIncluded)
{
    // The names are already in list order, knob, button, Bypass, box, then microphone EQ, so the
    // rebuilt list can be compared with them directly.
    juce::StringArray saved = names ({ ParamIndex::DriveParameter1, ParamIndex::SpeakerPhaseInvert, ParamIndex::Bypass, ParamIndex::DriveType });
    saved.addArray (ParameterLocks::micEqNames());
    ParameterLocks::restore (widgets, saved);
    EXPECT_EQ (ParameterLocks::buildList (widgets), saved) << "a lock change right after a restore keeps every saved name";
    EXPECT_TRUE (micEq.isLocked());
    EXPECT_FALSE (speakerEq.isLocked());

    // A host state with fewer locks unlocks the rest.
    ParameterLocks::lockAll (widgets);
    // The names go in as Bypass, Wet and come back as Wet, Bypass, because knobs are listed before
    // buttons whatever the saved order was.
    ParameterLocks::restore (widgets, { "Bypass", "Wet" });
    EXPECT_EQ (ParameterLocks::buildList (widgets), juce::StringArray ({ "Wet", "Bypass" }));
}

TEST_F (LockFixture, LockAllThenAPresetLoadLeavesEveryLockedControlAsItWas)
{
    const auto preset = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("klangmor-lock-test.hvp");
    // The preset is saved before the values are changed, so that loading it would move them back
    // if the locks did not hold.
    ASSERT_TRUE (p.savePresetFile (preset.getFullPathName()).wasOk());

    Randomiser (3).randomise (widgets, models, *p.getParameterAt (ParamIndex::SoftClip));
    speakerEq.setToggleState (false, juce::dontSendNotification);
    // This band gain has no widget of its own in the fixture; only the lock on the speaker EQ
    // button covers it.
    p.getParameterAt (ParamIndex::SpeakerEQBand2Gain)->setValueNotifyingHost (0.9f);
    const auto before = values();

    ParameterLocks::lockAll (widgets);
    // lockAll works on the widgets, while the load is given only a path. The names must therefore
    // be stored in the processor before loading.
    ParameterLocks::store (p.lockedParameters, p.lockedParametersText, ParameterLocks::buildList (widgets));
    p.loadPresetFile (preset.getFullPathName());
    preset.deleteFile();

    const auto after = values();
    // Only locked parameters are compared; the others are free to take the preset's values.
    for (int i = 0; i < ParamIndex::count; ++i)
        if (p.lockedParameters.contains (p.getParameterAt (i)->getName (50)))
            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << p.getParameterAt (i)->getName (50);
    // In the text form a name is followed by a bar.
    EXPECT_TRUE (p.lockedParametersText.contains ("SpeakerEQ Band2 Gain|"));
}

TEST_F (LockFixture, RandomiseWithEverythingLockedOnlySwitchesSoftClipOn)
{
    ParameterLocks::lockAll (widgets);
    // Starting from 0 makes the switch to 1 visible. Soft Clip has no widget in the fixture, so
    // lockAll does not reach it.
    p.getParameterAt (ParamIndex::SoftClip)->setValueNotifyingHost (0.0f);
    const auto before = values();
    Randomiser (11).randomise (widgets, models, *p.getParameterAt (ParamIndex::SoftClip));
    const auto after = values();
    for (int i = 0; i < ParamIndex::count; ++i)
        EXPECT_EQ (after[(size_t) i], i == ParamIndex::SoftClip ? 1.0f : before[(size_t) i]) << p.getParameterAt (i)->getName (50);
}

TEST_F (LockFixture, RandomiseDrawsRealItemsWithinTheirRangesAndTellsTheHost)
{
    HostRecorder host;
    // The base class is named explicitly so that the recorder is registered as a listener of the
    // whole processor.
    p.juce::AudioProcessor::addListener (&host);
    auto& noise = p.choiceParam (ParamIndex::NoiseType);
    auto& speaker = p.choiceParam (ParamIndex::SpeakerType);
    auto& mic = p.choiceParam (ParamIndex::MicType);
    std::map<int, int> driveDraws;
    // Limits are normalised values and include both ends.
    const std::map<int, std::pair<float, float>> bounded {
        { ParamIndex::Wet, { 0.33f, 0.45f } },           { ParamIndex::Input, { 0.33f, 0.45f } },
        { ParamIndex::Dry, { 0.0f, 0.45f } },            { ParamIndex::SpeakerEchoFeedback, { 0.0f, 0.45f } },
        { ParamIndex::MicEchoFeedback, { 0.0f, 0.45f } }, { ParamIndex::SpeakerBalance, { 0.4f, 0.6f } },
        { ParamIndex::MicBalance, { 0.4f, 0.6f } },
    };

    // Fixed seeds make every run draw the same values. The processor is not reset between rounds,
    // so each draw starts from the result of the one before.
    for (int seed = 0; seed < 300; ++seed)
    {
        Randomiser (seed).randomise (widgets, models, *p.getParameterAt (ParamIndex::SoftClip));
        for (const auto& [index, r] : bounded)
        {
            const auto v = p.getParameterAt (index)->getValue();
            EXPECT_TRUE (v >= r.first && v <= r.second) << p.getParameterAt (index)->getName (50) << " " << v;
        }
        for (int index : { (int) ParamIndex::SpeakerIRPitch, (int) ParamIndex::DriveParameter1, (int) ParamIndex::FilterCutoff })
        {
            // These knobs must land on whole hundredths: 0.37 times 100 has to be 37, give or take
            // float rounding.
            const auto hundredths = p.getParameterAt (index)->getValue() * 100.0f;
            EXPECT_NEAR (hundredths, std::round (hundredths), 1.0e-3f);
        }
        const auto envelope = p.choiceParam (ParamIndex::NoiseEnvelope).getIndex();
        EXPECT_TRUE (envelope >= 0 && envelope <= 2);

        EXPECT_LT (speaker.getIndex(), p.speakerModelCount) << "never a spare \"none\" choice";
        EXPECT_LT (mic.getIndex(), p.micModelCount);
        // With no samples there is no index below the count, so the check would fail for any draw.
        if (p.noiseCount > 0)
            EXPECT_LT (noise.getIndex(), p.noiseCount) << "a real sample, never the folder command";
        EXPECT_EQ (p.getParameterAt (ParamIndex::SoftClip)->getValue(), 1.0f);
        ++driveDraws[p.choiceParam (ParamIndex::DriveType).getIndex()];
    }
    // Items 0 and 17 are the two ends of the 18 drive types. A range that is one short at either
    // end would leave its count at zero.
    EXPECT_GT (driveDraws[0], 0) << "the first item can be drawn";
    EXPECT_GT (driveDraws[17], 0);

    EXPECT_EQ (host.changesOutsideGesture, 0);
    EXPECT_GT (host.changes[ParamIndex::SpeakerType], 0);
    EXPECT_GT (host.changes[ParamIndex::MicType], 0);
    // Every gesture that was begun must also have ended, or a host would still think the control
    // is held.
    for (const auto& [index, open] : host.openGestures)
        EXPECT_EQ (open, 0) << index;
    // The recorder is a local object while the processor belongs to the fixture and lives longer,
    // so it has to be removed before the test returns.
    p.juce::AudioProcessor::removeListener (&host);
}

TEST (Randomiser, UnitDrawsStayBelowOneAndTheTopOfARangeIsReachedInFloat)
{
    Randomiser r (5);
    for (int i = 0; i < 10000; ++i)
        EXPECT_LT (r.nextUnit(), 1.0f);
    const float span = 0.45f - 0.33f;
    // The factor falls about 0.00000012 short of one, which takes some 0.000000014 off the span.
    // That is less than half the gap between floats near 0.45, so the sum rounds to 0.45 itself.
    // This is why the range checks above allow the upper limit although unit draws stay below one.
    EXPECT_EQ (0.33f + span * 0.9999999f, 0.45f) << "the ranges are closed at the top in float";
}
