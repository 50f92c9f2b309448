#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "editor/layout/DesignLayout.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/skin/SharedData.h"

#include <string>
#include <vector>

namespace
{
juce::Rectangle<int> toJuce (layout::Rect r) { return { r.x, r.y, r.width, r.height }; }

// What a host sees of every parameter: gesture edges and value changes, in order.
struct HostLog : juce::AudioProcessorParameter::Listener
{
    explicit HostLog (KlangmorAudioProcessor& p) : processor (p)
    {
        for (int i = 0; i < ParamIndex::count; ++i)
            processor.getParameterAt (i)->addListener (this);
    }
    ~HostLog() override
    {
        for (int i = 0; i < ParamIndex::count; ++i)
            processor.getParameterAt (i)->removeListener (this);
    }
    void parameterValueChanged (int index, float) override { events.push_back ("set " + std::to_string (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ((starting ? "begin " : "end ") + std::to_string (index));
    }
    int count (const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
    KlangmorAudioProcessor& processor;
    std::vector<std::string> events;
};

// Lies over the whole window and counts how often any part of it is painted.
struct PaintCounter : juce::Component
{
    PaintCounter()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

class PanelsFixture : public editortest::OpenEditorFixture
{
protected:
    void SetUp() override
    {
        OpenEditorFixture::SetUp();
        guitest::pumpMessages (50);
    }

    ModulePanels& body() { return window->getBody(); }

    void setFromHost (int index, float normalised)
    {
        processor->getParameterAt (index)->setValueNotifyingHost (normalised);
    }

    void setChoice (int index, int choice)
    {
        auto* p = processor->getParameterAt (index);
        p->setValueNotifyingHost (p->convertTo0to1 ((float) choice));
    }

    // Two refresh periods: what the host changed is shown.
    void letRefreshRun() { guitest::pumpMessages (2 * processor->refreshIntervalMs + 10); }

    juce::Point<int> centreOf (juce::Component& c) { return c.getBoundsInParent().getCentre(); }

};
} // namespace

// Every body widget sits where the layout table puts it, at the size its picture gives it.
TEST_F (PanelsFixture, WidgetsTakeTheirTablePlaces)
{
    for (const auto& slot : layout::knobs)
        EXPECT_EQ (body().knob (slot.id).getBounds(), toJuce (slot.bounds())) << int (slot.id);
    for (const auto& slot : layout::buttons)
        EXPECT_EQ (body().button (slot.id).getBounds(), toJuce (slot.bounds())) << int (slot.id);
    for (const auto& slot : layout::boxes)
        EXPECT_EQ (body().box (slot.id).getBounds(), toJuce (slot.bounds)) << int (slot.id);
    for (const auto& slot : layout::sections)
        EXPECT_EQ (body().overlay (slot.section).getBounds(), toJuce (slot.overlay));

    EXPECT_EQ (body().getKnobs().size(), 26);
    EXPECT_EQ (body().getParameterButtons().size(), 11);
    EXPECT_EQ (body().getBoxes().size(), 7);
    EXPECT_EQ (body().getSeparatorCount(), 6);

    ASSERT_EQ (body().getCaptions().size(), (int) layout::captionCount);
    for (int i = 0; i < body().getCaptions().size(); ++i)
        EXPECT_EQ (body().getCaptions()[i]->getBounds(), toJuce (layout::captions[(size_t) i].bounds)) << i;

    // The parameter each widget shows is the one its row names.
    for (const auto& slot : layout::knobs)
        EXPECT_EQ (body().knob (slot.id).getParameter(), window->getView().parameter (slot.parameter));
}

TEST_F (PanelsFixture, ChoiceBoxesListTheirItemsInGroups)
{
    auto describe = [] (juce::ComboBox& box) {
        std::string s;
        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            s += item.isSectionHeader ? "[" + item.text.toStdString() + "]" : item.isSeparator ? "|" : std::to_string (item.itemID);
            s += " ";
        }
        return s;
    };
    EXPECT_EQ (describe (body().box (layout::Box::driveType)),
               "[DISTORTION] 1 2 3 4 5 6 7 | [DEGRADATION] 8 9 10 11 12 13 14 15 16 17 18 ");
    EXPECT_EQ (describe (body().box (layout::Box::filterType)), "1 2 | 3 4 | 5 6 | 7 8 ");

    auto& drive = body().box (layout::Box::driveType);
    EXPECT_EQ (drive.getItemText (0), "Carbon Mic");
    EXPECT_EQ (drive.getItemText (13), "Radio Gate");
    EXPECT_EQ (body().box (layout::Box::filterType).getItemText (6), "Notch 2-pole");

    // The test's samples folder is empty: the noise box reads the choice's "none", not nothing.
    ASSERT_EQ (processor->noiseCount, 0);
    EXPECT_EQ (body().box (layout::Box::noiseType).getText(), "none");
}

// The drive tile of the routing window carries the section's title too, drawn afresh.
TEST_F (PanelsFixture, DriveCaptionsAndTitleFollowTheType)
{
    struct Row { int type; const char* first; const char* second; const char* title; };
    const Row rows[] = {
        { 13, "SMOOTHNESS", "THRESHOLD", "DEGRADATION" },
        { 7, "BITS", "DOWNSAMPLE", "DEGRADATION" },
        { 6, "AMOUNT", "TONE", "DISTORTION" },
        { 5, "AMOUNT", "PRE EMPH.", "DISTORTION" },
    };
    auto& driveTile = window->getRoutingWindow().getModule (2);
    std::vector<juce::Image> tiles;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.type);
        setChoice (ParamIndex::DriveType, r.type);
        letRefreshRun();
        EXPECT_EQ (body().caption (layout::CaptionRole::driveParameter1)->getText(), r.first);
        EXPECT_EQ (body().caption (layout::CaptionRole::driveParameter2)->getText(), r.second);
        EXPECT_EQ (body().caption (layout::CaptionRole::driveTitle)->getText(), r.title);
        EXPECT_EQ (body().box (layout::Box::driveType).getSelectedId(), r.type + 1);
        EXPECT_EQ (driveTile.name, r.title);
        tiles.push_back (guitest::snapshot (driveTile));
    }
    const auto area = tiles[0].getBounds();
    EXPECT_GT (guitest::countDifferences (tiles[0], tiles[2], area), 20) << "the tile shows its new title";
    EXPECT_EQ (guitest::countDifferences (tiles[0], tiles[1], area), 0);
    EXPECT_EQ (guitest::countDifferences (tiles[2], tiles[3], area), 0);
}

// Exactly {mix, mixLink} or {dry, wet, clipLink} show, also after a skin re-render rebuilt the
// panels (the rebuild must forget what it showed before).
TEST_F (PanelsFixture, MixModeShowsOneSetOfOutputControls)
{
    auto visibleSet = [this] {
        std::string s;
        if (body().knob (layout::Knob::dry).isVisible()) s += "dry ";
        if (body().knob (layout::Knob::wet).isVisible()) s += "wet ";
        if (body().outputLink (false).isVisible()) s += "clipLink ";
        if (body().knob (layout::Knob::mix).isVisible()) s += "mix ";
        if (body().outputLink (true).isVisible()) s += "mixLink ";
        return s;
    };
    EXPECT_EQ (visibleSet(), "dry wet clipLink ");
    processor->useMixControl = true;
    letRefreshRun();
    EXPECT_EQ (visibleSet(), "mix mixLink ");

    window->buildSections();
    letRefreshRun();
    EXPECT_EQ (visibleSet(), "mix mixLink ");

    processor->useMixControl = false;
    letRefreshRun();
    EXPECT_EQ (visibleSet(), "dry wet clipLink ");
}

// The switch captions write their position inside one gesture, and the lit caption follows.
TEST_F (PanelsFixture, SwitchCaptionsWriteTheirPosition)
{
    struct Row { layout::CaptionRole role; int parameter; float value; };
    const Row rows[] = {
        { layout::CaptionRole::envelopeMinus, ParamIndex::NoiseEnvelope, 0.0f },
        { layout::CaptionRole::envelopeOff, ParamIndex::NoiseEnvelope, 0.5f },
        { layout::CaptionRole::envelopePlus, ParamIndex::NoiseEnvelope, 1.0f },
        { layout::CaptionRole::softClipOff, ParamIndex::SoftClip, 0.0f },
        { layout::CaptionRole::softClipOn, ParamIndex::SoftClip, 1.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (int (r.role));
        auto* label = body().caption (r.role);
        ASSERT_NE (label, nullptr);
        HostLog log (*processor);
        host->click (centreOf (*label));
        EXPECT_EQ (log.count ("begin " + std::to_string (r.parameter)), 1);
        EXPECT_EQ (log.count ("end " + std::to_string (r.parameter)), 1);
        EXPECT_NEAR (processor->getParameterAt (r.parameter)->getValue(), r.value, 1e-6);
        letRefreshRun();
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (layout::activeCaptionColour));
    }

    // The envelope switch shows its middle frame for "OFF".
    host->click (centreOf (*body().caption (layout::CaptionRole::envelopeOff)));
    letRefreshRun();
    EXPECT_EQ (body().knob (layout::Knob::noiseEnvelope).getFrameIndex(), 1);
    EXPECT_EQ (body().caption (layout::CaptionRole::envelopeMinus)->findColour (juce::Label::textColourId),
               juce::Colour (layout::captionColour));
}

TEST_F (PanelsFixture, EditsAreGesturesAndTheRefreshOnlyReads)
{
    // Cutoff starts fully open, so the drag goes down.
    auto& cutoff = body().knob (layout::Knob::filterCutoff);
    const auto start = centreOf (cutoff);
    {
        HostLog log (*processor);
        auto* peer = host->peer();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto down = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (source, start.toFloat(), {}, 1.0f, 0.0f, now);
        peer->handleMouseEvent (source, start.toFloat(), down, 1.0f, 0.0f, now + 1);
        for (int dy = 4; dy <= 40; dy += 4)
            peer->handleMouseEvent (source, start.translated (0, dy).toFloat(), down, 1.0f, 0.0f, now + 10 + dy);
        peer->handleMouseEvent (source, start.translated (0, 40).toFloat(), {}, 1.0f, 0.0f, now + 100);
        guitest::pumpMessages (20);

        const auto index = std::to_string (ParamIndex::FilterCutoff);
        EXPECT_EQ (log.count ("begin " + index), 1);
        EXPECT_EQ (log.count ("end " + index), 1);
        EXPECT_GE (log.count ("set " + index), 2);
        ASSERT_FALSE (log.events.empty());
        EXPECT_EQ (log.events.front(), "begin " + index);
        EXPECT_EQ (log.events.back(), "end " + index);
    }
    {
        HostLog log (*processor);
        auto& enable = body().button (layout::Button::driveEnable);
        const bool before = processor->getParameterAt (ParamIndex::DriveEnable)->getValue() >= 0.5f;
        host->click (centreOf (enable));
        const auto index = std::to_string (ParamIndex::DriveEnable);
        EXPECT_EQ (log.events, (std::vector<std::string> { "begin " + index, "set " + index, "end " + index }));
        EXPECT_EQ (processor->getParameterAt (ParamIndex::DriveEnable)->getValue() >= 0.5f, ! before);
    }

    // Host automation of every kind of widget shows within one refresh, and the refresh writes
    // nothing back.
    letRefreshRun();
    HostLog log (*processor);
    setFromHost (ParamIndex::Input, 0.25f);
    setFromHost (ParamIndex::CompressorEnable, 0.0f);
    setChoice (ParamIndex::FilterType, 5);
    log.events.clear();
    guitest::pumpMessages (processor->refreshIntervalMs + 15);
    EXPECT_NEAR (body().knob (layout::Knob::input).getValue(), 0.25, 1e-6);
    EXPECT_FALSE (body().button (layout::Button::compressorEnable).getToggleState());
    EXPECT_EQ (body().box (layout::Box::filterType).getSelectedId(), 6);
    EXPECT_TRUE (body().overlay (layout::Section::compressor).isVisible());
    letRefreshRun();
    EXPECT_TRUE (log.events.empty()) << log.events.front();
}

TEST_F (PanelsFixture, BypassDimsOnlyTheModelSections)
{
    setFromHost (ParamIndex::SpeakerEnable, 1.0f);
    setFromHost (ParamIndex::MicEnable, 1.0f);
    setFromHost (ParamIndex::DriveEnable, 1.0f);
    setFromHost (ParamIndex::Bypass, 0.0f);
    letRefreshRun();
    EXPECT_TRUE (body().overlay (layout::Section::speaker).isVisible());
    EXPECT_TRUE (body().overlay (layout::Section::microphone).isVisible());
    EXPECT_FALSE (body().overlay (layout::Section::drive).isVisible());
    setFromHost (ParamIndex::Bypass, 1.0f);
    letRefreshRun();
    EXPECT_FALSE (body().overlay (layout::Section::speaker).isVisible());
}

// With nothing changing, a refresh tick repaints nothing at all.
TEST_F (PanelsFixture, IdleRefreshPaintsNothing)
{
    PaintCounter counter;
    window->addAndMakeVisible (counter);
    counter.setBounds (window->getLocalBounds());
    // Let the opening settle (first paints, model loads finishing on a loaded machine) until a
    // quiet stretch passes with no paint at all.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        counter.paints = 0;
        guitest::pumpMessages (300);
        if (counter.paints == 0)
            break;
    }
    ASSERT_EQ (counter.paints, 0);

    for (int i = 0; i < 5; ++i)
        window->refresh();
    guitest::pumpMessages (4 * processor->refreshIntervalMs);
    EXPECT_EQ (counter.paints, 0);

    // The counter does see a real change.
    setFromHost (ParamIndex::DriveParameter1, 0.9f);
    guitest::pumpMessages (3 * processor->refreshIntervalMs);
    EXPECT_GT (counter.paints, 0);
}

// The window shows a recalled snapshot once.
TEST_F (PanelsFixture, SnapshotRecallIsShownOnce)
{
    processor->storeSnapshot (4);
    processor->recallSnapshot (4);
    letRefreshRun();
    EXPECT_EQ (window->getRecalledSnapshotText(), "Snapshot 5");
    EXPECT_EQ (processor->currentSnapshot.load(), -1);
}

// The processor's lock list (from the host state) reaches the widgets as the window is built.
TEST_F (PanelsFixture, LockListIsRestoredWhenTheWindowIsBuilt)
{
    processor->lockedParameters = { "Filter Cutoff", "Drive Enable", "Drive Type" };
    host.reset();
    editor = std::make_unique<KlangmorProcessorEditor> (*processor);
    window = editor->getPluginWindow();
    host = std::make_unique<guitest::TestWindow> (*editor);

    EXPECT_TRUE (body().knob (layout::Knob::filterCutoff).locked);
    EXPECT_FALSE (body().knob (layout::Knob::filterResonance).locked);
    EXPECT_TRUE (body().button (layout::Button::driveEnable).isLocked());
    EXPECT_FALSE (body().button (layout::Button::filterEnable).isLocked());
    EXPECT_TRUE (body().box (layout::Box::driveType).isLocked());
}

// The routing button opens and closes the routing window over its backdrop, and shows the
// routing window's strip of tiles.
TEST_F (PanelsFixture, RoutingButtonTogglesTheRoutingWindow)
{
    auto& routing = body().button (layout::Button::routing);
    EXPECT_EQ (routing.getBounds(), toJuce (layout::button (layout::Button::routing).bounds()));
    EXPECT_FALSE (window->getRoutingWindow().isVisible());
    host->click (centreOf (routing));
    guitest::pumpMessages (300);
    EXPECT_TRUE (window->getRoutingWindow().isVisible());
    EXPECT_TRUE (body().getRoutingBackdrop().isVisible());
    host->click (centreOf (routing));
    guitest::pumpMessages (300);
    EXPECT_FALSE (window->getRoutingWindow().isVisible());
}

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    return guitest::countDifferences (a, b, a.getBounds(), 0) == 0;
}
} // namespace

// An EQ button shows the close picture while its EQ window shows, and the model arrows beside the
// name box come with it; an EQ window left open shows both again in the next editor.
TEST_F (PanelsFixture, EQButtonsShowTheClosePictureAndTheArrowsWhileTheirWindowShows)
{
    auto& skin = *processor->sharedData;
    struct Chain
    {
        bool speaker;
        layout::Button eq, prev, next;
        layout::Box picture;
    };
    const Chain chains[] = {
        { true, layout::Button::speakerEq, layout::Button::speakerPrev, layout::Button::speakerNext, layout::Box::speakerPicture },
        { false, layout::Button::micEq, layout::Button::micPrev, layout::Button::micNext, layout::Box::micPicture },
    };

    auto expectShown = [&] (const Chain& c, bool shown, const char* when) {
        SCOPED_TRACE (std::string (c.speaker ? "speaker, " : "mic, ") + when);
        auto& eq = body().button (c.eq);
        EXPECT_EQ (window->getEQWindow (c.speaker).isVisible(), shown);
        EXPECT_TRUE (samePixels (eq.getNormalImage(), skin.copyOf (shown ? skin.closeDark : skin.settingsDark)));
        EXPECT_TRUE (samePixels (eq.getDownImage(), skin.copyOf (shown ? skin.closeLit : skin.settingsLit)));
        EXPECT_EQ (eq.getBounds(), toJuce (layout::eqButtonAt (layout::box (c.picture).bounds)));
        EXPECT_EQ (body().button (c.prev).isVisible(), shown);
        EXPECT_EQ (body().button (c.next).isVisible(), shown);
    };

    for (const auto& c : chains)
    {
        expectShown (c, false, "at opening");
        host->click (centreOf (body().button (c.eq)));
        guitest::pumpMessages (150);
        expectShown (c, true, "opened");
        host->click (centreOf (body().button (c.eq)));
        guitest::pumpMessages (150);
        expectShown (c, false, "closed");
    }

    // Left open, the loudspeaker EQ comes back with its button and arrows in the next editor,
    // and a skin rebuild keeps them.
    host->click (centreOf (body().button (layout::Button::speakerEq)));
    guitest::pumpMessages (150);
    host.reset();
    editor.reset();
    editor = std::make_unique<KlangmorProcessorEditor> (*processor);
    window = editor->getPluginWindow();
    host = std::make_unique<guitest::TestWindow> (*editor);
    expectShown (chains[0], true, "reopened");
    expectShown (chains[1], false, "reopened");
    window->skinRefreshed();
    expectShown (chains[0], true, "after a skin rebuild");
}

// Clicks right after the editor opens reach the EQ buttons and the envelope button; an EQ window
// reopened with the editor closes on its button even before its fade-in has started.
TEST_F (PanelsFixture, ClicksRightAfterOpeningReachTheEQAndEnvelopeButtons)
{
    host.reset();
    editor = std::make_unique<KlangmorProcessorEditor> (*processor);
    window = editor->getPluginWindow();
    host = std::make_unique<guitest::TestWindow> (*editor);
    for (auto id : { layout::Button::speakerEq, layout::Button::micEq, layout::Button::envelope })
        host->click (centreOf (body().button (id)));
    EXPECT_TRUE (window->getEQWindow (true).isVisible());
    EXPECT_TRUE (window->getEQWindow (false).isVisible());
    EXPECT_TRUE (window->getEnvelopePopup().isVisible());

    host.reset();
    editor.reset();
    ASSERT_TRUE (processor->speakerEQShown);
    editor = std::make_unique<KlangmorProcessorEditor> (*processor);
    window = editor->getPluginWindow();
    ASSERT_TRUE (window->getEQWindow (true).isVisible());
    // The click's own action, before any message has run: the fade-in has not begun.
    window->buttonClicked (&body().button (layout::Button::speakerEq));
    EXPECT_FALSE (window->getEQWindow (true).isVisible());
    EXPECT_FALSE (body().button (layout::Button::speakerPrev).isVisible());
    host = std::make_unique<guitest::TestWindow> (*editor);
    guitest::pumpMessages (100);
    EXPECT_FALSE (window->getEQWindow (true).isVisible()) << "the fade-in must not bring it back";
}

// A switched-off chain is dimmed with its EQ window open too, by the button and in a reopened
// editor, and the EQ under the dimming still takes clicks.
TEST_F (PanelsFixture, AnOpenEQWindowIsDimmedWithItsChain)
{
    struct Chain
    {
        bool speaker;
        layout::Button eq;
        layout::Section section;
        int enable, eqEnable;
    };
    const Chain chains[] = {
        { true, layout::Button::speakerEq, layout::Section::speaker, ParamIndex::SpeakerEnable, ParamIndex::SpeakerEQEnable },
        { false, layout::Button::micEq, layout::Section::microphone, ParamIndex::MicEnable, ParamIndex::MicEQEnable },
    };
    auto dimmedShare = [this] (const Chain& c, const juce::Image& lit) {
        const auto area = body().overlay (c.section).getBounds().getIntersection (window->getEQWindow (c.speaker).getBounds());
        const auto now = guitest::snapshot (*window);
        return (double) guitest::countDifferences (lit, now, area) / (double) (area.getWidth() * area.getHeight());
    };

    for (const auto& c : chains)
    {
        SCOPED_TRACE (c.speaker ? "speaker" : "mic");
        host->click (centreOf (body().button (c.eq)));
        guitest::pumpMessages (150);
        ASSERT_TRUE (window->getEQWindow (c.speaker).isVisible());
        const auto lit = guitest::snapshot (*window);

        setFromHost (c.enable, 0.0f);
        letRefreshRun();
        ASSERT_TRUE (body().overlay (c.section).isVisible());
        EXPECT_GT (dimmedShare (c, lit), 0.9);

        // The EQ's own power button, at its top-left corner, answers through the dimming.
        const bool eqOn = processor->getParameterAt (c.eqEnable)->getValue() >= 0.5f;
        host->click (window->getEQWindow (c.speaker).getBounds().getTopLeft() + juce::Point<int> (11, 11));
        EXPECT_EQ (processor->getParameterAt (c.eqEnable)->getValue() >= 0.5f, ! eqOn);
        host->click (window->getEQWindow (c.speaker).getBounds().getTopLeft() + juce::Point<int> (11, 11));
        letRefreshRun();

        // The next editor opens the EQ window again, still dimmed.
        host.reset();
        editor.reset();
        editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        window = editor->getPluginWindow();
        host = std::make_unique<guitest::TestWindow> (*editor);
        guitest::pumpMessages (150);
        ASSERT_TRUE (window->getEQWindow (c.speaker).isVisible());
        EXPECT_GT (dimmedShare (c, lit), 0.9) << "in the reopened editor";

        setFromHost (c.enable, 1.0f);
        letRefreshRun();
        EXPECT_LT (dimmedShare (c, lit), 0.05) << "lit again with its chain";
        host->click (centreOf (body().button (c.eq)));
        guitest::pumpMessages (150);
    }
}
