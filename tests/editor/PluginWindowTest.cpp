#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/layout/DesignLayout.h"
#include "toolkit/widgets/TorvoKnobBubbles.h"

#include <functional>
#include <string>
#include <tuple>

// The plug-in window's own listeners in an open editor: the noise envelope popup (how it opens
// and closes with its button, the window's background and the other knobs, and what it shows
// while open), the filter curve that follows its controls, and a preset load from the header.
namespace
{
juce::Point<int> centreOf (const juce::Component& c) { return c.getBounds().getCentre(); }

class PluginWindow : public editortest::OpenEditorFixture
{
protected:
    void SetUp() override
    {
        OpenEditorFixture::SetUp();
        guitest::pumpMessages (50);
    }

    EnvelopePopup& popup() { return window->getEnvelopePopup(); }
    torvo::TorvoButton& envelopeButton() { return window->getBody().button (layout::Button::envelope); }

    // A spot of bare window, where a click reaches the window itself.
    juce::Point<int> background()
    {
        const juce::Point<int> spot (600, 330);
        EXPECT_EQ (window->getComponentAt (spot), window) << "the spot must be bare window";
        return spot;
    }

    void clickEnvelopeButton() { host->click (centreOf (envelopeButton())); }

    // Long enough for the window's refresh to have run at least once.
    void waitForRefresh() { guitest::pumpMessages (3 * processor->refreshIntervalMs); }
};
} // namespace

// The open popup covers its own button, so it closes by a click on the bare window or a turn of
// another knob; however it closed, its button shows it closed and one click opens it again.
TEST_F (PluginWindow, EnvelopePopupOpensOnOneClickAfterAnyWayOfClosing)
{
    struct Closer
    {
        const char* name;
        std::function<void()> close;
    };
    const Closer closers[] = {
        { "a click on the bare window", [this] { host->click (background()); } },
        { "a turn of another knob", [this] {
              auto& level = window->getBody().knob (layout::Knob::noiseLevel);
              level.setValue (level.getValue() > 0.5 ? 0.2 : 0.8, juce::sendNotificationSync);
          } },
    };

    for (const auto& closer : closers)
    {
        SCOPED_TRACE (closer.name);
        clickEnvelopeButton();
        ASSERT_TRUE (popup().isVisible());
        EXPECT_TRUE (envelopeButton().getToggleState());

        closer.close();
        EXPECT_FALSE (popup().isVisible());
        waitForRefresh();
        EXPECT_FALSE (popup().isVisible()) << "nothing brings it back by itself";
        EXPECT_FALSE (envelopeButton().getToggleState());
    }

    clickEnvelopeButton();
    EXPECT_TRUE (popup().isVisible());
    // A click on the popup where its button lies, or a turn of its own knobs, keeps it open.
    clickEnvelopeButton();
    EXPECT_TRUE (popup().isVisible());
    popup().getAttackKnob().setValue (0.25, juce::sendNotificationSync);
    waitForRefresh();
    EXPECT_TRUE (popup().isVisible());
    EXPECT_TRUE (envelopeButton().getToggleState());
}

// Host automation of attack and release shows on the open popup's knobs without writing back.
TEST_F (PluginWindow, OpenEnvelopePopupFollowsTheHost)
{
    auto* attack = processor->getParameterAt (ParamIndex::NoiseEnvelopeAttack);
    auto* release = processor->getParameterAt (ParamIndex::NoiseEnvelopeRelease);
    ASSERT_EQ (attack->getName (50), "Noise Envelope Attack");
    ASSERT_EQ (release->getName (50), "Noise Envelope Release");

    attack->setValueNotifyingHost (0.1f);
    release->setValueNotifyingHost (0.9f);
    waitForRefresh();
    clickEnvelopeButton();
    ASSERT_TRUE (popup().isVisible());
    EXPECT_FLOAT_EQ ((float) popup().getAttackKnob().getValue(), attack->getValue()) << "shown as it opens";
    EXPECT_FLOAT_EQ ((float) popup().getReleaseKnob().getValue(), release->getValue());

    attack->setValueNotifyingHost (0.75f);
    release->setValueNotifyingHost (0.3f);
    waitForRefresh();
    EXPECT_FLOAT_EQ ((float) popup().getAttackKnob().getValue(), attack->getValue());
    EXPECT_FLOAT_EQ ((float) popup().getReleaseKnob().getValue(), release->getValue());
    EXPECT_FLOAT_EQ (attack->getValue(), 0.75f) << "the refresh only reads";
    EXPECT_FLOAT_EQ (release->getValue(), 0.3f);
    EXPECT_TRUE (popup().isVisible());

    guitest::savePng (guitest::snapshot (*window), "envelope-popup-open");
}

// A popup that opens again shows no bubble left over from the last time it was open.
TEST_F (PluginWindow, ReopenedEnvelopePopupShowsNoStaleBubble)
{
    clickEnvelopeButton();
    ASSERT_TRUE (popup().isVisible());
    auto& attackKnob = popup().getAttackKnob();
    attackKnob.showEditBubble();
    ASSERT_NE (attackKnob.getEditBubble(), nullptr);
    popup().getReleaseKnob().mouseWheelMove (
        juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          &popup().getReleaseKnob(), &popup().getReleaseKnob(), juce::Time::getCurrentTime(), {},
                          juce::Time::getCurrentTime(), 0, false),
        juce::MouseWheelDetails { 0.0f, 0.2f, false, false, false });
    ASSERT_NE (popup().getReleaseKnob().getValueBubble(), nullptr);

    host->click (background());
    ASSERT_FALSE (popup().isVisible());
    guitest::pumpMessages (50);

    clickEnvelopeButton();
    ASSERT_TRUE (popup().isVisible());
    EXPECT_EQ (attackKnob.getEditBubble(), nullptr);
    EXPECT_EQ (popup().getReleaseKnob().getValueBubble(), nullptr);
    for (auto* child : popup().getChildren())
        EXPECT_EQ (dynamic_cast<torvo::TorvoKnob::TorvoBubbleEditValueKnob*> (child), nullptr);
}

// The filter curve follows its knobs and its type as they change, not a refresh later.
TEST_F (PluginWindow, FilterCurveFollowsItsControlsAtOnce)
{
    auto& body = window->getBody();
    auto& curve = body.filterBox();
    struct Change
    {
        const char* name;
        std::function<void()> make;
    };
    const auto turn = [&body] (layout::Knob id) {
        auto& knob = body.knob (id);
        knob.setValue (knob.getValue() > 0.5 ? 0.1 : 0.9, juce::sendNotificationSync);
    };
    const Change changes[] = {
        { "cutoff", [&] { turn (layout::Knob::filterCutoff); } },
        { "resonance", [&] { turn (layout::Knob::filterResonance); } },
        { "type", [&] { curve.setSelectedId (curve.getSelectedId() == 4 ? 5 : 4, juce::sendNotificationSync); } },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        const auto before = std::make_tuple (curve.getCutoffHz(), curve.getQ(), curve.getDisplayType(), curve.isFourPole());
        change.make();
        EXPECT_NE (std::make_tuple (curve.getCutoffHz(), curve.getQ(), curve.getDisplayType(), curve.isFourPole()), before);
    }
}

// A loaded preset brings its own routing: the input follows its module, and the padlock says so.
TEST_F (PluginWindow, PresetLoadLocksTheRoutingInput)
{
    auto& routing = window->getRoutingWindow();
    routing.getInputLockButton().setToggleState (true, juce::sendNotificationSync);
    routing.getInputLockButton().setToggleState (false, juce::sendNotificationSync);
    ASSERT_FALSE (processor->inputLocked.load());
    ASSERT_FALSE (routing.getInputTile().draggable);

    const auto preset = processor->globalSettings.getPresetsFolder().getChildFile ("InputLock.hvp");
    ASSERT_TRUE (processor->savePresetFile (preset.getFullPathName()).wasOk());
    auto& box = window->getHeader().getPresetBox();
    box.setCurrentFile (preset.getFullPathName(), false, false);
    window->changeListenerCallback (&box);

    EXPECT_TRUE (processor->inputLocked.load());
    EXPECT_TRUE (routing.getInputLockButton().getToggleState());
    EXPECT_TRUE (routing.getInputTile().draggable);
    preset.deleteFile();
}

// A skin rebuild (a brightness or contrast change) with the popup open keeps it open and above
// the rebuilt body, whose new captions would otherwise be drawn over it.
TEST_F (PluginWindow, EnvelopePopupStaysOnTopOfARebuiltBody)
{
    clickEnvelopeButton();
    ASSERT_TRUE (popup().isVisible());
    window->skinRefreshed();
    EXPECT_TRUE (popup().isVisible());
    EXPECT_TRUE (envelopeButton().getToggleState());
    guitest::savePng (guitest::snapshot (*window), "envelope-popup-after-rebuild");

    const int popupIndex = window->getIndexOfChildComponent (&popup());
    for (auto* child : window->getChildren())
        if (child != &popup() && child->isVisible() && ! child->isAlwaysOnTop()
            && child->getBounds().intersects (popup().getBounds()))
            EXPECT_LT (window->getIndexOfChildComponent (child), popupIndex)
                << "drawn over the popup: " << child->getName() << " at " << child->getBounds().toString();
}
