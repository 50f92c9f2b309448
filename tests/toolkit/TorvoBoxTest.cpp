#include <gtest/gtest.h>

#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/widgets/ActionMessages.h"
#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/TorvoBox.h"
#include "WidgetEvents.h"

namespace
{
using torvo::TorvoBox;
using namespace widgettest;

// A choice parameter on its own, for boxes that need one without a processor.
struct StubChoice : juce::AudioParameterChoice
{
    explicit StubChoice (int numChoices)
        : juce::AudioParameterChoice (juce::ParameterID { "Choice", 1 }, "Stub Type", names (numChoices), 0) {}

    static juce::StringArray names (int n)
    {
        juce::StringArray result;
        for (int i = 0; i < n; ++i)
            result.add ("Item " + juce::String (i + 1));
        return result;
    }
};

struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox* box) override { selections.push_back (box->getSelectedItemIndex()); }
    std::vector<int> selections;
};

// A box in a visible parent with the toolkit's look-and-feel, as in the window.
class BoxFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (400, 300);
        window = std::make_unique<guitest::TestWindow> (parent);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        guitest::pumpMessages (20);
        window.reset();
        parent.setLookAndFeel (nullptr);
    }

    // A box with n items bound to a stub of n choices; images when asked.
    std::unique_ptr<TorvoBox> makeBox (int n, juce::AudioProcessorParameter* param = nullptr, bool withImages = false,
                                       bool skipLast = false, int width = 220)
    {
        auto box = std::make_unique<TorvoBox>();
        parent.addAndMakeVisible (*box);
        for (int i = 0; i < n; ++i)
            box->addItemWithImage ("Item " + juce::String (i + 1), i + 1,
                                   withImages ? solidImage (30, 20, juce::Colour::fromHSV ((float) i / (float) n, 1.0f, 1.0f, 1.0f)) : juce::Image(),
                                   skipLast);
        box->setup (dynamic_cast<juce::RangedAudioParameter*> (param), 10, 10, width, 30);
        box->addListeners (&counter, nullptr);
        return box;
    }

    torvo::TorvoLookAndFeel lookAndFeel;
    juce::Component parent;
    std::unique_ptr<guitest::TestWindow> window;
    ChangeCounter counter;
};

TEST_F (BoxFixture, ClickZonesStepOrOpenTheList)
{
    // From item index 2 of 5: back gives 1, forward 3, the middle opens the list.
    const struct { bool edgeZones; int width, x; int selected; bool listOpens; } cases[] = {
        { true, 220, 0, 1, false },   { true, 220, 44, 1, false },  { true, 220, 45, 2, true },
        { true, 220, 110, 2, true },  { true, 220, 175, 2, true },  { true, 220, 176, 3, false },
        { true, 220, 219, 3, false },
        { false, 200, 99, 1, false }, { false, 200, 100, 3, false }, { false, 200, 0, 1, false },
    };
    for (const auto& c : cases)
    {
        auto box = makeBox (5, nullptr, false, false, c.width);
        box->setArrows (true, c.edgeZones, c.edgeZones ? -1 : 42);
        box->setSelectedItemIndex (2, juce::dontSendNotification);
        box->mouseDown (mouseAt (*box, { (float) c.x, 15.0f }, leftButton));
        juce::ModifierKeys::currentModifiers = {};
        EXPECT_EQ (box->getSelectedItemIndex(), c.selected) << c.edgeZones << " x " << c.x;
        EXPECT_EQ (box->isPopupActive(), c.listOpens) << c.edgeZones << " x " << c.x;
        box->hidePopup();
        guitest::pumpMessages (10);
    }

    // Without chevrons every plain press opens the list.
    auto plain = makeBox (5);
    plain->mouseDown (mouseAt (*plain, { 1.0f, 15.0f }, leftButton));
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (plain->isPopupActive());
    plain->hidePopup();
}

TEST_F (BoxFixture, SteppingWrapsAndPassesOverSkippedAndDisabledItems)
{
    const struct { int n; bool skipLast; std::vector<int> disabled; int from, direction, to; } cases[] = {
        { 5, false, {}, 4, 1, 0 },      { 5, false, {}, 0, -1, 4 },     { 5, false, {}, 1, 1, 2 },
        { 5, true, {}, 3, 1, 0 },       { 5, true, {}, 0, -1, 3 },      { 5, true, {}, 2, 1, 3 },
        { 5, false, { 1, 2 }, 0, 1, 3 }, { 5, false, { 1, 2 }, 3, -1, 0 }, { 5, false, { 0 }, 4, 1, 1 },
        { 5, true, { 3 }, 2, 1, 0 },    { 1, false, {}, 0, 1, 0 },      { 1, false, {}, 0, -1, 0 },
        { 0, false, {}, -1, 1, -1 },
    };
    for (const auto& c : cases)
    {
        auto box = makeBox (c.n, nullptr, false, c.skipLast);
        for (auto index : c.disabled)
            box->setItemEnabled (index + 1, false);
        box->setSelectedItemIndex (c.from, juce::dontSendNotification);
        if (c.direction > 0)
            box->selectNextItem();
        else
            box->selectPreviousItem();
        EXPECT_EQ (box->getSelectedItemIndex(), c.to) << c.n << " items from " << c.from << " by " << c.direction;
    }
}

TEST_F (BoxFixture, RapidStepsGiveOneSelectionNowAndOneAfterTheLast)
{
    auto box = makeBox (6);
    box->setSelectedItemIndex (0, juce::dontSendNotification);

    const auto start = juce::Time::getMillisecondCounter();
    box->selectNextItem();
    EXPECT_EQ (box->getSelectedItemIndex(), 1);
    box->selectNextItem();
    box->selectNextItem();
    EXPECT_EQ (box->getSelectedItemIndex(), 1); // the later steps wait

    guitest::pumpMessages (40);
    EXPECT_EQ (counter.selections, std::vector<int> { 1 });
    ASSERT_TRUE (guitest::pumpUntil ([&] { return counter.selections.size() == 2; }, 500, 2));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 100u);
    EXPECT_EQ (counter.selections, (std::vector<int> { 1, 2 })); // steps do not add up beyond one
    guitest::pumpMessages (250);
    EXPECT_EQ (counter.selections.size(), 2u);

    // Once the debounce is over, a step selects at once again.
    box->selectNextItem();
    EXPECT_EQ (box->getSelectedItemIndex(), 3);
}

TEST_F (BoxFixture, RefreshKeepsOffAFreshChoice)
{
    StubChoice parameter (5);
    auto box = makeBox (5, &parameter);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (3.0f));
    box->syncFromParameter();
    EXPECT_EQ (box->getSelectedId(), 4);

    // Within a second of a step the refresh leaves the user's choice alone.
    box->selectNextItem();
    EXPECT_EQ (box->getSelectedId(), 5);
    guitest::pumpMessages (300);
    box->syncFromParameter();
    EXPECT_EQ (box->getSelectedId(), 5);
    guitest::pumpMessages (800);
    box->syncFromParameter();
    EXPECT_EQ (box->getSelectedId(), 4);

    // While the list is open, and shortly after it closes, too. (The list is closed by the test:
    // other programs' windows on the test display may take the focus, which closes any menu.)
    box->mouseDown (mouseAt (*box, { 110.0f, 15.0f }, leftButton));
    juce::ModifierKeys::currentModifiers = {};
    ASSERT_TRUE (box->isPopupActive());
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (1.0f));
    box->syncFromParameter();
    EXPECT_EQ (box->getSelectedId(), 4);
    box->hidePopup();
    const auto closed = juce::Time::getMillisecondCounter();
    guitest::pumpMessages (30);
    box->syncFromParameter();
    EXPECT_EQ (box->getSelectedId(), 4);
    ASSERT_TRUE (guitest::pumpUntil ([&] { box->syncFromParameter(); return box->getSelectedId() == 2; }, 500));
    EXPECT_GE (juce::Time::getMillisecondCounter() - closed, 50u);
    EXPECT_EQ (counter.selections.size(), 1u); // only the step told the listener
}

// A value the list has no item for (an empty sample list, a spare choice) shows the parameter's
// own text for it rather than an empty face; a picture box shows no picture and no text.
TEST_F (BoxFixture, AValueWithoutAnItemShowsTheParametersText)
{
    StubChoice parameter (5);
    auto box = makeBox (3, &parameter);
    auto showChoice = [&] (int index) {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) index));
        box->syncFromParameter();
    };

    showChoice (3);
    EXPECT_EQ (box->getText(), "Item 4");
    EXPECT_EQ (box->getSelectedId(), 0);
    showChoice (1);
    EXPECT_EQ (box->getText(), "Item 2");
    EXPECT_EQ (box->getSelectedId(), 2);

    // Emptied (a rescan found nothing) and refilled without the item: the text comes back.
    showChoice (4);
    box->clearItems();
    EXPECT_EQ (box->getText(), "");
    box->syncFromParameter();
    EXPECT_EQ (box->getText(), "Item 5");
    EXPECT_EQ (counter.selections.size(), 0u) << "showing the text is no selection";

    auto pictures = makeBox (3, &parameter, true);
    ASSERT_TRUE (pictures->isImageMode());
    pictures->syncFromParameter();
    EXPECT_EQ (pictures->getText(), "");
    EXPECT_FALSE (pictures->getItemImage().getImage().isValid());
}

TEST_F (BoxFixture, NormalisedValueFollowsTheSelectedId)
{
    StubChoice parameter (5);
    auto box = makeBox (5, &parameter);
    const struct { int id; float normalised; } cases[] = { { 1, 0.0f }, { 2, 0.25f }, { 3, 0.5f }, { 5, 1.0f } };
    for (const auto& c : cases)
    {
        box->setSelectedId (c.id, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (box->getNormalisedValue(), c.normalised) << c.id;
    }
    auto unbound = makeBox (5);
    unbound->setSelectedId (3, juce::dontSendNotification);
    EXPECT_EQ (unbound->getNormalisedValue(), 0.0f);
}

TEST_F (BoxFixture, WheelNeedsMoreThanOneFifthToMove)
{
    auto box = makeBox (5);
    box->setSelectedItemIndex (2, juce::dontSendNotification);
    const auto event = mouseAt (*box, { 50.0f, 15.0f }, {});
    box->mouseWheelMove (event, wheel (0.0f, 0.2f));
    EXPECT_EQ (box->getSelectedItemIndex(), 2);
    box->mouseWheelMove (event, wheel (0.0f, 0.2f));
    EXPECT_EQ (box->getSelectedItemIndex(), 1);
    box->mouseWheelMove (event, wheel (0.0f, 0.01f)); // 1.0 left over, a little more moves again
    EXPECT_EQ (box->getSelectedItemIndex(), 0);
    box->mouseWheelMove (event, wheel (0.0f, -0.3f));
    EXPECT_EQ (box->getSelectedItemIndex(), 1);
}

TEST_F (BoxFixture, PicturesFollowTheSelection)
{
    StubChoice parameter (3);
    auto box = makeBox (3, &parameter, true);
    ASSERT_TRUE (box->isImageMode());
    EXPECT_EQ (box->getItemImage().getBounds(), juce::Rectangle<int> (0, 0, 220, 30));
    const auto pictureColour = [&] { return box->getItemImage().getImage().getPixelAt (0, 0); };
    EXPECT_EQ (pictureColour(), juce::Colour::fromHSV (0.0f, 1.0f, 1.0f, 1.0f));

    box->selectNextItem();
    EXPECT_EQ (pictureColour(), juce::Colour::fromHSV (1.0f / 3.0f, 1.0f, 1.0f, 1.0f));
    parameter.setValueNotifyingHost (1.0f);
    guitest::pumpMessages (1100);
    box->syncFromParameter();
    EXPECT_EQ (pictureColour(), juce::Colour::fromHSV (2.0f / 3.0f, 1.0f, 1.0f, 1.0f));

    // An item without a picture (or with an empty text) keeps the lists apart: no picture shown.
    box->clearItems();
    box->addItemWithImage ("", 1, solidImage (4, 4, juce::Colours::red), false);
    box->addItemWithImage ("Only", 2, {}, false);
    EXPECT_EQ (box->getNumItems(), 1);
    box->setSelectedId (2, juce::dontSendNotification);
    box->selectNextItem();
    EXPECT_EQ (box->getItemImage().getImage().getWidth(), 4);
    EXPECT_EQ (pictureColour(), juce::Colours::red);
}

juce::String outline (const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        parts.add (it.getItem().isSeparator ? "-" : it.getItem().text + "#" + juce::String (it.getItem().itemID));
    return parts.joinIntoString (" ");
}

struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

TEST_F (BoxFixture, LockMenuLocksAndSendsItsMessages)
{
    StubChoice parameter (3);
    auto box = makeBox (3, &parameter);
    MessageLog log;
    box->addListeners (nullptr, &log);

    EXPECT_EQ (outline (box->buildPopupMenu()), "Lock#5 - Lock All#7 Unlock All#8");
    box->handleMenuResult (5);
    EXPECT_TRUE (box->isLocked());
    EXPECT_TRUE (box->isRandomLocked());
    EXPECT_TRUE (box->getLockIcon().isVisible());
    EXPECT_EQ (box->getLockIcon().getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
    EXPECT_EQ (outline (box->buildPopupMenu()), "Unlock#6 - Lock All#7 Unlock All#8");
    box->handleMenuResult (6);
    EXPECT_FALSE (box->isLocked());
    EXPECT_FALSE (box->isRandomLocked());
    EXPECT_FALSE (box->getLockIcon().isVisible());
    box->handleMenuResult (7);
    box->handleMenuResult (8);
    box->handleMenuResult (1);
    guitest::pumpMessages (30);
    EXPECT_EQ (log.messages, (juce::StringArray { torvo::ActionMessages::lockParameterUpdate, torvo::ActionMessages::lockParameterUpdate,
                                                  torvo::ActionMessages::lockParameterAll, torvo::ActionMessages::unlockParameterAll }));

    // A right press opens the menu; with swapped buttons the left one does.
    box->mouseDown (mouseAt (*box, { 110.0f, 15.0f }, rightButton));
    EXPECT_TRUE (menuIsOpen());
    box->setSwapMouseButtons (true);
    box->mouseDown (mouseAt (*box, { 110.0f, 15.0f }, leftButton));
    EXPECT_TRUE (menuIsOpen());
    EXPECT_FALSE (box->isPopupActive());
    juce::ModifierKeys::currentModifiers = {};

    // A box that was never set up has no lock at all.
    TorvoBox bare;
    bare.setParameterLocked (true);
    EXPECT_FALSE (bare.isLocked());
    EXPECT_EQ (bare.buildPopupMenu().getNumItems(), 0);
}

} // namespace

// A real click lands on the box's text label, which covers the box but for a one-pixel margin:
// the zones are still measured across the box itself.
TEST_F (BoxFixture, ClickZonesHoldUnderRealHitTesting)
{
    window->focus();
    const struct { bool edgeZones; int width, x; int selected; } cases[] = {
        { false, 200, 99, 1 }, { false, 200, 100, 3 },
        { true, 220, 44, 1 }, { true, 220, 45, 2 }, { true, 220, 175, 2 }, { true, 220, 176, 3 },
    };
    for (const auto& c : cases)
    {
        auto box = makeBox (5, nullptr, false, false, c.width);
        box->setArrows (true, c.edgeZones, c.edgeZones ? -1 : 42);
        box->setSelectedItemIndex (2, juce::dontSendNotification);
        window->click (box->getBounds().getTopLeft() + juce::Point<int> (c.x, 15));
        EXPECT_EQ (box->getSelectedItemIndex(), c.selected) << c.edgeZones << " x " << c.x;
        box->hidePopup();
        guitest::pumpMessages (10);
    }
}
