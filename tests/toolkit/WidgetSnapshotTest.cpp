#include <gtest/gtest.h>

#include "files/GlobalSettings.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/skin/SharedData.h"
#include "toolkit/widgets/ComboboxSubmenu.h"
#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/TorvoBox.h"
#include "toolkit/widgets/TorvoButton.h"
#include "WidgetEvents.h"

// Pictures of the button states, the box with its chevrons and the open menus, written to the
// snapshot folder to be looked at, with probes of what must show. Menus are only pictured: any
// other program's window on the test display may take the focus, which closes a menu.
namespace
{
using namespace widgettest;

const juce::Colour backdrop { 0xff2b2d30 };

// A panel with the window's look-and-feel and a dark fill, as the plug-in window behind widgets.
struct Panel : juce::Component
{
    Panel() { setLookAndFeel (&lookAndFeel); setSize (420, 260); }
    ~Panel() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (backdrop); }
    torvo::TorvoLookAndFeel lookAndFeel;
};

struct StubBool : juce::AudioParameterBool
{
    StubBool() : juce::AudioParameterBool (juce::ParameterID { "Enable", 1 }, "Stub Enable", false) {}
};

struct StubChoice : juce::AudioParameterChoice
{
    StubChoice() : juce::AudioParameterChoice (juce::ParameterID { "Type", 1 }, "Stub Type", { "Tape", "Valve", "Vinyl", "Radio" }, 1) {}
};

// The skin's pictures when the build embedded them, else plain stand-ins of the same size.
juce::Image skinOr (const juce::Image& skin, int w, int h, juce::Colour colour)
{
    return skin.isValid() ? skin : solidImage (w, h, colour);
}

TEST (WidgetSnapshotTest, ButtonStates)
{
    juce::SharedResourcePointer<SharedData> skin;
    const auto off = skinOr (skin->copyOf (skin->powerDark), 46, 46, juce::Colours::darkgrey);
    const auto on = skinOr (skin->copyOf (skin->powerLit), 46, 46, juce::Colours::dodgerblue);

    Panel panel;
    StubBool offParameter, onParameter, lockedParameter;
    onParameter.setValueNotifyingHost (1.0f);
    torvo::TorvoButton offButton, onButton, lockedButton, commandButton;
    const struct { torvo::TorvoButton& button; StubBool* parameter; int x; } slots[] = {
        { offButton, &offParameter, 20 }, { onButton, &onParameter, 70 }, { lockedButton, &lockedParameter, 120 }, { commandButton, nullptr, 170 },
    };
    for (const auto& slot : slots)
    {
        panel.addAndMakeVisible (slot.button);
        if (slot.parameter != nullptr)
            slot.button.setupWithParameter (slot.parameter, off, on, slot.x, 20);
        else
            slot.button.setupWithListener (off, on, slot.x, 20, nullptr);
        slot.button.setImageScale (2);
    }
    lockedButton.setParameterLocked (true);
    commandButton.mouseDown (mouseAt (commandButton, { 5.0f, 5.0f }, leftButton)); // held down
    juce::ModifierKeys::currentModifiers = {};

    const auto image = guitest::snapshotOver (panel, backdrop, 2.0f);
    guitest::savePng (image, "button-states");

    EXPECT_EQ (onButton.getBounds(), juce::Rectangle<int> (70, 20, 23, 23));
    // Each button's drawn area: the held command button shows what the switched-on one shows,
    // the switched-off one something else.
    const auto drawn = [&] (const torvo::TorvoButton& b) { return image.getClippedImage (b.getBounds() * 2); };
    const juce::Rectangle<int> whole { 0, 0, 46, 46 };
    EXPECT_EQ (guitest::countDifferences (drawn (onButton), drawn (commandButton), whole), 0);
    EXPECT_GT (guitest::countDifferences (drawn (onButton), drawn (offButton), whole), 100);
    EXPECT_TRUE (lockedButton.getLockIcon().isVisible());
    ASSERT_TRUE (lockedButton.getLockIcon().getImage().isValid());
    {
        // The padlock sits over the button's corner.
        const auto offColour = off.getPixelAt (23, 23);
        const auto icon = lockedButton.getLockIcon().getBounds() * 2;
        EXPECT_GT (guitest::countPixels (image, icon, [&] (juce::Colour c) { return ! guitest::near (c, offColour, 30); }), 20);
    }
}

TEST (WidgetSnapshotTest, BoxWithChevronsAndOpenLists)
{
    Panel panel;
    guitest::TestWindow window (panel);
    window.peer()->grabFocus(); // an open menu closes while no window of the program has the focus
    StubChoice parameter;
    torvo::TorvoBox box;
    panel.addAndMakeVisible (box);
    for (int i = 0; i < parameter.choices.size(); ++i)
        box.addItemWithImage (parameter.choices[i], i + 1, {}, false);
    box.setup (&parameter, 20, 20, 220, 30);
    box.setArrows (true, true, -1);
    box.setParameterLocked (true);

    window.moveTo ({ 120, 35 }); // the pointer over the box brings the chevrons in
    guitest::pumpMessages (150);
    auto image = guitest::snapshotOver (panel, backdrop, 2.0f);
    guitest::savePng (image, "box-chevrons");

    {
        ASSERT_NE (box.getLeftChevron(), nullptr);
        EXPECT_TRUE (box.getLeftChevron()->isVisible());
        EXPECT_NEAR (box.getLeftChevron()->getAlpha(), torvo::TorvoBox::chevronRestAlpha, 0.01f);
        // The chevrons are recoloured to the box's arrow colour.
        const auto lit = [] (juce::Colour c) { return c.getBrightness() > 0.35f; };
        EXPECT_GT (guitest::countPixels (image, { 40, 40, 60, 60 }, lit), 0);
    }
    EXPECT_EQ (box.getText(), "Valve");

    box.mouseDown (mouseAt (box, { 110.0f, 15.0f }, leftButton)); // the item list
    juce::ModifierKeys::currentModifiers = {};
    guitest::pumpMessages (120);
    guitest::savePng (guitest::snapshotOver (panel, backdrop, 2.0f), "box-list-open");
    box.hidePopup();
    guitest::pumpMessages (30);

    box.mouseDown (mouseAt (box, { 110.0f, 15.0f }, rightButton)); // the lock menu
    juce::ModifierKeys::currentModifiers = {};
    guitest::pumpMessages (120);
    guitest::savePng (guitest::snapshotOver (panel, backdrop, 2.0f), "box-lock-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    guitest::pumpMessages (30);
}

TEST (WidgetSnapshotTest, PresetBrowserMenu)
{
    const auto root = torvo::GlobalSettings().getPresetsFolder();
    root.deleteRecursively();
    for (auto path : { "Bass/Deep.One.hvp", "Bass/Sub 2.hvp", "Bass/Sub 10.hvp", "Vocals/Telephone.hvp", "Init.hvp", "Lo-fi Radio.hvp" })
    {
        root.getChildFile (path).getParentDirectory().createDirectory();
        root.getChildFile (path).replaceWithText ("<Klangmor_SETTINGS/>");
    }
    root.getChildFile ("Empty").createDirectory();

    Panel panel;
    panel.setSize (420, 320);
    guitest::TestWindow window (panel);
    window.peer()->grabFocus();
    torvo::ComboboxSubmenu browser;
    panel.addAndMakeVisible (browser);
    browser.setBounds (100, 10, 202, 25);
    browser.setMenuLookAndFeel (&panel.lookAndFeel);
    browser.setCurrentFile ("Init", false, false);

    browser.mouseDown (mouseAt (browser, { 100.0f, 12.0f }, leftButton));
    juce::ModifierKeys::currentModifiers = {};
    guitest::pumpMessages (150);
    const auto image = guitest::snapshotOver (panel, backdrop, 2.0f);
    guitest::savePng (image, "preset-browser-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    guitest::pumpMessages (30);

    // The label shows the current preset in its light grey.
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.7f; };
    EXPECT_GT (guitest::countPixels (guitest::snapshotOver (panel, backdrop, 2.0f), { 200, 20, 404, 50 }, light), 20);
    root.deleteRecursively();
}

} // namespace
