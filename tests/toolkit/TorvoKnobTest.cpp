#include <gtest/gtest.h>

#include "toolkit/WidgetEvents.h"
#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "tests/EmptyProcessor.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/skin/SharedData.h"
#include "toolkit/widgets/TorvoKnob.h"
#include "toolkit/widgets/TorvoKnobBubbles.h"

#include <cmath>
#include <vector>

using torvo::TorvoKnob;

namespace
{
// A processor that only holds the parameters a knob is bound to, so their listeners and
// gestures behave as in a host.
struct StubProcessor : EmptyProcessor
{
    StubProcessor()
    {
        juce::AudioParameterFloatAttributes gainText;
        gainText = gainText.withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1) + " dB"; })
                           .withValueFromStringFunction ([] (const juce::String& t) { return t.getFloatValue(); });
        addParameter (gain = new juce::AudioParameterFloat ({ "Gain", 1 }, "Gain", { -24.0f, 24.0f }, 6.0f, gainText));
        addParameter (mode = new juce::AudioParameterChoice ({ "Mode", 1 }, "Mode", { "Off", "Slow", "Fast" }, 0));
    }

    const juce::String getName() const override { return "Stub"; }

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
};

// A filmstrip whose frame k is filled with the colour (k, 255 − k, 40), so a snapshot names the
// frame that was drawn.
juce::Image numberedStrip (int frameSize, int frames)
{
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        g.setColour (juce::Colour ((juce::uint8) k, (juce::uint8) (255 - k), (juce::uint8) 40));
        g.fillRect (0, k * frameSize, frameSize, frameSize);
    }
    return strip;
}

// The widgets read the system's modifier keys, as a real press sets them; the event carries the
// same state.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                             juce::Point<float> downAt, int clicks = 1, juce::Time when = juce::Time::getCurrentTime())
{
    juce::ModifierKeys::currentModifiers = mods;
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, when, downAt, when, clicks, position != downAt };
}

using widgettest::leftButton;
using widgettest::rightButton;

// What the slider tells its listeners, in order: "start", "value", "end".
struct SliderLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { events.push_back ("value"); }
    void sliderDragStarted (juce::Slider*) override { events.push_back ("start"); }
    void sliderDragEnded (juce::Slider*) override { events.push_back ("end"); }
    std::vector<std::string> events;
};

struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

void runMessageLoop (int milliseconds = 30)
{
    guitest::pumpMessages (milliseconds);
}

// A knob on a host window the way the plug-in window holds one: child of the host, bubbles on
// the host, the strip's frames drawn at half size.
struct KnobFixture : ::testing::Test
{
    void SetUp() override
    {
        host.setLookAndFeel (&lookAndFeel);
        host.setSize (400, 400);
        host.addAndMakeVisible (knob);
        knob.bubbleHost = &host;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModifierKeys::currentModifiers = {};
        host.setLookAndFeel (nullptr);
    }

    void bind (juce::RangedAudioParameter* parameter, int frameSize = 126, int frames = 129)
    {
        knob.setup (parameter, numberedStrip (frameSize, frames), frames, 100, 200);
        knob.setHighResolutionImage();
    }

    void press (juce::ModifierKeys mods, int clicks = 1)
    {
        const juce::Point<float> centre (15.0f, 15.0f);
        knob.mouseDown (mouseEvent (knob, centre, mods, centre, clicks));
    }

    void release (juce::ModifierKeys mods = leftButton)
    {
        const juce::Point<float> centre (15.0f, 15.0f);
        knob.mouseUp (mouseEvent (knob, centre, mods.withoutMouseButtons(), centre));
    }

    double gainNormalised() const { return static_cast<juce::RangedAudioParameter*> (processor.gain)->getValue(); }

    torvo::TorvoLookAndFeel lookAndFeel;
    StubProcessor processor;
    juce::Component host;
    TorvoKnob knob { "knob" };
};
} // namespace

TEST_F (KnobFixture, FrameIndexTruncatesAndPaintDrawsThatFrame)
{
    struct Case { double start, end, interval, value; int frames, frame; };
    const Case cases[] = {
        { 0.0, 1.0, 0.0, 1.0, 129, 128 },
        { 0.0, 1.0, 0.0, 0.999, 129, 127 },
        { 0.0, 1.0, 0.0, 0.0, 129, 0 },
        { 0.0, 1.0, 0.0, 0.5, 129, 64 },
        { 0.0, 1.0, 0.501, 0.0, 3, 0 },     // the three-way switch's positions
        { 0.0, 1.0, 0.501, 0.501, 3, 1 },
        { 0.0, 1.0, 0.501, 1.0, 3, 2 },
        { 0.0, 4.0, 1.0, 3.0, 5, 3 },       // a range of its own spans its frames
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + " of " + juce::String (c.frames));
        bind (nullptr, 40, c.frames);
        knob.setKnobRange (c.start, c.end, c.interval);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), c.frame);

        const auto shot = knob.createComponentSnapshot (knob.getLocalBounds());
        EXPECT_EQ (shot.getPixelAt (10, 10).getRed(), c.frame);
        EXPECT_EQ (shot.getPixelAt (10, 10).getGreen(), 255 - c.frame);
    }

    // A float parameter's full value is the last frame, not one short of it.
    bind (processor.gain);
    knob.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (knob.getFrameIndex(), 128);
}

TEST_F (KnobFixture, DrawnSizeIsHalfTheFrameAndLockIconSitsOnTheKnob)
{
    struct Case { int frameSize, drawn; };
    for (const auto& c : { Case { 126, 63 }, Case { 62, 31 } })
    {
        knob.imageScale = 1;
        knob.setup (processor.gain, numberedStrip (c.frameSize, 129), 129, 100, 200);
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (100, 200, c.frameSize, c.frameSize));
        knob.setHighResolutionImage();
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (100, 200, c.drawn, c.drawn));
        EXPECT_EQ (knob.lockIcon.getParentComponent(), &host);
        EXPECT_EQ (knob.lockIcon.getBounds(), juce::Rectangle<int> (102, 202, 13, 13));
    }

    // A knob without a parent carries the icon itself.
    TorvoKnob loose ("loose");
    loose.setup (nullptr, numberedStrip (62, 129), 129, 0, 0);
    loose.setHighResolutionImage();
    EXPECT_EQ (loose.lockIcon.getParentComponent(), &loose);
    EXPECT_EQ (loose.lockIcon.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
}

TEST_F (KnobFixture, ValueBubbleAndEditBubbleSitUnderTheKnob)
{
    bind (processor.gain);
    knob.bubbleOffsetY = -105.0f;
    knob.bubbleOffsetX = 3.7f;
    press (leftButton);
    release();

    auto* bubble = knob.getValueBubble();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), &host);
    EXPECT_EQ (bubble->getText(), "6.0 dB");
    const auto font = lookAndFeel.getSliderPopupFont (knob);
    ASSERT_FLOAT_EQ (font.getHeight(), 14.0f);
    const int textWidth = (int) std::ceil (font.getStringWidthFloat ("6.0 dB"));
    EXPECT_EQ (bubble->getBounds(), juce::Rectangle<int> (100 + 3 + (63 - textWidth - 20) / 2, 200 - 105 + 63 + 5,
                                                          textWidth + 21, 22 + 3));

    struct Case { int editWidth, expectedWidth; };
    for (const auto& c : { Case { -1, 63 }, Case { 50, 50 }, Case { 90, 90 } })
    {
        knob.editBubbleWidth = c.editWidth;
        knob.showEditBubble();
        auto* edit = knob.getEditBubble();
        ASSERT_NE (edit, nullptr);
        EXPECT_EQ (edit->getBounds(), juce::Rectangle<int> (100 + 3 - (c.expectedWidth - 63) / 2, 200 - 105 + 63 + 5,
                                                            c.expectedWidth, 28));
    }

    // A small knob's edit bubble is never narrower than 50.
    bind (processor.gain, 62);
    knob.editBubbleWidth = 0;
    knob.showEditBubble();
    EXPECT_EQ (knob.getEditBubble()->getWidth(), 50);
}

// The edit bubble shows the whole text it is opened with, however narrow the width asked for.
TEST_F (KnobFixture, EditBubbleFitsItsText)
{
    bind (processor.gain, 62);
    static_cast<juce::RangedAudioParameter*> (processor.gain)->setValueNotifyingHost (processor.gain->convertTo0to1 (-12.0f));
    knob.editBubbleWidth = 50;
    knob.showEditBubble();
    auto* edit = knob.getEditBubble();
    ASSERT_NE (edit, nullptr);
    auto& editor = edit->getTextEditor();
    ASSERT_EQ (editor.getText(), "-12.0 dB");

    // The text's ink spans its whole laid-out width, away from the bubble's rounded ends.
    edit->finishFades();
    editor.setHighlightedRegion ({});
    const auto image = guitest::snapshot (*edit);
    guitest::savePng (image, "knob-edit-bubble");
    const auto background = image.getPixelAt (image.getWidth() / 2, 3);
    const auto ink = guitest::boundsOf (image.getClippedImage (image.getBounds().reduced (2)), [&] (juce::Colour c) {
        return std::abs (c.getBrightness() - background.getBrightness()) > 0.4f;
    });
    const int textWidth = (int) std::ceil (editor.getFont().getStringWidthFloat (editor.getText()));
    EXPECT_GE (ink.getWidth(), textWidth - 3) << "the text is cut: " << ink.toString() << " in " << edit->getBounds().toString();
    EXPECT_GE (ink.getX() + 2, 4);
    EXPECT_LE (ink.getRight() + 2, edit->getWidth() - 4);
    // Centred under the knob as before, and no narrower than asked.
    EXPECT_GE (edit->getWidth(), 50);
    EXPECT_NEAR (edit->getBounds().getCentreX(), knob.getBounds().getCentreX(), 1);

    // A short text keeps the width asked for; a longer value typed in widens it again.
    static_cast<juce::RangedAudioParameter*> (processor.gain)->setValueNotifyingHost (processor.gain->convertTo0to1 (6.0f));
    knob.showEditBubble();
    EXPECT_EQ (edit->getWidth(), 50);
    editor.setText ("-12", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop();
    EXPECT_EQ (editor.getText(), "-12.0 dB");
    EXPECT_EQ (edit->getWidth(), image.getWidth());
}

TEST_F (KnobFixture, BubblesFadeInAndHideAfterRelease)
{
    bind (processor.gain);
    press (leftButton);
    auto* bubble = knob.getValueBubble();
    ASSERT_NE (bubble, nullptr);
    bubble->finishFades();
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_NEAR (bubble->getAlpha(), 0.95f, 1.0f / 255.0f);

    release();
    EXPECT_TRUE (bubble->isHideTimerRunning());
    runMessageLoop (900);
    EXPECT_FALSE (bubble->isVisible());
    EXPECT_FLOAT_EQ (bubble->getAlpha(), 0.0f);

    // Without a parameter the bubble says so.
    bind (nullptr);
    press (leftButton);
    EXPECT_EQ (knob.getValueBubble()->getText(), "na");
    release();
}

TEST_F (KnobFixture, DiscreteWheelStepsAndWrapsBothWays)
{
    bind (processor.mode, 40, 3);
    SliderLog log;
    knob.addListener (&log);

    struct Case { double from; float deltaY; bool reversed; double to; };
    const Case cases[] = {
        { 0.0, 1.0f, false, 0.5 },
        { 0.5, 1.0f, false, 1.0 },
        { 1.0, 1.0f, false, 0.0 },    // past the end wraps to the start
        { 0.0, -1.0f, false, 1.0 },   // before the start wraps to the end
        { 0.5, -1.0f, false, 0.0 },
        { 1.0, 1.0f, true, 0.5 },     // a reversed wheel turns the other way
        { 0.0, -1.0f, true, 0.5 },
    };
    auto when = juce::Time::getCurrentTime();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " " + juce::String (c.deltaY));
        knob.setValue (c.from, juce::dontSendNotification);
        log.events.clear();
        juce::MouseWheelDetails wheel { 0.0f, c.deltaY, c.reversed, false, false };
        when = when + juce::RelativeTime::milliseconds (10);
        knob.mouseWheelMove (mouseEvent (knob, { 10.0f, 10.0f }, {}, { 10.0f, 10.0f }, 1, when), wheel);
        EXPECT_NEAR (knob.getValue(), c.to, 1.0e-9);
        EXPECT_EQ (log.events, std::vector<std::string> { "value" });
    }
    knob.removeListener (&log);
}

TEST_F (KnobFixture, ReturnInTheEditBubbleWritesThroughTheParameterText)
{
    bind (processor.gain);
    press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    release();

    auto* edit = knob.getEditBubble();
    ASSERT_NE (edit, nullptr);
    EXPECT_TRUE (edit->isVisible());
    auto& editor = edit->getTextEditor();
    EXPECT_EQ (editor.getText(), "6.0 dB");
    EXPECT_EQ (knob.getValueBubble(), nullptr);   // a Shift-click starts no drag

    struct Case { const char* typed; float plain; const char* shown; };
    for (const auto& c : { Case { "-12", -12.0f, "-12.0 dB" }, Case { "3.5 dB", 3.5f, "3.5 dB" }, Case { "99", 24.0f, "24.0 dB" } })
    {
        editor.setText (c.typed, false);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoop();
        EXPECT_NEAR (processor.gain->get(), c.plain, 1.0e-4f) << c.typed;
        EXPECT_EQ (editor.getText(), c.shown);
    }

    // The knob follows on the window's next refresh, not before.
    EXPECT_NE (knob.getValue(), gainNormalised());
    knob.syncFromParameter();
    EXPECT_NEAR (knob.getValue(), gainNormalised(), 1.0e-9);

    // Escape hides it after a short pause.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop();
    EXPECT_TRUE (edit->isHideTimerRunning());
}

TEST_F (KnobFixture, DoubleClickAndAltClickReturnToTheDefault)
{
    bind (processor.gain);
    SliderLog log;
    knob.addListener (&log);
    const auto defaultValue = (double) static_cast<juce::RangedAudioParameter*> (processor.gain)->getDefaultValue();

    knob.setValue (0.1, juce::dontSendNotification);
    knob.mouseDoubleClick (mouseEvent (knob, { 10.0f, 10.0f }, leftButton, { 10.0f, 10.0f }, 2));
    EXPECT_NEAR (knob.getValue(), defaultValue, 1.0e-6);
    EXPECT_EQ (log.events, (std::vector<std::string> { "start", "value", "end" }));

    log.events.clear();
    knob.setValue (0.9, juce::dontSendNotification);
    press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    release();
    EXPECT_NEAR (knob.getValue(), defaultValue, 1.0e-6);
    EXPECT_EQ (log.events, (std::vector<std::string> { "start", "value", "end" }));

    // An unbound knob returns to the middle.
    bind (nullptr);
    knob.setValue (0.2, juce::dontSendNotification);
    knob.mouseDoubleClick (mouseEvent (knob, { 10.0f, 10.0f }, leftButton, { 10.0f, 10.0f }, 2));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    knob.removeListener (&log);
}

TEST_F (KnobFixture, MenuOffersEditAndLockItemsAndSendsTheirMessages)
{
    bind (processor.gain);
    MessageLog log;
    knob.addActionListener (&log);

    auto ids = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray found;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (! item.isSeparator)
                found.add (item.text + "=" + juce::String (item.itemID));
        }
        return found.joinIntoString (", ");
    };
    knob.buildPopupMenu();
    EXPECT_EQ (ids (knob.menu), "Edit Value=8, Parameter Lock=0, Lock=1, Lock All=3, Unlock All=4");

    struct Case { int id; const char* message; bool lockedAfter; };
    const Case cases[] = {
        { 1, "LockParameterUpdate", true },
        { 3, "LockParameterAll", true },
        { 4, "unLockParameterAll", true },   // the window answers these; the knob keeps its own lock
        { 2, "LockParameterUpdate", false },
    };
    for (const auto& c : cases)
    {
        log.messages.clear();
        knob.handleMenuResult (c.id);
        runMessageLoop();
        EXPECT_EQ (log.messages, juce::StringArray (c.message)) << c.id;
        EXPECT_EQ (knob.locked, c.lockedAfter) << c.id;
        EXPECT_EQ (knob.randomLocked, c.lockedAfter) << c.id;
        EXPECT_EQ (knob.lockIcon.isVisible(), c.lockedAfter) << c.id;
        if (c.id == 1)
        {
            knob.buildPopupMenu();
            EXPECT_EQ (ids (knob.menu), "Edit Value=8, Parameter Lock=0, Unlock=2, Lock All=3, Unlock All=4");
        }
    }

    log.messages.clear();
    knob.handleMenuResult (8);
    ASSERT_NE (knob.getEditBubble(), nullptr);
    EXPECT_TRUE (knob.getEditBubble()->isVisible());
    EXPECT_EQ (knob.getEditBubble()->getTextEditor().getText(), "6.0 dB");
    runMessageLoop();
    EXPECT_TRUE (log.messages.isEmpty());

    // Entering the knob names it to the window.
    knob.mouseEnter (mouseEvent (knob, { 1.0f, 1.0f }, {}, { 1.0f, 1.0f }));
    runMessageLoop();
    EXPECT_EQ (log.messages, juce::StringArray ("TorvoKnobName"));
    knob.removeActionListener (&log);
}

TEST_F (KnobFixture, RightButtonOpensTheMenuUnlessSwappedOrUnbound)
{
    SliderLog log;
    knob.addListener (&log);

    struct Case { bool bound, swapped; juce::ModifierKeys button; bool menuOpens; };
    const Case cases[] = {
        { true, false, rightButton, true },
        { true, false, leftButton, false },
        { true, true, leftButton, true },
        { true, true, rightButton, false },
        { false, false, rightButton, false },   // a knob without a parameter has no menu
        { true, false, widgettest::ctrlLeftButton, false },   // Ctrl is the slider's fine drag, not a menu
        { true, true, widgettest::ctrlLeftButton, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.bound) + juce::String ((int) c.swapped) + juce::String ((int) c.button.isRightButtonDown()));
        bind (c.bound ? processor.gain : nullptr);
        knob.swapMouseButtons = c.swapped;
        log.events.clear();
        press (c.button);
        EXPECT_EQ (widgettest::menuIsOpen(), c.menuOpens);
        // A closed menu leaves the knob free for the refresh even when its release never came.
        if (c.menuOpens)
            EXPECT_FALSE (knob.dragging);
        release (c.button);
        // Whatever does not open the menu starts and ends a drag.
        EXPECT_EQ (log.events.empty(), c.menuOpens);
        runMessageLoop();
    }
    knob.removeListener (&log);
}

TEST_F (KnobFixture, LockIconFollowsTheKnobsVisibility)
{
    bind (processor.gain);
    knob.setParameterLocked (true);
    EXPECT_TRUE (knob.lockIcon.isVisible());
    knob.setVisible (false);
    EXPECT_FALSE (knob.lockIcon.isVisible());
    knob.setVisible (true);
    EXPECT_TRUE (knob.lockIcon.isVisible());

    // Without the lock feature nothing shows, but the randomiser's flag still follows.
    knob.setParameterLocked (false);
    knob.lockEnabled = false;
    knob.setParameterLocked (true);
    EXPECT_FALSE (knob.lockIcon.isVisible());
    EXPECT_FALSE (knob.locked);
    EXPECT_TRUE (knob.randomLocked);
}

TEST_F (KnobFixture, RefreshLeavesAHeldKnobAlone)
{
    bind (processor.gain);
    processor.gain->setValueNotifyingHost (0.25f);
    press (leftButton);
    knob.syncFromParameter();
    EXPECT_NE (knob.getValue(), 0.25);
    release();
    knob.syncFromParameter();
    EXPECT_NEAR (knob.getValue(), gainNormalised(), 1.0e-9);
}

namespace
{
// Writes the parameter the way the plug-in window's slider listener does: one gesture from drag
// start to drag end, every value in between.
struct GestureWriter : juce::Slider::Listener
{
    explicit GestureWriter (juce::RangedAudioParameter& p) : parameter (p) {}
    void sliderDragStarted (juce::Slider*) override { parameter.beginChangeGesture(); }
    void sliderValueChanged (juce::Slider* s) override { parameter.setValueNotifyingHost ((float) s->getValue()); }
    void sliderDragEnded (juce::Slider*) override { parameter.endChangeGesture(); }
    juce::RangedAudioParameter& parameter;
};

struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { if (events.empty() || events.back() != "set") events.push_back ("set"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }
    std::vector<std::string> events;
};
} // namespace

TEST (KnobGesture, DragOfAProcessorParameterIsOneGesture)
{
    KlangmorAudioProcessor processor;
    auto* parameter = processor.getParameterAt (ParamIndex::DriveParameter1);
    juce::Component host;
    host.setSize (400, 400);
    TorvoKnob knob ("Drive Parameter 1");
    host.addAndMakeVisible (knob);
    knob.bubbleHost = &host;
    knob.setup (parameter, numberedStrip (126, 129), 129, 140, 200);
    knob.setHighResolutionImage();

    GestureWriter writer (*parameter);
    knob.addListener (&writer);
    GestureLog log;
    parameter->addListener (&log);

    // A real drag through the window's peer: hit testing, the system's modifier state and the
    // slider's own drag all run as they do for a user.
    guitest::TestWindow window (host);
    ASSERT_NE (window.peer(), nullptr);
    const float before = parameter->getValue();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const juce::Point<float> start (140.0f + 30.0f, 200.0f + 30.0f);
    auto now = juce::Time::currentTimeMillis();
    auto send = [&] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        window.peer()->handleMouseEvent (source, at, mods, juce::MouseInputSource::defaultPressure, 0.0f, now += 20);
    };
    send (start, {});
    send (start, leftButton);
    for (int step = 1; step <= 8; ++step)
        send (start.translated (0.0f, -5.0f * (float) step), leftButton);
    send (start.translated (0.0f, -40.0f), {});
    guitest::pumpMessages (20);

    ASSERT_NE (knob.getValueBubble(), nullptr);
    EXPECT_FALSE (knob.dragging);
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin", "set", "end" }));
    EXPECT_GT (parameter->getValue(), before);
    EXPECT_DOUBLE_EQ ((double) parameter->getValue(), (double) (float) knob.getValue());

    parameter->removeListener (&log);
    knob.removeListener (&writer);
}

namespace
{
// A rotary strip like the skin's when the skin has none yet: a dark cap with a light pointer
// sweeping 270 degrees over the frames.
juce::Image pointerStrip (int frameSize, int frames)
{
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        const auto cap = juce::Rectangle<float> (0.0f, (float) (k * frameSize), (float) frameSize, (float) frameSize).reduced (frameSize * 0.08f);
        g.setColour (juce::Colour (0xff2b2f33));
        g.fillEllipse (cap);
        g.setColour (juce::Colour (0xff596068));
        g.drawEllipse (cap.reduced (1.5f), 3.0f);
        const float angle = juce::degreesToRadians (-135.0f + 270.0f * (float) k / (float) (frames - 1));
        const auto centre = cap.getCentre();
        const auto tip = centre.getPointOnCircumference (cap.getWidth() * 0.38f, angle);
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawLine ({ centre.getPointOnCircumference (cap.getWidth() * 0.12f, angle), tip }, frameSize * 0.06f);
    }
    return strip;
}
} // namespace

// The knobs as a user sees them: two sizes at several values, a locked one with its padlock, the
// value bubble under one and the edit bubble under another. The picture goes to the snapshot
// folder to be looked at.
TEST (KnobLook, KnobsBubblesAndPadlockOnAPanel)
{
    juce::SharedResourcePointer<SharedData> skin;
    const auto big = skin->copyOf (skin->bigKnobStrip).isValid() ? skin->copyOf (skin->bigKnobStrip) : pointerStrip (126, 129);
    const auto small = skin->copyOf (skin->smallKnobStrip).isValid() ? skin->copyOf (skin->smallKnobStrip) : pointerStrip (62, 129);

    KlangmorAudioProcessor processor;
    torvo::TorvoLookAndFeel lookAndFeel;
    juce::Component panel;
    panel.setLookAndFeel (&lookAndFeel);
    panel.setSize (420, 190);

    struct Row { int parameter; bool large; int x, y; float value; bool locked; };
    const Row rows[] = {
        { ParamIndex::DriveParameter1, true, 20, 20, 0.0f, false },
        { ParamIndex::FilterCutoff, true, 110, 20, 0.5f, true },
        { ParamIndex::Input, true, 200, 20, 1.0f, false },
        { ParamIndex::SpeakerOutput, false, 300, 36, 0.25f, false },
        { ParamIndex::SpeakerIRPitch, false, 360, 36, 0.8f, true },
    };
    juce::OwnedArray<TorvoKnob> knobs;
    for (const auto& row : rows)
    {
        auto* parameter = processor.getParameterAt (row.parameter);
        parameter->setValueNotifyingHost (row.value);
        auto* knob = knobs.add (new TorvoKnob (parameter->getName (50)));
        panel.addAndMakeVisible (knob);
        knob->setup (parameter, row.large ? big : small, 129, row.x, row.y);
        knob->bubbleHost = &panel;
        knob->setHighResolutionImage();
        knob->setParameterLocked (row.locked);
    }

    const juce::Point<float> centre (20.0f, 20.0f);
    knobs[1]->mouseDown (mouseEvent (*knobs[1], centre, leftButton, centre));
    knobs[1]->getValueBubble()->finishFades();
    knobs[3]->showEditBubble();
    knobs[3]->getEditBubble()->finishFades();

    juce::Image shot (juce::Image::ARGB, panel.getWidth() * 2, panel.getHeight() * 2, true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xff3c4249));
        g.drawImageAt (guitest::snapshot (panel, 2.0f), 0, 0);
    }
    guitest::savePng (shot, "knob-look");

    // Each knob shows the frame of its value: the pointer of the middle knob stands straight up.
    const auto middle = knobs[1]->getBounds();
    EXPECT_GT (shot.getPixelAt ((middle.getCentreX()) * 2, (middle.getY() + 16) * 2).getBrightness(), 0.6f);

    // The value bubble's body is the look-and-feel's light bubble colour over the panel.
    auto* bubble = knobs[1]->getValueBubble();
    const auto bubbleBody = shot.getPixelAt ((bubble->getX() + 6) * 2, bubble->getBounds().getCentreY() * 2);
    EXPECT_GT (bubbleBody.getBrightness(), 0.75f) << guitest::describe (bubbleBody);

    // The padlock sits in the top-left corner of a locked knob only.
    EXPECT_TRUE (knobs[1]->lockIcon.isVisible());
    EXPECT_FALSE (knobs[0]->lockIcon.isVisible());
    EXPECT_EQ (knobs[1]->lockIcon.getBounds(), juce::Rectangle<int> (112, 22, 13, 13));

    knobs[1]->mouseUp (mouseEvent (*knobs[1], centre, {}, centre));

    // The right-click menu of the locked knob, opened on screen: the lock entries carry their
    // padlock icons from the skin.
    knobs[1]->buildPopupMenu();
    for (juce::PopupMenu::MenuItemIterator it (knobs[1]->menu, true); it.next();)
        if (it.getItem().itemID == TorvoKnob::unlockId)
            EXPECT_NE (it.getItem().image, nullptr);

    guitest::TestWindow window (panel);
    const auto onScreen = knobs[1]->getScreenBounds();
    // No pumping before the picture: an open menu closes itself when the test display's pointer
    // is not over it.
    knobs[1]->menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (onScreen));
    auto saveOpenMenu = [&panel] (const juce::String& name)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* menuWindow = desktop.getComponent (i); menuWindow != &panel && menuWindow->isShowing())
                guitest::savePng (guitest::snapshotOver (*menuWindow, juce::Colour (0xff3c4249), 2.0f), name);
        EXPECT_TRUE (widgettest::menuIsOpen()) << name;
    };
    saveOpenMenu ("knob-menu");

    for (juce::PopupMenu::MenuItemIterator it (knobs[1]->menu); it.next();)
        if (it.getItem().subMenu != nullptr)
        {
            juce::PopupMenu lockMenu (*it.getItem().subMenu);
            lockMenu.setLookAndFeel (&lookAndFeel);
            lockMenu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (onScreen));
            saveOpenMenu ("knob-lock-menu");
        }

    knobs.clear();
    panel.setLookAndFeel (nullptr);
}

// Asking for the edit bubble again while it still fades away (a Shift-click just after a drag or
// a click elsewhere sent it off) shows it again at once, ready for typing.
TEST_F (KnobFixture, EditBubbleReopensWhileItFadesAway)
{
    guitest::TestWindow window (host);
    bind (processor.gain);
    knob.showEditBubble();
    auto* edit = knob.getEditBubble();
    ASSERT_NE (edit, nullptr);
    edit->finishFades();
    ASSERT_TRUE (edit->isVisible());

    // The fade away runs for 300 ms; the new request comes a moment into it.
    edit->fadeOut();
    ASSERT_FALSE (edit->isVisible());
    runMessageLoop (30);
    knob.showEditBubble();
    EXPECT_TRUE (edit->isVisible());
    // What is left running is the fade in, not the old fade away: it ends shown, at full alpha.
    edit->finishFades();
    EXPECT_TRUE (edit->isVisible());
    EXPECT_NEAR (edit->getAlpha(), knob.bubbleMaxAlpha, 1.0f / 255.0f);
}
