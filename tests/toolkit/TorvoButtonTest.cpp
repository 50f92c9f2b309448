/*
 * Drives TorvoButton with synthetic mouse and wheel events and checks its toggle state, picture,
 * size, lock icon and menu. A button is set up either with a parameter, when it acts as a switch
 * with a lock menu, or with just a listener, when it flashes as a command. It tells its listeners
 * about a click and leaves writing the parameter to them, so the last test adds a listener that
 * does the write and records the gesture the host sees. Presses also touch JUCE's static modifier
 * state, which several tests clear by hand.
 */
#include <gtest/gtest.h>

#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/widgets/ActionMessages.h"
#include "toolkit/widgets/ParameterWrites.h"
#include "toolkit/widgets/TorvoButton.h"
#include "WidgetEvents.h"

namespace
{
using torvo::TorvoButton;
using namespace widgettest;

// Stores the toggle state as it was inside each callback, so the size gives the number of clicks
// and the values show that the state had already changed when listeners were told.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override { clicks.push_back (b->getToggleState()); }
    std::vector<bool> clicks;
};

// Keeps messages in order of arrival. Action messages are delivered through the message loop, so
// the log is read after pumping.
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// A bool parameter on its own, for buttons that need one without a processor.
struct StubParameter : juce::AudioParameterBool
{
    // Starts off, so a button bound to it starts with the off picture.
    StubParameter() : juce::AudioParameterBool (juce::ParameterID { "Stub", 1 }, "Stub Enable", false) {}
};

// Each button sits visible in a parent with the toolkit's look-and-feel, as in the window, with
// pictures of two colours; menus open inside the parent.
class ButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setBounds (0, 0, 400, 300);
        parent.setVisible (true);
        // The button has no pictures or parameter yet; each test calls one of the two setup
        // methods itself.
        parent.addAndMakeVisible (button);
    }

    // Detaches the look-and-feel from the parent before either is destroyed, since JUCE asserts
    // when a look-and-feel dies while a component still refers to it.
    void TearDown() override { parent.setLookAndFeel (nullptr); }

    // Declared first and so destroyed last, after the parent and the button that draw with it.
    torvo::TorvoLookAndFeel lookAndFeel;
    // juce::Image compares by shared pixel data, not by colour, so a check against off or on
    // passes when the button holds this very picture.
    juce::Image off = solidImage (46, 46, juce::Colours::darkgrey);
    juce::Image on = solidImage (46, 46, juce::Colours::dodgerblue);
    juce::Component parent;
    TorvoButton button;
    StubParameter parameter;
    ClickCounter counter;
};

TEST_F (ButtonFixture, SizeIsThePictureDividedByTheScale)
{
    // Sizes are rounded down: 45 / 2 gives 22 and 46 / 3 gives 15. The divisors 0, 1, 4 and -1
    // leave the picture at full size.
    const struct { int w, h, divisor, expectedW, expectedH; } cases[] = {
        { 100, 60, 2, 50, 30 }, { 46, 46, 2, 23, 23 }, { 44, 45, 2, 22, 22 }, { 90, 46, 3, 30, 15 },
        { 100, 60, 0, 100, 60 }, { 100, 60, 4, 100, 60 }, { 100, 60, -1, 100, 60 }, { 100, 60, 1, 100, 60 },
    };
    for (const auto& c : cases)
    {
        // The same button serves every case, so each setup meets the divisor left by the case
        // before, and the bounds are read after the new one is set.
        button.setupWithListener (solidImage (c.w, c.h, juce::Colours::red), solidImage (c.w, c.h, juce::Colours::blue), 10, 20, nullptr);
        button.setImageScale (c.divisor);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10, 20, c.expectedW, c.expectedH)) << c.w << "x" << c.h << " / " << c.divisor;
    }

    // An invalid picture gives a button of no size; the lock icon sits in the parent beside it.
    button.setButtonImages ({}, {}, 1.0f, true);
    // The position stays at 10, 20 although the size drops to nothing.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10, 20, 0, 0));
    EXPECT_EQ (button.getLockIcon().getParentComponent(), &parent);
    // The icon's bounds are in the parent's coordinates, 2 pixels in from the button's corner: 10
    // + 2 and 20 + 2. As a child of the parent it is not clipped by a button of no size.
    EXPECT_EQ (button.getLockIcon().getBounds(), juce::Rectangle<int> (12, 22, 13, 13));
}

TEST_F (ButtonFixture, ParameterButtonTogglesAboveOneHalf)
{
    // The limit itself counts as off: 0.5 stays off and 0.51 is on.
    const struct { float value; bool on; } cases[] = { { 0.0f, false }, { 0.5f, false }, { 0.51f, true }, { 1.0f, true } };
    for (const auto& c : cases)
    {
        // A float parameter with the range 0 to 1 can hold values around the limit, and its
        // normalised value equals its plain one.
        struct : juce::AudioParameterFloat
        {
            using juce::AudioParameterFloat::AudioParameterFloat;
        } continuous (juce::ParameterID { "Continuous", 1 }, "Continuous", 0.0f, 1.0f, c.value);
        // Declared after the parameter, so it is destroyed before the parameter it points to.
        TorvoButton b;
        b.setupWithParameter (&continuous, off, on, 0, 0);
        EXPECT_EQ (b.getToggleState(), c.on) << c.value;
        // Moves to the far side of the limit, so the sync is checked in both directions, on to off
        // as well as off to on.
        continuous.setValueNotifyingHost (c.on ? 0.0f : 1.0f);
        b.syncFromParameter();
        EXPECT_EQ (b.getToggleState(), ! c.on) << c.value;
        EXPECT_EQ (b.getTitle(), "Continuous");
    }
}

TEST_F (ButtonFixture, ParameterButtonClickTogglesAtPressAndShowsTheMatchingPicture)
{
    button.setupWithParameter (&parameter, off, on, 0, 0);
    button.addListeners (&counter, nullptr);
    button.addListeners (&counter, nullptr); // added once only
    EXPECT_EQ (button.getCurrentImage(), off);

    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (mouseAt (button, centre, leftButton));
    EXPECT_EQ (counter.clicks, std::vector<bool> { true }); // delivered at the press
    EXPECT_EQ (button.getCurrentImage(), on);
    button.mouseUp (mouseAt (button, centre, {}));
    // Longer than a moment's flash, so a button that wrongly behaved as a command would have
    // turned off by now.
    guitest::pumpMessages (150);
    EXPECT_TRUE (button.getToggleState()); // no flash for a switch

    click (button);
    EXPECT_EQ (counter.clicks, (std::vector<bool> { true, false }));
    EXPECT_EQ (button.getCurrentImage(), off);
    EXPECT_FALSE (parameter.get()); // the button never writes its parameter
}

TEST_F (ButtonFixture, CommandButtonFlashesUntilShortlyAfterRelease)
{
    button.setupWithListener (off, on, 0, 0, &counter);
    // Set before the centre is worked out, so the press lands inside the reduced 23 by 23 button.
    button.setImageScale (2);

    const auto centre = button.getLocalBounds().getCentre().toFloat();
    button.mouseDown (mouseAt (button, centre, leftButton));
    EXPECT_EQ (counter.clicks.size(), 1u);
    EXPECT_EQ (button.getCurrentImage(), on);
    guitest::pumpMessages (200); // held down: still on
    EXPECT_EQ (button.getCurrentImage(), on);

    // The modifier state is static in JUCE, so a mouse button left in it would carry over into
    // later events and tests.
    juce::ModifierKeys::currentModifiers = {};
    button.mouseUp (mouseAt (button, centre, {}));
    // Read after mouseUp returns, so the timing below counts from the release and not from the
    // press 200 ms earlier.
    const auto released = juce::Time::getMillisecondCounter();
    EXPECT_EQ (counter.clicks.size(), 1u); // no second click at the release
    guitest::pumpMessages (TorvoButton::flashMs / 2);
    if (juce::Time::getMillisecondCounter() - released < TorvoButton::flashMs) // unless a loaded machine slept past it
        EXPECT_EQ (button.getCurrentImage(), on);
    // Well past the flash time, counted from the release, so the picture must have gone back by
    // now.
    guitest::pumpMessages (TorvoButton::flashMs * 3);
    EXPECT_EQ (button.getCurrentImage(), off);
    EXPECT_EQ (counter.clicks.size(), 1u); // turning off tells nobody
}

TEST_F (ButtonFixture, WheelSwitchesOnAndOffWithOneClickEach)
{
    button.setupWithListener (off, on, 0, 0, &counter);
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto event = mouseAt (button, centre, {});

    // The rows run on one button, so each starts from the state the row before left, and clicks is
    // a running total. For example, the fourth row finds the button already on and the total stays
    // at 1; the last finds it off and brings it to 3.
    const struct { float dx, dy; bool on; size_t clicks; } steps[] = {
        { 0.0f, 0.005f, false, 0 },  // too small
        { 0.0f, 0.2f, true, 1 },     // up: on
        { 0.0f, 0.2f, true, 1 },     // already on: nothing
        { -0.2f, 0.0f, true, 1 },    // left counts as up
        { 0.0f, -0.2f, false, 2 },   // down: off
        { 0.2f, 0.0f, false, 2 },    // right counts as down
        { -0.2f, 0.0f, true, 3 },
    };
    for (const auto& s : steps)
    {
        button.mouseWheelMove (event, wheel (s.dx, s.dy));
        EXPECT_EQ (button.getToggleState(), s.on) << s.dx << ", " << s.dy;
        EXPECT_EQ (counter.clicks.size(), s.clicks) << s.dx << ", " << s.dy;
    }
}

TEST_F (ButtonFixture, PopupPressesOpenTheMenuOnlyWithAParameter)
{
    // Which press works the button and which opens the menu, in both mouse-button settings.
    const struct { bool swap; juce::ModifierKeys mods; bool toggles; } cases[] = {
        { false, leftButton, true }, { false, rightButton, false }, { false, ctrlLeftButton, false },
        { true, leftButton, false }, { true, rightButton, true }, { true, ctrlLeftButton, false },
    };
    for (const auto& c : cases)
    {
        // A new button in each pass starts off, because the parameter is off, so its state after
        // one press tells whether the press toggled it.
        TorvoButton b;
        parent.addAndMakeVisible (b);
        b.setupWithParameter (&parameter, off, on, 0, 0);
        b.setSwapMouseButtons (c.swap);
        b.mouseDown (mouseAt (b, { 5.0f, 5.0f }, c.mods));
        EXPECT_EQ (b.getToggleState(), c.toggles) << c.swap << " " << c.mods.getRawFlags();
        // The fifth row expects no menu straight after three rows that opened one, so a menu must
        // not outlast its pass.
        EXPECT_EQ (menuIsOpen(), ! c.toggles) << c.swap << " " << c.mods.getRawFlags();
        juce::ModifierKeys::currentModifiers = {};
    }

    button.setupWithListener (off, on, 0, 0, &counter);
    button.mouseDown (mouseAt (button, { 5.0f, 5.0f }, rightButton));
    // With no parameter there is nothing to lock, so the popup press is swallowed: it opens no
    // menu and does not count as a click either.
    EXPECT_FALSE (menuIsOpen());
    EXPECT_TRUE (counter.clicks.empty());
    juce::ModifierKeys::currentModifiers = {};
}

// Turns a menu into text such as "Lock#1+icon", with "-" for a separator, so one comparison covers
// order, wording, ids and icons. The ids are the numbers that handleMenuResult takes.
juce::StringArray menuItems (const juce::PopupMenu& menu)
{

    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().isSeparator ? "-"
                                            : it.getItem().text + "#" + juce::String (it.getItem().itemID)
                                                  + (it.getItem().image != nullptr ? "+icon" : ""));
    return items;
}

TEST_F (ButtonFixture, LockMenuLocksTheButtonAndSendsItsMessages)
{
    button.setupWithParameter (&parameter, off, on, 0, 0);
    MessageLog log;
    button.addListeners (nullptr, &log);

    EXPECT_EQ (menuItems (button.buildPopupMenu()).joinIntoString (" "), "Lock#1+icon - Lock All#3 Unlock All#4");
    // The result is passed in directly, as if the user had picked that id, so no menu has to be on
    // screen.
    button.handleMenuResult (1);
    EXPECT_TRUE (button.isLocked());
    EXPECT_TRUE (button.getLockIcon().isVisible());
    // The first entry changes both its text and its id with the lock state, so an old id cannot
    // mean the opposite action.
    EXPECT_EQ (menuItems (button.buildPopupMenu()).joinIntoString (" "), "Unlock#2+icon - Lock All#3 Unlock All#4");

    button.setVisible (false); // a hidden button hides its icon, and shows it again with itself
    EXPECT_FALSE (button.getLockIcon().isVisible());
    button.setVisible (true);
    EXPECT_TRUE (button.getLockIcon().isVisible());

    button.handleMenuResult (2);
    EXPECT_FALSE (button.isLocked());
    EXPECT_FALSE (button.getLockIcon().isVisible());
    button.handleMenuResult (3);
    button.handleMenuResult (4);
    // JUCE gives 0 when a menu is dismissed without a choice, and 9 matches no entry. Neither may
    // add a message.
    button.handleMenuResult (0);
    button.handleMenuResult (9);
    guitest::pumpMessages (50);
    // Six results give four messages: locking and unlocking this button both send the same update,
    // and the two entries for all parameters send one each.
    EXPECT_EQ (log.messages, (juce::StringArray { torvo::ActionMessages::lockParameterUpdate, torvo::ActionMessages::lockParameterUpdate,
                                                  torvo::ActionMessages::lockParameterAll, torvo::ActionMessages::unlockParameterAll }));
    // The list above compares the constants with themselves, so a changed spelling would pass
    // there. This pins the text itself, capital L included.
    EXPECT_EQ (juce::String (torvo::ActionMessages::unlockParameterAll), "unLockParameterAll");
}

TEST_F (ButtonFixture, AButtonWithoutParameterCountsAsLockedOnceReached)
{
    button.setupWithListener (off, on, 0, 0, &counter);
    EXPECT_FALSE (button.isLocked());
    button.setParameterLocked (false);
    // The call makes the button count as locked although the argument was false. Nothing shows it:
    // the icon stays hidden and the menu is empty.
    EXPECT_TRUE (button.isLocked());
    EXPECT_FALSE (button.getLockIcon().isVisible());
    EXPECT_EQ (button.buildPopupMenu().getNumItems(), 0);
    // Must do nothing without a parameter, rather than reach through a null pointer.
    button.syncFromParameter();
    EXPECT_FALSE (button.getToggleState());
}

// What the host sees of one parameter: gestures and values in order.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    // The value is the normalised one, so switching off is logged as "set 0" and switching on as
    // "set 1".
    void parameterValueChanged (int, float value) override { events.add ("set " + juce::String (value)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    juce::StringArray events;
};

// The window's button listener, as every parameter button is wired.
struct WindowListener : juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override
    {
        // The cast is unchecked, so this listener may be added to TorvoButtons alone.
        auto* button = static_cast<TorvoButton*> (b);
        // The toggle state has already changed when this runs, so it is the new value that gets
        // written. Command buttons have no parameter and are passed over.
        if (button->getParameter() != nullptr)
            ParameterWrites::writeOnce (button->getParameter(), ParameterWrites::toggleValue (button->getToggleState()));
    }
};

TEST (ButtonGestureTest, AClickIsOneGestureOnTheProcessorParameter)
{
    KlangmorAudioProcessor processor;
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[ParamIndex::SpeakerEnable]);
    ASSERT_NE (parameter, nullptr);
    // Turned on before the recorder is attached, so this write is not logged and the first click
    // goes from 1 to 0.
    parameter->setValueNotifyingHost (1.0f);

    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    parent.setVisible (true);
    TorvoButton button;
    parent.addAndMakeVisible (button);
    button.setupWithParameter (parameter, solidImage (90, 46, juce::Colours::grey), solidImage (90, 46, juce::Colours::blue), 0, 0);
    ASSERT_TRUE (button.getToggleState());

    WindowListener window;
    button.addListeners (&window, nullptr);
    GestureRecorder recorder;
    parameter->addListener (&recorder);

    click (button);
    // The value must lie between begin and end, so that the host sees each click as one complete
    // gesture. An extra write or a second gesture would lengthen the list.
    EXPECT_EQ (recorder.events, (juce::StringArray { "begin", "set 0", "end" }));
    recorder.events.clear();
    click (button);
    EXPECT_EQ (recorder.events, (juce::StringArray { "begin", "set 1", "end" }));
    // The recorder is destroyed before the processor, so without this the parameter would keep a
    // pointer to a dead listener.
    parameter->removeListener (&recorder);
}

} // namespace
