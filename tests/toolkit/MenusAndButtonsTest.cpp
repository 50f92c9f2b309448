#include "GuiTestSupport.h"

#include "toolkit/TorvoLookAndFeel.h"

// Real menus and buttons in a window on the test display, drawn by the look-and-feel as a user
// sees them. The snapshots are written for looking at; the probes check what matters.

namespace
{
// A panel-like backdrop for the widgets, in the interface's dark grey.
struct Backdrop : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour { 0xff2a2c2e };
};

// The open menu's window: menus open inside the target's parent, so it is that parent's newest
// child that is not one of the test's own.
juce::Component* findMenuWindow (juce::Component& parent, std::initializer_list<juce::Component*> own)
{
    for (int i = parent.getNumChildComponents(); --i >= 0;)
    {
        auto* child = parent.getChildComponent (i);
        if (std::find (own.begin(), own.end(), child) == own.end() && child->isVisible())
            return child;
    }
    return nullptr;
}

bool isMenuBody (juce::Colour p) { return guitest::near (p, juce::Colour (0xffd2d2d2), 3); }
} // namespace

class LookAndFeelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        root.setLookAndFeel (&lnf);
        root.setSize (520, 420);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        guitest::pumpMessages (20);
        root.setLookAndFeel (nullptr);
    }

    torvo::TorvoLookAndFeel lnf;
    Backdrop root;
};

TEST_F (LookAndFeelWindowTest, PopupMenuDrawsItsRowsOnALightBody)
{
    juce::TextButton anchor ("Options");
    anchor.setBounds (10, 10, 90, 24);
    root.addAndMakeVisible (anchor);
    guitest::TestWindow window (root);
    window.focus();

    juce::PopupMenu sub;
    sub.addItem (11, "Semitones", true, true);
    sub.addItem (12, "Ratio");

    juce::PopupMenu menu;
    menu.addSectionHeader ("Settings");
    menu.addItem (1, "Use one mix control", true, true);
    menu.addItem (2, "Load impulse responses in audio thread");
    menu.addSubMenu ("Pitch unit", sub);
    menu.addSeparator();
    menu.addItem (3, "Paste settings (nothing copied)", false, false);
    juce::PopupMenu::Item copy ("Copy settings");
    copy.itemID = 4;
    copy.shortcutKeyDescription = "Ctrl+C";
    menu.addItem (copy);

    // A free-standing menu uses the look-and-feel it is given, as the window's menus do.
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor));
    ASSERT_TRUE (guitest::pumpUntil ([&] { return findMenuWindow (root, { &anchor }) != nullptr; }));
    auto* menuWindow = findMenuWindow (root, { &anchor });
    guitest::pumpMessages (60);

    // Hover the third row so the highlighted row is in the picture.
    const auto bounds = menuWindow->getBoundsInParent();
    const auto* thirdRow = menuWindow->getChildComponent (2);
    ASSERT_NE (thirdRow, nullptr);
    window.moveTo (bounds.getPosition() + thirdRow->getBounds().getCentre());
    guitest::pumpMessages (60);

    const auto image = guitest::snapshot (root);
    guitest::savePng (image, "popup-menu");
    const auto rowArea = thirdRow->getBounds() + bounds.getPosition();
    EXPECT_GT (guitest::countPixels (image, rowArea, [] (juce::Colour p) { return guitest::near (p, juce::Colour (0xffc6c6c6), 1); }),
               rowArea.getWidth() * rowArea.getHeight() / 2);

    EXPECT_TRUE (root.getLocalBounds().contains (bounds));
    EXPECT_TRUE (isMenuBody (image.getPixelAt (bounds.getX() + 4, bounds.getBottom() - 4)));
    EXPECT_GT (guitest::countPixels (image, bounds, isMenuBody), bounds.getWidth() * bounds.getHeight() / 2);
    // Near-black text on the body.
    EXPECT_GT (guitest::countPixels (image, bounds, [] (juce::Colour p) { return p.getRed() < 0x50; }), 200);
}

TEST_F (LookAndFeelWindowTest, NoiseBoxListsInTwoColumns)
{
    juce::ComboBox noise ("NoiseType"), drive ("DriveType");
    for (auto* box : { &noise, &drive })
    {
        for (int i = 1; i <= 40; ++i)
            box->addItem ("Sample " + juce::String (i), i);
        box->setSelectedId (1, juce::dontSendNotification);
        root.addAndMakeVisible (*box);
    }
    noise.setBounds (10, 10, 120, 22);
    drive.setBounds (200, 10, 120, 22);
    guitest::TestWindow window (root);

    // The box's text sits at (1, 1) over the full width, in the box's font.
    auto* label = dynamic_cast<juce::Label*> (noise.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 120, 20));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 16.0f);

    auto openWidth = [&] (juce::ComboBox& box)
    {
        window.focus();
        box.showPopup();
        guitest::pumpUntil ([&] { return findMenuWindow (root, { &noise, &drive }) != nullptr; });
        auto* menuWindow = findMenuWindow (root, { &noise, &drive });
        guitest::pumpMessages (40);
        const int width = menuWindow != nullptr ? menuWindow->getWidth() : 0;

        if (&box == &noise)
            guitest::savePng (guitest::snapshot (root), "noise-menu-two-columns");
        juce::PopupMenu::dismissAllActiveMenus();
        guitest::pumpUntil ([&] { return findMenuWindow (root, { &noise, &drive }) == nullptr; });
        return width;
    };

    const int oneColumn = openWidth (drive);
    const int twoColumns = openWidth (noise);
    EXPECT_GE (oneColumn, 120);
    EXPECT_GT (twoColumns, oneColumn * 3 / 2);
}

TEST_F (LookAndFeelWindowTest, ButtonsAndTickBoxes)
{
    juce::TextButton text ("Save");
    juce::TextButton disabled ("Delete");
    text.setBounds (20, 20, 100, 28);
    disabled.setBounds (140, 20, 100, 28);
    disabled.setEnabled (false);
    root.addAndMakeVisible (text);
    root.addAndMakeVisible (disabled);

    // The toggles' near-black text belongs on the light menus and panels.
    Backdrop light;
    light.colour = juce::Colour (0xffd2d2d2);
    light.setBounds (0, 60, 260, 80);
    root.addAndMakeVisible (light);
    juce::ToggleButton on ("Accelerate GUI"), off ("Swap mouse buttons");
    on.setBounds (20, 10, 220, 24);
    off.setBounds (20, 40, 220, 24);
    on.setToggleState (true, juce::dontSendNotification);
    light.addAndMakeVisible (on);
    light.addAndMakeVisible (off);

    root.setSize (260, 140);
    const auto image = guitest::snapshot (root);
    guitest::savePng (image, "buttons");

    // Text button body: 0x80d2d2d2 at alpha x 0.9 over the backdrop, black outline at the edge.
    const auto body = image.getPixelAt (25, 34);
    const auto expectedBody = juce::Colour (0xff2a2c2e).overlaidWith (juce::Colour (0x80d2d2d2).withMultipliedAlpha (0.9f));
    EXPECT_TRUE (guitest::near (body, expectedBody, 4)) << guitest::describe (body);
    EXPECT_LT (image.getPixelAt (20, 34).getRed(), 0x30);
    // The disabled one is fainter.
    EXPECT_LT (image.getPixelAt (145, 34).getRed(), body.getRed());

    // The round mark: size = min(24 * 0.75, 14) = 14, tick width 15.4, circle diameter 10.78 from
    // x 2; the ticked one has a filled centre, the other a hollow ring.
    const int cx = 20 + 2 + 5, onCy = 60 + 10 + 12, offCy = 60 + 40 + 12;
    EXPECT_LT (image.getPixelAt (cx, onCy).getRed(), 0x60);
    EXPECT_GT (image.getPixelAt (cx, offCy).getRed(), 0x80);
}
