/*
 * Checks the options menu without its real window. A fixture holds a real processor, settings and
 * a fake window that records requests; the menu is built from them, an item is looked up by its
 * path of texts and its action is called directly. After each choice the menu is built again, so
 * ticks are read as the next opening would show them. Results are then compared in the processor,
 * the saved settings and the fake window's records. The clipboard tests and the last one, which
 * opens the menu on screen, also need a display.
 */
#include "GuiTestSupport.h"
#include "editor/MenuItems.h"
#include "RecordingSystemActions.h"

#include "editor/options/OptionsMenu.h"
#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "toolkit/TorvoLookAndFeel.h"

#include <vector>

namespace
{
using T = OptionsMenu::Text;

using menutest::find;

// Records what the menu asks of its window.
struct FakeWindow
{
    // The lambdas capture this object's address, so it must stay in place and outlive the
    // OptionsMenu that receives them.
    OptionsMenu::WindowActions actions()
    {
        OptionsMenu::WindowActions a;
        a.applyMixControlMode = [this] { ++mixModeApplied; };
        a.refreshSkinBrightnessContrast = [this] { ++skinRefreshes; };
        a.setOpenGLEnabled = [this] (bool on) { openGL.push_back (on); };
        a.setSwapMouseButtons = [this] (bool on) { swapped.push_back (on); };
        a.setEditorSize = [this] (int w, int h) { sizes.push_back ({ w, h }); };
        a.showAbout = [this] { ++aboutShown; };
        return a;
    }

    int mixModeApplied = 0, skinRefreshes = 0, aboutShown = 0;
    // The calls that carry an argument are kept in order, so a test can tell on-then-off from two
    // calls with the same value.
    std::vector<bool> openGL, swapped;
    std::vector<std::pair<int, int>> sizes;
};

struct MenuFixture
{
    MenuFixture() { rebuild(); }

    // Item pointers returned by find point into this one menu; look them up again after a rebuild
    // instead of keeping them.
    const juce::PopupMenu& rebuild()
    {
        options.build (menu, juce::Colours::white);
        return menu;
    }

    // Chooses the item as a user would: its action runs (the menu's own asynchronous call is
    // JUCE's business), then the menu is built again as the next opening would.
    void choose (std::initializer_list<juce::String> path)
    {
        // A failed ASSERT here returns from choose only, and the calling test goes on. The message
        // names just the first text of the path.
        auto* item = find (menu, path);
        ASSERT_NE (item, nullptr) << path.begin()->toStdString();
        ASSERT_TRUE (item->action != nullptr);
        EXPECT_TRUE (item->isEnabled);
        item->action();
        rebuild();
    }

    // A path that finds no item counts as unticked, so a false result alone does not show that the
    // item exists.
    bool ticked (std::initializer_list<juce::String> path)
    {
        auto* item = find (menu, path);
        return item != nullptr && item->isTicked;
    }

    KlangmorAudioProcessor processor;
    torvo::GlobalSettings settings;
    FakeWindow window;
    // Members are built in declaration order, and this initialiser uses the processor, the
    // settings and the window, so it has to stay below all three. Destruction runs the other way
    // round, so they also outlive it.
    OptionsMenu options { processor, settings, window.actions() };
    juce::PopupMenu menu;
};

// Values here and in setValue are the normalised 0 to 1 ones the host sees, not units such as Hz
// or dB.
float valueOf (KlangmorAudioProcessor& p, int index) { return p.getParameterAt (index)->getValue(); }

void setValue (KlangmorAudioProcessor& p, int index, float v) { p.getParameterAt (index)->setValueNotifyingHost (v); }
} // namespace

TEST (OptionsMenu, ItemsInOrderWithTheirSubmenus)
{
    MenuFixture f;
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator it (f.menu); it.next();)
        top.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    // Separators were added as "-", so this one comparison covers the grouping as well as the
    // order, and a failure prints both whole lists.
    EXPECT_EQ (top.joinIntoString ("|"),
               juce::StringArray ({ T::globalSettings, "-", T::clipboard, T::snapshots, "-", T::notifications, T::swapMouseButtons,
                                    "-", T::accelerateGui, T::display, T::windowSize, "-", T::webLink, T::about })
                   .joinIntoString ("|"));
    EXPECT_NE (find (f.menu, { T::globalSettings })->image, nullptr) << "the gear icon";
    EXPECT_NE (find (f.menu, { T::globalSettings, T::pitchUnit, T::semitones }), nullptr);

    for (const char* sub : { T::store, T::recall })
    {
        juce::StringArray slots;
        for (juce::PopupMenu::MenuItemIterator it (*find (f.menu, { T::snapshots, sub })->subMenu); it.next();)
            slots.add (it.getItem().text);
        EXPECT_EQ (slots.joinIntoString (" "), "1 2 3 4 5 6 7 8 9 10") << sub;
    }

    juce::StringArray steps;
    for (juce::PopupMenu::MenuItemIterator it (*find (f.menu, { T::display, T::contrast })->subMenu); it.next();)
        steps.add (it.getItem().text);
    EXPECT_EQ (steps.joinIntoString (" "), "-30% -25% -20% -15% -10% -5% 0% +5% +10% +15% +20% +25% +30%");

    // Every item that does something carries its action and is enabled.
    for (juce::PopupMenu::MenuItemIterator it (f.menu, true); it.next();)
        if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
        {
            // The iterator was given true as its second argument, which makes it enter submenus,
            // so nested items are checked as well as the top row.
            EXPECT_TRUE (it.getItem().isEnabled) << it.getItem().text;
            EXPECT_TRUE (it.getItem().action != nullptr) << it.getItem().text;
        }
}

TEST (OptionsMenu, WindowSizesResizeTheEditorAndTickAfterItsOwnRescale)
{
    MenuFixture f;
    EXPECT_TRUE (f.ticked ({ T::windowSize, T::normal }));

    struct Case
    {
        const char* item;
        int width, height;
        double scale;
    };
    // The sizes are 1030 x 460 times the scale with the fraction cut off: 1030 * 0.75 = 772.5
    // gives 772, and 1030 * 1.25 = 1287.5 gives 1287. The heights, 345 and 575, come out whole.
    for (const auto& c : { Case { T::small, 772, 345, 0.75 }, Case { T::normal, 1030, 460, 1.0 }, Case { T::large, 1287, 575, 1.25 } })
    {
        f.window.sizes.clear();
        f.choose ({ T::windowSize, c.item });
        ASSERT_EQ (f.window.sizes.size(), 1u) << c.item;
        EXPECT_EQ (f.window.sizes[0], std::make_pair (c.width, c.height)) << c.item;
        EXPECT_DOUBLE_EQ (torvo::readProductSettings (f.settings).windowScale, c.scale) << c.item;

        // The editor's resize then derives the scale from its new width.
        f.processor.windowScale = c.width / 1030.0;
        // Because of the cut fraction the derived scale misses the step slightly: 772 / 1030 is
        // about 0.7495 and 1287 / 1030 about 1.2495. The tick must therefore accept a near value;
        // an exact comparison with 0.75 or 1.25 would leave no size ticked.
        f.rebuild();
        for (const char* other : { T::small, T::normal, T::large })
            EXPECT_EQ (f.ticked ({ T::windowSize, other }), other == c.item) << c.item << " shows " << other;
    }
}

TEST (OptionsMenu, BrightnessAndContrastStepsAreSavedTickedAndReset)
{
    MenuFixture f;
    for (const float value : OptionsMenu::displaySteps)
    {
        const auto label = OptionsMenu::labelForStep (value);
        const int refreshes = f.window.skinRefreshes;
        f.choose ({ T::display, T::brightness, label });
        f.choose ({ T::display, T::contrast, label });
        // Each of the two choices has to refresh the skin once by itself, hence two more than
        // before.
        EXPECT_EQ (f.window.skinRefreshes, refreshes + 2) << label;

        // The comparison is exact on purpose: a step must come back from the settings as the same
        // float, with no rounding on the way.
        const auto onDisk = torvo::readProductSettings (f.settings);
        EXPECT_EQ (onDisk.brightness, value) << label;
        EXPECT_EQ (onDisk.contrast, value) << label;

        for (const float other : OptionsMenu::displaySteps)
        {
            const auto otherLabel = OptionsMenu::labelForStep (other);
            // All steps are checked, not just the chosen one, so a tick left behind by the
            // previous round fails here.
            EXPECT_EQ (f.ticked ({ T::display, T::brightness, otherLabel }), other == value) << label << " vs " << otherLabel;
            EXPECT_EQ (f.ticked ({ T::display, T::contrast, otherLabel }), other == value) << label << " vs " << otherLabel;
        }
    }

    f.choose ({ T::display, T::reset });
    EXPECT_TRUE (f.ticked ({ T::display, T::brightness, "0%" }));
    EXPECT_TRUE (f.ticked ({ T::display, T::contrast, "0%" }));
    EXPECT_FALSE (f.ticked ({ T::display, T::contrast, "+30%" }));
    EXPECT_EQ (torvo::readProductSettings (f.settings).brightness, 0.0f);
    EXPECT_EQ (torvo::readProductSettings (f.settings).contrast, 0.0f);
}

TEST (OptionsMenu, MakerWideFlagsWriteTheirKeys)
{
    // The defaults tested below only hold with no stored flags. The file has to go before the
    // fixture is made, because the fixture's constructor already builds the menu.
    torvo::GlobalSettings ().getSharedSettingsFile().deleteFile();
    MenuFixture f;
    auto sharedFlag = [&f] (const juce::String& key) {
        // Loading again first means the answer reflects what was saved. The fallback text
        // "missing" keeps an absent key apart from a stored "0".
        f.settings.loadSharedSettings();
        return f.settings.getSharedString (key, "missing");
    };

    // News is on by default; each choice writes the opposite of what that opening showed.
    EXPECT_TRUE (f.ticked ({ T::notifications }));
    f.choose ({ T::notifications });
    EXPECT_EQ (sharedFlag (OptionsMenu::notificationsKey), "0");
    EXPECT_FALSE (f.ticked ({ T::notifications }));
    f.choose ({ T::notifications });
    EXPECT_EQ (sharedFlag (OptionsMenu::notificationsKey), "1");

    // An item chosen from a menu built before another change writes from what it showed.
    auto* stale = find (f.menu, { T::notifications });
    // The action is copied out of the menu that was built while the flag was 1, so the item showed
    // a tick. Running it has to give 0 whatever toggleNotifications left behind.
    auto staleAction = stale->action;
    f.options.toggleNotifications (true);
    staleAction();
    EXPECT_EQ (sharedFlag (OptionsMenu::notificationsKey), "0");

    f.choose ({ T::swapMouseButtons });
    EXPECT_TRUE (f.processor.swapMouseButtons);
    EXPECT_EQ (sharedFlag (torvo::GlobalSettings::swapMouseButtonsKey()), "1");
    EXPECT_TRUE (f.ticked ({ T::swapMouseButtons }));
    f.choose ({ T::swapMouseButtons });
    EXPECT_EQ (f.window.swapped, (std::vector<bool> { true, false }));

    f.choose ({ T::accelerateGui });
    EXPECT_EQ (sharedFlag (torvo::GlobalSettings::accelerateGUIAtStartKey()), "1");
    EXPECT_TRUE (f.ticked ({ T::accelerateGui }));
    f.choose ({ T::accelerateGui });
    EXPECT_EQ (f.window.openGL, (std::vector<bool> { true, false }));

    // Another instance turning acceleration on shows on this menu's next opening.
    f.settings.setSharedInt (torvo::GlobalSettings::accelerateGUIAtStartKey(), 1);
    f.settings.saveSharedSettings();
    f.rebuild();
    EXPECT_TRUE (f.ticked ({ T::accelerateGui }));
    // No item was chosen since the flag was saved, so it is the building of the menu that brings
    // the processor in line with the shared setting.
    EXPECT_TRUE (f.processor.accelerateGUI);
}

TEST (OptionsMenu, GlobalSettingsItemsWriteTheProductFile)
{
    MenuFixture f;
    f.choose ({ T::globalSettings, T::loadIrInAudioThread });
    EXPECT_TRUE (f.processor.loadIRInAudioThread.load());
    EXPECT_TRUE (torvo::readProductSettings (f.settings).loadIRInAudioThread);
    EXPECT_TRUE (f.ticked ({ T::globalSettings, T::loadIrInAudioThread }));

    f.choose ({ T::globalSettings, T::pitchUnit, T::ratio });
    // The unit is stored as a number, 0 for ratio and 1 for semitones. Choosing ratio first means
    // the later 1 has to be written by the second choice.
    EXPECT_EQ (torvo::readProductSettings (f.settings).pitchUnit, 0);
    EXPECT_TRUE (f.ticked ({ T::globalSettings, T::pitchUnit, T::ratio }));
    EXPECT_FALSE (f.ticked ({ T::globalSettings, T::pitchUnit, T::semitones }));
    f.choose ({ T::globalSettings, T::pitchUnit, T::semitones });
    EXPECT_EQ (torvo::readProductSettings (f.settings).pitchUnit, 1);
}

TEST (OptionsMenu, MixControlOnDerivesMixAndOffChangesNothing)
{
    MenuFixture f;
    // With Dry at the bottom of its range and Wet above it, the derived Mix is 1.0. Starting Mix
    // at 0.3 shows that the 1.0 was worked out and not left over.
    setValue (f.processor, ParamIndex::Wet, 0.5f);
    setValue (f.processor, ParamIndex::Dry, 0.0f);
    setValue (f.processor, ParamIndex::Mix, 0.3f);

    f.choose ({ T::globalSettings, T::useMixControl });
    EXPECT_TRUE (f.processor.useMixControl.load());
    EXPECT_TRUE (torvo::readProductSettings (f.settings).useMixControl);
    EXPECT_FLOAT_EQ (valueOf (f.processor, ParamIndex::Mix), 1.0f);
    EXPECT_EQ (f.window.mixModeApplied, 1);

    // Mix is moved off the derived 1.0, so deriving it again on switching off would change the
    // state text. The texts must match although the flag itself changes, so the flag cannot be
    // part of that text.
    setValue (f.processor, ParamIndex::Mix, 0.3f);
    const auto before = f.processor.getStateText();
    f.choose ({ T::globalSettings, T::useMixControl });
    EXPECT_FALSE (f.processor.useMixControl.load());
    EXPECT_FALSE (torvo::readProductSettings (f.settings).useMixControl);
    EXPECT_EQ (f.processor.getStateText(), before);
    EXPECT_EQ (f.window.mixModeApplied, 2);
}

TEST (OptionsMenu, SnapshotsStoreAndRecallAndAnEmptySlotDoesNothing)
{
    MenuFixture f;
    setValue (f.processor, ParamIndex::FilterCutoff, 0.2f);
    f.choose ({ T::snapshots, T::store, "3" });
    // Menu labels count from 1 and slots from 0, so "3" is index 2. The text "0" stands for a slot
    // with nothing stored.
    EXPECT_NE (f.processor.snapshots[2], "0");

    setValue (f.processor, ParamIndex::FilterCutoff, 0.8f);
    f.choose ({ T::snapshots, T::recall, "3" });
    EXPECT_NEAR (valueOf (f.processor, ParamIndex::FilterCutoff), 0.2f, 1.0e-6f);
    EXPECT_EQ (f.processor.currentSnapshot, 2);

    setValue (f.processor, ParamIndex::FilterCutoff, 0.8f);
    // Cutoff was just moved to 0.8, away from the stored 0.2, so recalling anything would show in
    // this text. Slot 7 was never stored; currentSnapshot must also stay at 2, and there is no
    // editor here whose refresh would set it back to -1.
    const auto before = f.processor.getStateText();
    f.choose ({ T::snapshots, T::recall, "7" });
    EXPECT_EQ (f.processor.getStateText(), before);
    EXPECT_EQ (f.processor.currentSnapshot, 2);
}

TEST (OptionsMenu, WebLinkAndAbout)
{
    // While this object is in place the link is recorded as a call instead of being opened, so it
    // has to exist before the item is chosen.
    guitest::RecordingSystemActions system;
    MenuFixture f;
    f.choose ({ T::webLink });
    ASSERT_EQ (system.calls.size(), 1u);
    EXPECT_EQ (system.calls[0].kind, "openUrl");
    EXPECT_EQ (system.calls[0].text, "https://www.halvorn.com/");
    f.choose ({ T::about });
    EXPECT_EQ (f.window.aboutShown, 1);
}

TEST (OptionsMenu, AnActionOfAMenuWhoseWindowIsGoneDoesNothing)
{
    KlangmorAudioProcessor processor;
    torvo::GlobalSettings settings;
    juce::PopupMenu menu;
    int aboutShown = 0;
    {
        OptionsMenu::WindowActions actions;
        actions.showAbout = [&aboutShown] { ++aboutShown; };
        // The options object ends with this block while the menu and its actions live on. The
        // processor, the settings and the counter stay outside the block, so only the options
        // object is gone when the action runs.
        OptionsMenu options (processor, settings, actions);
        options.build (menu, juce::Colours::white);
    }
    find (menu, { T::about })->action();
    EXPECT_EQ (aboutShown, 0);
}

//==============================================================================
// The clipboard items go through the system clipboard, which on Linux is the X server's.
TEST (OptionsMenuClipboard, CopyThenPasteIntoASecondInstance)
{
    GUITEST_REQUIRE_DISPLAY();
    MenuFixture a, b;
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    juce::Random random (11);
    for (int i = 0; i < ParamIndex::count; ++i)
        if (i != ParamIndex::Snapshot && i != ParamIndex::SpeakerType && i != ParamIndex::MicType && i != ParamIndex::NoiseType)
            setValue (a.processor, i, random.nextFloat());
    // Asserted because a refused order would leave the default in place, and the routing
    // comparison after the paste would then prove nothing.
    ASSERT_TRUE (a.processor.routing.store ({ { 2, 0, 5, 1, 3, 4 }, 5 }));
    a.processor.lockedParameters = { "Drive Type" };
    a.processor.presetName = "/somewhere/mine.hvp";
    a.processor.storeSnapshot (4);

    b.processor.presetName = "/elsewhere/theirs.hvp";
    const auto bSnapshots = b.processor.snapshots;

    a.choose ({ T::clipboard, T::copy });
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.contains ("Klangmor_SETTINGS"));
    for (const char* privateAttribute : { "ParameterLock=", "Snapshot=", "Preset=" })
        EXPECT_FALSE (text.contains (privateAttribute)) << privateAttribute;

    // This menu was built before the copy, so Paste has to read the clipboard when it is chosen,
    // not when the menu is built.
    b.choose ({ T::clipboard, T::paste });
    for (int i = 0; i < ParamIndex::count; ++i)
        if (i != ParamIndex::Snapshot)
            EXPECT_FLOAT_EQ (valueOf (a.processor, i), valueOf (b.processor, i)) << a.processor.getParameterAt (i)->getName (64);
    EXPECT_EQ (b.processor.routing.load(), a.processor.routing.load());
    EXPECT_TRUE (b.processor.lockedParameters.isEmpty());
    EXPECT_EQ (b.processor.presetName, "/elsewhere/theirs.hvp");
    EXPECT_EQ (b.processor.snapshots, bSnapshots);
}

TEST (OptionsMenuClipboard, PasteGoesThroughTheChecksOfARestoredState)
{
    GUITEST_REQUIRE_DISPLAY();
    const juce::String tag = "Klangmor_SETTINGS";
    // Texts that must change nothing at all.
    const juce::String refused[] = {
        "",
        "\x01\x02 not xml <<<",
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><" + tag + " FilterCutoff=\"&e;\"/>",
        "<!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><" + tag + " FilterCutoff=\"&a;\"/>",
        "<Other FilterCutoff=\"0.9\" ParameterLock=\"\" Preset=\"x.hvp\"/>",
        "<" + tag,
    };
    MenuFixture f;
    // Cutoff and routing are given values of their own, so a refused text that reset the state to
    // defaults would be noticed too.
    setValue (f.processor, ParamIndex::FilterCutoff, 0.6f);
    ASSERT_TRUE (f.processor.routing.store ({ { 1, 0, 2, 3, 4, 5 }, 2 }));
    for (const auto& text : refused)
    {
        const auto before = f.processor.getStateText();
        juce::SystemClipboard::copyTextToClipboard (text);
        f.choose ({ T::clipboard, T::paste });
        EXPECT_EQ (f.processor.getStateText(), before) << text;
    }

    // Values that are not numbers fall back to the defaults, and a routing that names a module
    // that does not exist gives the default order, as a restored state does.
    juce::SystemClipboard::copyTextToClipboard ("<" + tag + " FilterCutoff=\"nan\" SpeakerMix=\"inf\" Module0=\"9\" Module1=\"1\""
                                                " Module2=\"2\" Module3=\"3\" Module4=\"4\" Module5=\"5\"/>");
    f.choose ({ T::clipboard, T::paste });
    auto& cutoff = *f.processor.getParameterAt (ParamIndex::FilterCutoff);
    EXPECT_FLOAT_EQ (cutoff.getValue(), cutoff.getDefaultValue());
    EXPECT_TRUE (std::isfinite (valueOf (f.processor, ParamIndex::SpeakerMix)));
    // One bad entry drops the whole order: Module1 to Module5 are in range, but the 9 in Module0
    // still gives the default and not a partly applied routing.
    EXPECT_EQ (f.processor.routing.load(), RoutingOrder {});

    // A saved host state pasted as text: its parameters and routing are taken, but its lock
    // list, snapshots and preset path only ever travel with the host's own state block.
    const auto corpus = juce::File (KLANGMOR_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/state.xml");
    // The values expected below come from this file in the source tree, so a change to its routing
    // or drive type has to be matched here.
    ASSERT_TRUE (corpus.existsAsFile());
    f.processor.presetName = "/mine.hvp";
    juce::SystemClipboard::copyTextToClipboard (corpus.loadFileAsString());
    f.choose ({ T::clipboard, T::paste });
    EXPECT_EQ (f.processor.routing.load(), (RoutingOrder { { 5, 4, 3, 2, 1, 0 }, 3 }));
    EXPECT_EQ (f.processor.getParameterAt (ParamIndex::DriveType)->getCurrentValueAsText(), "Warble");
    EXPECT_TRUE (f.processor.lockedParameters.isEmpty());
    EXPECT_EQ (f.processor.presetName, "/mine.hvp");
    EXPECT_EQ (f.processor.snapshots.size(), 10);
}

//==============================================================================
// The menu as a user sees it: opened in a real window, drawn by the look-and-feel, with the
// Global Settings submenu opened by hovering its row.
TEST (OptionsMenuOnScreen, OpensWithTheGearAndItsSubmenu)
{
    GUITEST_REQUIRE_DISPLAY();
    MenuFixture f;
    struct Root : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2a2c2e)); }
    } root;
    root.setLookAndFeel (f.processor.lookAndFeel.get());
    root.setSize (760, 460);
    juce::TextButton anchor ("Options");
    anchor.setBounds (500, 10, 90, 24);
    root.addAndMakeVisible (anchor);
    guitest::TestWindow window (root);
    window.focus();

    f.options.build (f.menu, root.findColour (juce::Label::textColourId));
    f.menu.setLookAndFeel (f.processor.lookAndFeel.get());
    f.menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor));
    // The menu's windows appear as children of root. The search runs from the topmost child down
    // and skips the anchor button; it gives null until the asynchronous opening has happened,
    // which is why the caller pumps messages.
    auto menuWindow = [&root, &anchor] () -> juce::Component* {
        for (int i = root.getNumChildComponents(); --i >= 0;)
            if (auto* c = root.getChildComponent (i); c != &anchor && c->isVisible())
                return c;
        return nullptr;
    };
    ASSERT_TRUE (guitest::pumpUntil ([&] { return menuWindow() != nullptr; }));
    auto* top = menuWindow();
    guitest::pumpMessages (60);
    const auto bounds = top->getBoundsInParent();
    EXPECT_TRUE (root.getLocalBounds().contains (bounds));

    // The first row is Global Settings; hovering it opens its submenu beside the menu.
    auto* firstRow = top->getChildComponent (0);
    ASSERT_NE (firstRow, nullptr);
    // The row's bounds are relative to the menu window, so the window's position is added to get a
    // point in root.
    window.moveTo (bounds.getPosition() + firstRow->getBounds().getCentre());
    // Three children are the anchor button, the menu and its submenu.
    EXPECT_TRUE (guitest::pumpUntil ([&] { return root.getNumChildComponents() >= 3; }));
    guitest::pumpMessages (100);

    const auto image = guitest::snapshot (root);
    guitest::savePng (image, "options-menu");
    // The gear is drawn in the label colour at the left of the first row.
    const auto iconArea = firstRow->getBounds().withWidth (firstRow->getHeight() + 8) + bounds.getPosition();
    EXPECT_GT (guitest::countPixels (image, iconArea, [] (juce::Colour p) { return p.getBrightness() < 0.3f; }), 10);

    // The menu windows are closed first and messages pumped so they can finish going away; only
    // then is the look-and-feel they draw with detached. It belongs to the processor, so nothing
    // may use it after the fixture ends.
    juce::PopupMenu::dismissAllActiveMenus();
    guitest::pumpMessages (20);
    f.menu.setLookAndFeel (nullptr);
    root.setLookAndFeel (nullptr);
}
