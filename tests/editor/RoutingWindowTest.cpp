#include "GuiTestSupport.h"
#include "editor/ProcessorView.h"

#include "editor/routing/RoutingWindow.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/TorvoLookAndFeel.h"

namespace
{
// Mouse events handed to a tile's own handlers: a press at its centre, drags that put its left
// edge where the test says, and the release there.
struct TileHand
{
    explicit TileHand (juce::Component& t) : tile (t), down (t.getLocalBounds().getCentre().toFloat()) {}

    juce::MouseEvent at (juce::Point<float> local, juce::ModifierKeys mods, bool dragged) const
    {
        juce::ModifierKeys::currentModifiers = mods;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &tile, &tile, now, down, now, 1, dragged);
    }

    void press (juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) { tile.mouseDown (at (down, mods, false)); }

    // Drags in steps until the tile's left edge is at x; the held tile's timer runs in between.
    void dragLeftEdgeTo (int x)
    {
        for (int step = 0; step < 8 && tile.getX() != x; ++step)
        {
            const auto offset = juce::Point<float> ((float) (x - tile.getX()), 0.0f);
            tile.mouseDrag (at (down + offset, juce::ModifierKeys::leftButtonModifier, true));
            guitest::pumpMessages (40);
        }
        // A hand never holds perfectly still: one more event after the held tile's timer has
        // read the new boundary lets the others make room, as they do for a user. The timer
        // runs every 30 ms, or later on a busy machine, so the event waits for it.
        if (auto* module = dynamic_cast<Module*> (&tile))
            guitest::pumpUntil ([module] { return module->dropBoundary == Module::boundaryFor (module->getX()); }, 5000);
        else
            guitest::pumpMessages (40);
        tile.mouseDrag (at (down, juce::ModifierKeys::leftButtonModifier, true));
        guitest::pumpMessages (40);
    }

    void release (juce::ModifierKeys mods = {})
    {
        tile.mouseUp (at (down, mods, true));
        juce::ModifierKeys::currentModifiers = {};
        guitest::pumpMessages (20);
    }

    juce::Component& tile;
    juce::Point<float> down;
};

struct RoutingFixture
{
    RoutingFixture()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (49, 56, 780, 253);
        window.showAnimated();
    }
    ~RoutingFixture() { window.setLookAndFeel (nullptr); }

    std::array<int, 6> order() const { return processor.routing.load().order; }

    KlangmorAudioProcessor processor;
    torvo::TorvoLookAndFeel lookAndFeel;
    RoutingWindow window { processor };
};
} // namespace

TEST (RoutingWindow, DraggingReordersWithTheAsymmetricBoundaries)
{
    RoutingFixture f;
    auto& drive = f.window.getModule (2);
    ASSERT_EQ (drive.slot, 2);

    TileHand hand (drive);
    hand.press();
    hand.dragLeftEdgeTo (455);
    EXPECT_EQ (f.order(), (std::array<int, 6> { 0, 1, 2, 3, 4, 5 })) << "nothing is written before the release";
    hand.release();
    EXPECT_EQ (drive.slot, 3);
    EXPECT_EQ (f.window.getModule (3).slot, 2);
    EXPECT_EQ (f.order(), (std::array<int, 6> { 0, 1, 3, 2, 4, 5 }));

    // From slot 3 (x = 390): left needs more than 85 px, right at least 175 px.
    struct Case { int dx; int slot; };
    for (const auto& c : { Case { -85, 3 }, Case { -86, 2 }, Case { 174, 3 }, Case { 175, 4 }, Case { 130, 3 } })
    {
        f.processor.routing.store ({ { 0, 1, 3, 2, 4, 5 }, 0 });
        f.window.syncModuleOrder();
        ASSERT_EQ (drive.slot, 3);
        TileHand again (drive);
        again.press();
        again.dragLeftEdgeTo (390 + c.dx);
        again.release();
        EXPECT_EQ (drive.slot, c.slot) << c.dx;
        EXPECT_EQ (f.processor.routing.load().slotOf (2), c.slot) << c.dx;
        EXPECT_TRUE (f.processor.routing.load().isValid());
    }
}

TEST (RoutingWindow, InputTileAndItsPadlock)
{
    RoutingFixture f;
    auto& input = f.window.getInputTile();

    // Open padlock: the INPUT tile can be dragged; dropped at x = 300 it takes slot 2.
    f.window.getInputLockButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (input.draggable);
    EXPECT_TRUE (f.processor.inputLocked.load());
    TileHand hand (input);
    hand.press();
    const auto offset = juce::Point<float> ((float) (300 - input.getX()), 0.0f);
    input.mouseDrag (hand.at (hand.down + offset, juce::ModifierKeys::leftButtonModifier, true));
    hand.release();
    EXPECT_EQ (input.slot, 2);
    EXPECT_EQ (f.processor.routing.getInput(), 2);
    EXPECT_TRUE (guitest::pumpUntil ([&] { return input.getX() == 292; }, 1000));

    // Open: reordering carries INPUT along with its module.
    f.processor.routing.store ({ { 2, 0, 1, 3, 4, 5 }, 2 });
    f.window.syncModuleOrder();
    EXPECT_EQ (f.processor.routing.getInput(), 2);

    // Closed: INPUT stays where it is and the module now in its slot becomes the input.
    f.window.getInputLockButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (input.draggable);
    EXPECT_FALSE (f.processor.inputLocked.load());
    f.window.syncInputPosition();
    EXPECT_TRUE (guitest::pumpUntil ([&] { return ! input.animator.isAnimating(); }, 5000));
    const auto inputSlot = SmallerModule::slotFor (input.getX());
    auto& moving = f.window.getModule (f.processor.routing.load().order[(size_t) inputSlot]);
    TileHand hand2 (moving);
    hand2.press();
    hand2.dragLeftEdgeTo (moving.getX() + 200);
    hand2.release();
    const auto now = f.processor.routing.load();
    EXPECT_EQ (now.input, now.order[(size_t) inputSlot]);
}

TEST (RoutingWindow, ADragLetGoWithCtrlHeldStillLands)
{
    // Ctrl only decides what a press does; a drag that has begun ends at the release whatever
    // keys are down then, instead of leaving the tile floating between the slots.
    RoutingFixture f;
    auto& drive = f.window.getModule (2);
    TileHand hand (drive);
    hand.press();
    hand.dragLeftEdgeTo (455);
    hand.release (juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (drive.dragging);
    EXPECT_EQ (drive.slot, 3);
    EXPECT_EQ (drive.getX(), 3 * 130);
    EXPECT_EQ (f.order(), (std::array<int, 6> { 0, 1, 3, 2, 4, 5 }));
    EXPECT_TRUE (f.window.getInputLockButton().isVisible());

    // The order from outside is followed again once nothing is held.
    f.processor.routing.store ({ { 5, 4, 3, 2, 1, 0 }, 0 });
    f.window.syncModuleOrder();
    EXPECT_EQ (f.window.getSlotToModule(), (std::array<int, 6> { 5, 4, 3, 2, 1, 0 }));

    auto& input = f.window.getInputTile();
    f.window.getInputLockButton().setToggleState (true, juce::sendNotificationSync);
    TileHand inputHand (input);
    inputHand.press();
    input.mouseDrag (inputHand.at (inputHand.down + juce::Point<float> ((float) (300 - input.getX()), 0.0f),
                                   juce::ModifierKeys::leftButtonModifier, true));
    inputHand.release (juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (input.dragging);
    EXPECT_EQ (f.processor.routing.getInput(), f.processor.routing.load().order[2]);
    EXPECT_TRUE (f.window.getInputLockButton().isVisible());
}

TEST (RoutingWindow, CtrlClickTogglesAModuleInOneGesture)
{
    RoutingFixture f;
    auto* noise = ProcessorView::findParameterNamed (f.processor, "Noise Enable");
    noise->setValueNotifyingHost (1.0f);
    f.window.syncModuleStates();

    struct Log : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { events.add ("set " + juce::String (v)); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
        juce::StringArray events;
    } log;
    noise->addListener (&log);

    TileHand hand (f.window.getModule (5));
    hand.press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    hand.release();
    noise->removeListener (&log);

    EXPECT_EQ (log.events, juce::StringArray ({ "begin", "set 0", "end" }));
    EXPECT_FLOAT_EQ (noise->getValue(), 0.0f);
    EXPECT_EQ (f.order(), (std::array<int, 6> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (f.window.getStripSnapshot().getWidth(), 264);
    EXPECT_EQ (f.window.getStripSnapshot().getHeight(), 74);

    // With the microphone module off its EQ tile shows off, whatever its own switch says.
    ProcessorView::findParameterNamed (f.processor, "Mic Enable")->setValueNotifyingHost (0.0f);
    ProcessorView::findParameterNamed (f.processor, "MicEQ Enable")->setValueNotifyingHost (1.0f);
    f.window.syncModuleStates();
    EXPECT_FALSE (f.window.getEqTile (false).enabled);
}

TEST (RoutingWindow, OrdersFromOutsideThatAreNotPermutationsShowTheDefault)
{
    KlangmorAudioProcessor processor;
    ASSERT_TRUE (processor.routing.store ({ { 5, 4, 3, 2, 1, 0 }, 3 }));
    const juce::String tag = "Klangmor_SETTINGS";
    for (const juce::String& modules : { "Module0=\"9\" Module1=\"1\" Module2=\"2\" Module3=\"3\" Module4=\"4\" Module5=\"5\"",
                                         "Module0=\"1\" Module1=\"1\" Module2=\"2\" Module3=\"3\" Module4=\"4\" Module5=\"5\"" })
    {
        processor.applyStateText ("<" + tag + " " + modules + " InputIndex=\"2\"/>");
        RoutingWindow window (processor);
        window.setBounds (49, 56, 780, 253);
        window.syncModuleOrder();
        EXPECT_EQ (window.getSlotToModule(), (std::array<int, 6> { 0, 1, 2, 3, 4, 5 })) << modules;
        EXPECT_TRUE (processor.routing.load().isValid());
    }
}

TEST (RoutingWindow, SnapshotMidDrag)
{
    GUITEST_REQUIRE_DISPLAY();
    RoutingFixture f;
    juce::LookAndFeel::setDefaultLookAndFeel (&f.lookAndFeel);
    ProcessorView::findParameterNamed (f.processor, "Compressor Enable")->setValueNotifyingHost (0.0f);
    f.window.syncModuleStates();
    // Held over slot 2, the tile makes the two tiles from slot 2 on slide one slot to the right.
    // The slides follow the wall clock and the held tile's timer starts them, so on a busy
    // machine they end later than their 90 ms: the picture waits for them to land.
    const auto order = f.window.getSlotToModule();
    auto& first = f.window.getModule (order[2]);
    auto& second = f.window.getModule (order[3]);
    const int firstTarget = second.getX(), secondTarget = f.window.getModule (order[4]).getX();
    TileHand hand (f.window.getModule (4));
    hand.press();
    hand.dragLeftEdgeTo (300);
    EXPECT_TRUE (guitest::pumpUntil ([&]
    {
        return first.getX() == firstTarget && second.getX() == secondTarget
            && ! first.animator.isAnimating() && ! second.animator.isAnimating();
    }, 5000));
    const auto image = guitest::snapshotOver (f.window, juce::Colour (0xff242626));
    guitest::savePng (image, "routing-window-mid-drag");
    hand.release();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    EXPECT_EQ (f.processor.routing.load().slotOf (4), 2);

    // Against the kept picture, with room for font rendering: at most 1 % of the pixels may be
    // more than a few levels off. KLANGMOR_UPDATE_GOLDEN=1 writes a new one.
    const auto golden = juce::File (KLANGMOR_SOURCE_DIR).getChildFile ("tests/editor/golden/routing-window-mid-drag.png");
    if (juce::SystemStats::getEnvironmentVariable ("KLANGMOR_UPDATE_GOLDEN", {}) == "1")
    {
        golden.getParentDirectory().createDirectory();
        golden.deleteFile();
        juce::FileOutputStream out (golden);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    const auto expected = juce::ImageFileFormat::loadFrom (golden);
    ASSERT_TRUE (expected.isValid()) << golden.getFullPathName();
    ASSERT_EQ (expected.getBounds(), image.getBounds());
    const auto differing = guitest::countDifferences (expected, image, image.getBounds(), 24);
    EXPECT_LE (differing, image.getWidth() * image.getHeight() / 100) << "see " << guitest::savePng (image, "routing-window-mid-drag-actual").getFullPathName();
}

namespace
{
// The strip picture's cell fill in a slot: the microphone and speaker cells are the lighter ones.
bool stripSlotIsLight (const juce::Image& strip, int slot)
{
    return strip.getPixelAt (slot * 44 + 12, 26).getRed() > 0x58;
}
} // namespace

TEST (RoutingWindow, OrdersFromOutsideReachTheTilesTheStripAndThePadlock)
{
    RoutingFixture f;
    ASSERT_TRUE (stripSlotIsLight (f.window.getStripSnapshot(), 0));
    ASSERT_FALSE (stripSlotIsLight (f.window.getStripSnapshot(), 5));

    // A loaded preset: the plug-in window calls syncModuleOrder.
    f.processor.routing.store ({ { 2, 3, 4, 5, 1, 0 }, 1 });
    f.processor.inputLocked = true;
    f.window.syncModuleOrder();
    EXPECT_EQ (f.window.getSlotToModule(), (std::array<int, 6> { 2, 3, 4, 5, 1, 0 }));
    EXPECT_FALSE (stripSlotIsLight (f.window.getStripSnapshot(), 0));
    EXPECT_TRUE (stripSlotIsLight (f.window.getStripSnapshot(), 5));
    EXPECT_TRUE (f.window.getInputLockButton().getToggleState());
    EXPECT_TRUE (f.window.getInputTile().draggable);

    // A pasted state, a recalled snapshot or a host restore: only the window's timer runs.
    f.processor.routing.store ({ { 5, 4, 3, 2, 1, 0 }, 3 });
    f.processor.inputLocked = false;
    f.window.syncModuleStates();
    f.window.syncInputPosition();
    EXPECT_EQ (f.window.getSlotToModule(), (std::array<int, 6> { 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (f.window.getModule (0).getX(), 5 * 130);
    EXPECT_FALSE (stripSlotIsLight (f.window.getStripSnapshot(), 0));
    EXPECT_TRUE (stripSlotIsLight (f.window.getStripSnapshot(), 4));
    EXPECT_FALSE (f.window.getInputLockButton().getToggleState());
    EXPECT_FALSE (f.window.getInputTile().draggable);
    // The INPUT tile shows where the input now enters, whatever the padlock says.
    EXPECT_EQ (f.window.getInputModule(), &f.window.getModule (3));
    EXPECT_EQ (f.window.getInputTile().getX(), 2 * 130 + 32) << "the compressor is in slot 2";
    EXPECT_EQ (f.processor.routing.load(), (RoutingOrder { { 5, 4, 3, 2, 1, 0 }, 3 }));

    // A new order with the same input moves the INPUT tile along with its module as well.
    f.processor.routing.store ({ { 0, 1, 2, 3, 4, 5 }, 3 });
    f.window.syncInputPosition();
    EXPECT_EQ (f.window.getInputTile().getX(), 3 * 130 + 32);
    EXPECT_EQ (f.window.getInputLockButton().getPosition(), juce::Point<int> (3 * 130 + 30, 45));
}
