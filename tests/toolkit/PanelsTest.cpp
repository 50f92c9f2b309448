/*
 * Renders the panels, the badge and the loading overlay, and checks their layers by probing
 * pixels, counting them or taking their bounds. Panels are drawn over white, so a place they leave
 * open shows up as white, while badge and overlay snapshots keep their own alpha. Strong test
 * colours are written into the components' public fields first where neighbouring layers must be
 * told apart. The last two tests need a display, because they depend on running timers and on real
 * clicks sent through a window.
 */
#include "GuiTestSupport.h"

#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/widgets/DisabledOverlay.h"
#include "toolkit/widgets/LoadingOverlay.h"
#include "toolkit/widgets/RoundedBox.h"
#include "toolkit/widgets/TorvoTopNotificationAmount.h"

#include <memory>
#include <vector>

namespace
{
const juce::Colour white (0xffffffff);

// Text and fill are both strong in red, so green separates them: the fill 0xffe74f47 has green 79,
// below 110. Blended rim pixels with green from 110 to 150 count as neither, which keeps the text
// bounds tight.
bool isBadgeText (juce::Colour p) { return p.getRed() > 200 && p.getGreen() > 150; }
bool isBadgeFill (juce::Colour p) { return p.getRed() > 200 && p.getGreen() < 110; }

struct Probe { int x, y; juce::Colour expected; };

// A panel's layers in distinct colours, so every line can be told apart.
const juce::Colour probeFill (0xff00ff00), probeEdge (0xffff0000), probeOutline (0xff0000ff);
} // namespace

TEST (Panels, DefaultColoursAndLayers)
{
    constexpr int w = 80, h = 40;
    torvo::RoundedBox box;
    box.setSize (w, h);
    const auto plain = guitest::snapshotOver (box, white);
    EXPECT_TRUE (guitest::pixelIs (plain, w / 2, h / 2, juce::Colour (0xff1f2020), 0));
    EXPECT_EQ (box.cornerSize, 3);
    EXPECT_TRUE (box.getCachedComponentImage() != nullptr);

    // With the frame, the edge line and the fill in pure blue, red and green: the middle column
    // shows the black frame's line one pixel above the edge line at the bottom.
    box.fillColour = probeFill;
    box.edgeColour = probeEdge;
    box.outlineColour = probeOutline;
    // The box keeps a cached picture, and assigning a colour does not mark it stale; repaint()
    // does, so the next drawing uses the new colours.
    box.repaint();
    const auto layered = guitest::snapshotOver (box, white);
    guitest::savePng (layered, "rounded-box-layers");
    // The lines are antialiased and mix with their neighbours, so ranges are tested and not exact
    // colours. Low green rules out the white backdrop in the bottom row. Two rows higher, limited
    // red rules out both white and the red edge, leaving the blue frame.
    const auto bottom = layered.getPixelAt (w / 2, h - 1);
    const auto frameRow = layered.getPixelAt (w / 2, h - 3);
    EXPECT_GT (bottom.getRed(), 200);
    EXPECT_LT (bottom.getGreen(), 160);
    EXPECT_GT (frameRow.getBlue(), 100);
    EXPECT_LT (frameRow.getRed(), 200);
    EXPECT_TRUE (guitest::pixelIs (layered, w / 2, h / 2, juce::Colour (0xff00ff00), 0));
    // The extreme corner stays white because the box is rounded there.
    EXPECT_TRUE (guitest::pixelIs (layered, 0, 0, white, 0));
}

TEST (Panels, EachFormDrawsItsLayers)
{
    constexpr int w = 60, h = 30;
    torvo::TorvoTopBox top;
    torvo::RoundedBoxFront front;
    torvo::RoundedBoxBack back;
    DisabledOverlay dimmer;

    for (auto* panel : std::initializer_list<juce::Component*> { &top, &front, &back, &dimmer })
        panel->setSize (w, h);
    // Each form is given just the colours it draws with: the front has no fill to set, and the
    // back gets neither edge nor outline.
    top.fillColour = back.fillColour = probeFill;
    top.edgeColour = front.edgeColour = probeEdge;
    top.outlineColour = front.outlineColour = probeOutline;

    struct Case { const char* name; juce::Component* panel; bool buffered; std::vector<Probe> probes; };
    // The expected result is computed by blending, not by reading the component. Alpha 0x95 is
    // 149, so red becomes about (25 x 149 + 255 x 106) / 255 = 121.
    const juce::Colour dimmedWhite = white.overlaidWith (juce::Colour (0x95191b1c));
    // White in the middle of the front shows that it has no fill, and white in the back's bottom
    // row that it leaves the edge line's place free. The dimmer is probed in two opposite corners
    // because it must cover its whole area without rounding. The third value tells whether the
    // panel draws through a cached image, which the top box does not.
    const Case cases[] = {
        { "top",     &top,    false, { { w / 2, h / 2, juce::Colour (0xff00ff00) } } },
        { "front",   &front,  true,  { { w / 2, h / 2, white } } },
        { "back",    &back,   true,  { { w / 2, h / 2, juce::Colour (0xff00ff00) }, { w / 2, h - 1, white } } },
        { "dimmer",  &dimmer, true,  { { 0, 0, dimmedWhite }, { w - 1, h - 1, dimmedWhite } } },
    };
    for (const auto& c : cases)
    {
        const auto image = guitest::snapshotOver (*c.panel, white);
        for (const auto& probe : c.probes)
            EXPECT_TRUE (guitest::pixelIs (image, probe.x, probe.y, probe.expected)) << c.name;
        EXPECT_EQ (c.panel->getCachedComponentImage() != nullptr, c.buffered) << c.name;
    }

    // The frame alone: its left line is there, its middle is not.
    const auto frame = guitest::snapshotOver (front, white);
    // White also has high blue, so the green limit is needed to prove that a line is there.
    EXPECT_GT (frame.getPixelAt (1, h / 2).getBlue(), 100);
    EXPECT_LT (frame.getPixelAt (1, h / 2).getGreen(), 200);
}

TEST (Panels, BadgeCountIsCentredOrCut)
{
    torvo::TorvoTopNotificationAmount badge;
    badge.setSize (18, 16);

    // Zero and negative counts hide the whole badge, its body included: not one pixel may have any
    // alpha.
    for (int hidden : { 0, -1 })
    {
        badge.count = hidden;
        const auto image = guitest::snapshot (badge);
        EXPECT_EQ (guitest::countPixels (image, image.getBounds(), [] (juce::Colour p) { return p.getAlpha() > 0; }), 0) << hidden;
    }

    badge.count = 7;
    const auto seven = guitest::snapshot (badge);
    guitest::savePng (seven, "badge-7");
    EXPECT_TRUE (guitest::pixelIs (seven, 2, 8, juce::Colour (0xffe74f47), 0));
    EXPECT_EQ (seven.getPixelAt (0, 8).getAlpha(), 0);   // reduced by one on every side
    const auto digit = guitest::boundsOf (seven, isBadgeText);
    ASSERT_FALSE (digit.isEmpty());
    // The 18 x 16 badge has its centre at (9, 8). The vertical tolerance is wider because a
    // digit's ink need not sit in the middle of its line of text.
    EXPECT_NEAR (digit.getCentreX(), 9, 1);
    EXPECT_NEAR (digit.getCentreY(), 8, 2);

    // A number too wide for the badge ends in an ellipsis: its last glyph has ink only near the
    // baseline, where a digit reaches the full height.
    badge.setSize (26, 16);
    badge.count = 1234567;
    const auto cut = guitest::snapshot (badge);
    guitest::savePng (cut, "badge-too-wide");
    const auto text = guitest::boundsOf (cut, isBadgeText);
    ASSERT_FALSE (text.isEmpty());
    EXPECT_TRUE (badge.getLocalBounds().reduced (2).contains (text));
    // The upper half of the last three text columns. A digit cut off or squeezed in would leave
    // ink here, while the dots of an ellipsis leave it empty and show in the bottom three rows
    // checked next.
    const juce::Rectangle<int> lastGlyph (text.getRight() - 3, text.getY(), 3, text.getHeight() / 2);
    EXPECT_EQ (guitest::countPixels (cut, lastGlyph, isBadgeText), 0);
    EXPECT_GT (guitest::countPixels (cut, { text.getRight() - 3, text.getBottom() - 3, 3, 3 }, isBadgeText), 0);
    EXPECT_GT (guitest::countPixels (cut, cut.getBounds(), isBadgeFill), 100);
}

TEST (Panels, LoadingDotsAdvanceOneStepPerTick)
{
    GUITEST_REQUIRE_DISPLAY();
    torvo::LoadingOverlay overlay;
    overlay.setSize (500, 300);
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_TRUE (overlay.dots.isEmpty());

    const auto before = guitest::snapshot (overlay);
    guitest::savePng (before, "loading-overlay");
    EXPECT_TRUE (guitest::pixelIs (before, 250, 20, juce::Colour (0xffc9c9c9).withAlpha ((juce::uint8) 0x8c), 2));
    EXPECT_TRUE (guitest::pixelIs (before, 10, 7, juce::Colour (0xff3d3d3d), 2));          // the first dash
    EXPECT_TRUE (guitest::pixelIs (before, 30, 7, juce::Colour (0xffc9c9c9).withAlpha ((juce::uint8) 0x8c), 2)); // its gap
    // Both strips cover the rows around the middle, y = 150, and split at x = 300, so a change in
    // the dots can be told from a shift of the caption.
    const juce::Rectangle<int> captionArea (0, 125, 300, 50), dotsArea (300, 125, 200, 50);
    EXPECT_GT (guitest::countPixels (before, captionArea, [] (juce::Colour p) { return p.getRed() < 100; }), 100);

    // The dots stay empty until the timer runs, so the snapshot above is a stable picture to
    // compare with.
    overlay.startTimer (torvo::LoadingOverlay::tickMs);
    EXPECT_EQ (overlay.getTimerInterval(), 350);

    // Every tick is one step: the sequence is seen in order, none skipped, then starts again.
    const juce::StringArray expected { ".", "..", "...", "" };
    juce::String previous = overlay.dots;
    for (const auto& next : expected)
    {
        // Waits for a change and not for a particular value, so a skipped step appears as a wrong
        // string in the next check. Failing here ends the test, as the later steps would have
        // nothing to follow.
        ASSERT_TRUE (guitest::pumpUntil ([&] { return overlay.dots != previous; }, 1500)) << "stuck at '" << previous << "'";
        EXPECT_EQ (overlay.dots, next);
        previous = overlay.dots;
        if (next == "...")
        {
            const auto three = guitest::snapshot (overlay);
            guitest::savePng (three, "loading-overlay-dots");
            EXPECT_GT (guitest::countDifferences (before, three, dotsArea), 20);
            // The caption must not move as dots appear. Centring caption and dots as one string
            // would shift it and fail here.
            EXPECT_EQ (guitest::countDifferences (before, three, captionArea), 0);
        }
    }
    overlay.stopTimer();
}

TEST (Panels, ClicksPassThroughAllButTheLoadingOverlay)
{
    GUITEST_REQUIRE_DISPLAY();
    // A factory and not a ready object, so that each round gets a fresh component. The badge is
    // given a count of 3 because it paints nothing at zero.
    struct Case { const char* name; std::function<std::unique_ptr<juce::Component>()> make; bool passes; };
    const Case cases[] = {
        { "RoundedBox",      [] { return std::make_unique<torvo::RoundedBox>(); },                 true },
        { "TorvoTopBox",     [] { return std::make_unique<torvo::TorvoTopBox>(); },                true },
        { "RoundedBoxFront", [] { return std::make_unique<torvo::RoundedBoxFront>(); },            true },
        { "RoundedBoxBack",  [] { return std::make_unique<torvo::RoundedBoxBack>(); },             true },
        { "DisabledOverlay", [] { return std::make_unique<DisabledOverlay>(); },                   true },
        { "Badge",           [] { auto b = std::make_unique<torvo::TorvoTopNotificationAmount>(); b->count = 3; return b; }, true },
        { "LoadingOverlay",  [] { return std::make_unique<torvo::LoadingOverlay>(); },             false },
    };

    for (const auto& c : cases)
    {
        juce::Component root;
        root.setSize (200, 120);
        guitest::ClickCounter beneath;
        beneath.setBounds (root.getLocalBounds());
        // Added before the overlay and therefore below it, since later siblings lie on top.
        root.addAndMakeVisible (beneath);

        auto overlay = c.make();
        overlay->setBounds (20, 20, 160, 80);
        root.addAndMakeVisible (*overlay);
        guitest::ClickCounter child;   // a child of the overlay is passed through too
        child.setBounds (10, 10, 30, 30);
        overlay->addAndMakeVisible (child);

        // Declared last, so the window is destroyed before the components it shows.
        guitest::TestWindow window (root);
        // The overlay spans (20, 20) to (180, 100) and its child (30, 30) to (60, 60) in root
        // coordinates. The first click therefore hits the overlay alone and the second hits the
        // child.
        window.click ({ 100, 60 });
        window.click ({ 35, 35 });
        window.click ({ 5, 5 });      // outside the overlay: always the component beneath
        // A panel that passes clicks leaves all three to the component beneath. The loading
        // overlay swallows the first and its child takes the second, leaving one. A panel that let
        // clicks through itself but not through its children would give 2 and 1, and fail.
        EXPECT_EQ (beneath.clicks, c.passes ? 3 : 1) << c.name;
        EXPECT_EQ (child.clicks, c.passes ? 0 : 1) << c.name;
    }
}
