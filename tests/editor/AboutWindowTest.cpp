/*
 * Checks the about window's geometry on a bare component, then its click behaviour inside a real
 * host window. Logo clicks are counted: the third brings up a bubble whose text changes at certain
 * later counts. A click on the bubble hides only the bubble, while a click on a label closes the
 * whole window. The interactive tests share one fixture and need a display.
 */
#include "GuiTestSupport.h"

#include <map>

#include "editor/popups/AboutWindow.h"
#include "toolkit/TorvoLookAndFeel.h"

namespace
{
// The about window as the plug-in window holds it, over the whole 1030 x 460 canvas, in a real
// window so clicks go through hit testing.
struct AboutFixture
{
    AboutFixture()
    {
        about.setLookAndFeel (&lookAndFeel);
        about.setSize (1030, 460);
        host = std::make_unique<guitest::TestWindow> (about, juce::Rectangle<int> (0, 0, 1030, 460));
        about.showAnimated();
        guitest::pumpMessages (60);
    }

    ~AboutFixture()
    {
        // The host was built around the about window, so it goes first; the look-and-feel is then
        // detached while it and the component both still exist.
        host.reset();
        about.setLookAndFeel (nullptr);
    }

    void clickLogo() { host->click (about.getLogoBand().getCentre()); }

    torvo::TorvoLookAndFeel lookAndFeel;
    AboutWindow about;
    std::unique_ptr<guitest::TestWindow> host;
};
} // namespace

TEST (AboutWindow, PanelIsCentredAndLaidOutFromItsTop)
{
    AboutWindow about;
    about.setSize (1030, 460);
    // (1030 - 240) / 2 gives x = 395, and (460 - 431) / 2 = 14.5 is cut to y = 14. The label
    // positions below are all offsets from that 14.
    EXPECT_EQ (about.getPanelBounds(), juce::Rectangle<int> (395, 14, 240, 431));
    EXPECT_EQ (about.getLabel (0).getText(), "Klangmor");
    EXPECT_TRUE (about.getLabel (1).getText().contains (JucePlugin_VersionString));
    EXPECT_EQ (about.getLabel (2).getBounds(), juce::Rectangle<int> (395, 14 + 130, 240, 22));
    EXPECT_EQ (about.getLabel (10).getY(), 14 + 130 + 16 + 29 + 16 + 29 + 16 + 29 + 18 + 59);
    EXPECT_EQ (about.getLabel (12).getBounds(), juce::Rectangle<int> (395, 14 + 431 - 46, 240, 42));
}

TEST (AboutWindow, LogoClicksBringTheBubbleAndChangeItsText)
{
    GUITEST_REQUIRE_DISPLAY();
    AboutFixture f;
    auto& bubble = f.about.getBubble();
    const auto firstText = bubble.getText();

    f.clickLogo();
    f.clickLogo();
    EXPECT_FALSE (bubble.isVisible());

    f.clickLogo();
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_TRUE (guitest::pumpUntil ([&] { return bubble.getAlpha() > 0.98f; }, 1500));

    std::map<int, juce::String> seen;
    // Three clicks came before this loop, so starting at 4 keeps each map key equal to the total
    // number of logo clicks.
    for (int clicks = 4; clicks <= 42; ++clicks)
    {
        f.clickLogo();
        seen[clicks] = bubble.getText();
    }
    EXPECT_EQ (seen[4], firstText);
    EXPECT_EQ (seen[5], firstText);
    for (int step : { 6, 8, 10, 38, 42 })
    {
        EXPECT_NE (seen[step], seen[step - 1]) << step;
        EXPECT_EQ (seen[step], AboutWindow::bubbleTextForClicks (step)) << step;
    }
    EXPECT_EQ (seen[7], seen[6]);
    EXPECT_TRUE (f.about.isVisible());
}

TEST (AboutWindow, BubbleClickDismissesOnlyTheBubbleAndOtherClicksClose)
{
    GUITEST_REQUIRE_DISPLAY();
    AboutFixture f;
    auto& bubble = f.about.getBubble();
    for (int i = 0; i < 3; ++i)
        f.clickLogo();
    guitest::pumpUntil ([&] { return bubble.getAlpha() > 0.98f; }, 1500);
    guitest::savePng (guitest::snapshot (f.about), "about-window-bubble");

    f.host->click (bubble.getBounds().getCentre());
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_TRUE (f.about.isVisible());

    // A click on a text label lands on the window, which closes.
    f.host->click (f.about.getLabel (0).getBounds().getCentre());
    EXPECT_FALSE (f.about.isVisible());

    // Opening again starts the count afresh: two clicks show nothing.
    f.about.showAnimated();
    guitest::pumpMessages (60);
    // Without the reset, the three clicks made before closing would still count towards the
    // threshold of three.
    EXPECT_EQ (f.about.getLogoClicks(), 0);
    f.clickLogo();
    f.clickLogo();
    EXPECT_FALSE (bubble.isVisible());
}
