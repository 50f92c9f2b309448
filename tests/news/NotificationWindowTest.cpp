/*
 * Checks the notification panel's geometry, its icons and what clicks on it do. PanelFixture
 * builds a window with a given number of rows and shows its panel. The geometry test reads sizes
 * straight from that window, while the click tests put it into a TestWindow, which needs a
 * display, and read the requested system actions from a recorder.
 */
#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"

#include "news/NotificationWindow.h"
#include "toolkit/TorvoLookAndFeel.h"

using torvo::NotificationList;
using torvo::NotificationWindow;

namespace
{
// The window as the plug-in window holds it: covering the 1030 x 460 canvas, hanging from the
// notifications button's anchor.
struct PanelFixture
{
    // Row 0 is of kind update and the others are info; all share one link.
    explicit PanelFixture (int rows, const juce::String& link = "https://www.halvorn.com/news")
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (1030, 460);
        // The anchor is the point (900, 17) in window coordinates.
        window.setAnchor (881 + 19, 14 + 3);
        for (int i = 0; i < rows; ++i)
            window.addNotification ("Title " + juce::String (i), "Message " + juce::String (i), link,
                                    i == 0 ? "update" : "info");
        window.showPanel();
    }

    ~PanelFixture() { window.setLookAndFeel (nullptr); }

    // Declared before window and so destroyed after it; setLookAndFeel only keeps a pointer and
    // takes no ownership.
    torvo::TorvoLookAndFeel lookAndFeel;
    NotificationWindow window;
};
} // namespace

TEST (NotificationWindow, PanelSizeAndScrollBarFollowTheRowCount)
{
    struct Case { int rows; float width, height; bool scrollBar; };
    // Each visible row adds 64 to the height: 65 for one, 129 for two. A third row no longer
    // raises it but brings the scroll bar, which widens the panel by 10.
    const Case cases[] = { { 1, 289, 65, false }, { 2, 289, 129, false }, { 3, 299, 129, true } };

    for (const auto& c : cases)
    {
        PanelFixture f (c.rows);
        const auto panel = f.window.getPanelArea();
        EXPECT_FLOAT_EQ (panel.getWidth(), c.width) << c.rows;
        EXPECT_FLOAT_EQ (panel.getHeight(), c.height) << c.rows;
        // The left edge stays at 600.5 and extra width goes to the right: 889.5 for a width of
        // 289, 899.5 for 299.
        EXPECT_FLOAT_EQ (panel.getRight(), 900.5f - 300.0f + c.width) << c.rows;
        EXPECT_EQ (f.window.getViewport().isVerticalScrollBarShown(), c.scrollBar) << c.rows;
        EXPECT_FALSE (f.window.getViewport().isHorizontalScrollBarShown());

        // Only the last row goes without a separator line.
        const auto& list = f.window.getList();
        for (int i = 0; i < list.getNumEntries(); ++i)
            EXPECT_EQ (list.getEntry (i)->isLast, i == list.getNumEntries() - 1) << c.rows << " row " << i;
    }
}

TEST (NotificationWindow, IconsFollowTheKind)
{
    struct Case { const char* kind; const char* icon; };
    // The keyword is found in any case and inside a longer text, as in "Security UPDATE". An empty
    // kind gets the news icon.
    const Case cases[] = {
        { "update", "notice-download.svg" }, { "Security UPDATE", "notice-download.svg" },
        { "info", "notice-round.svg" },      { "news", "notice-news.svg" }, { "", "notice-news.svg" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ (NotificationList::NotificationEntry::iconFileForKind (c.kind), c.icon) << c.kind;
}

TEST (NotificationWindow, RowsOpenRealLinksAndTheDimmedAreaCloses)
{
    GUITEST_REQUIRE_DISPLAY();
    // Collects the openUrl request in calls, where the test can read it.
    guitest::RecordingSystemActions system;

    PanelFixture f (2);
    guitest::TestWindow host (f.window, { 0, 0, 1030, 460 });
    guitest::pumpMessages (60);
    ASSERT_TRUE (f.window.isVisible());

    guitest::savePng (guitest::snapshot (f.window), "notification-window-two-rows");

    // A row takes its own click: the link opens and the panel stays.
    const auto rowCentre = f.window.getList().getEntry (0)->getScreenBounds().getCentre() - f.window.getScreenPosition();
    // The row's centre is a screen position, so the window's own screen position was subtracted to
    // get the window coordinates click takes.
    host.click (rowCentre);
    // Must stop the test if it fails, since calls[0] is read next.
    ASSERT_EQ (system.calls.size(), 1u);
    EXPECT_EQ (system.calls[0].kind, "openUrl");
    EXPECT_EQ (system.calls[0].text, "https://www.halvorn.com/news");
    EXPECT_TRUE (f.window.isVisible());

    // The dimmed area around the panel closes it.
    host.click ({ 100, 400 });
    EXPECT_FALSE (f.window.isVisible());
    // Still one call: the click that closed the panel opened no link.
    EXPECT_EQ (system.calls.size(), 1u);
}

TEST (NotificationWindow, AHashLinkIsInert)
{
    GUITEST_REQUIRE_DISPLAY();
    guitest::RecordingSystemActions system;

    // "#" stands for a notice without a target.
    PanelFixture f (1, "#");
    guitest::TestWindow host (f.window, { 0, 0, 1030, 460 });
    auto* row = f.window.getList().getEntry (0);
    // The ordinary pointer shows the user that this row cannot be clicked.
    EXPECT_EQ (row->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    host.click (row->getScreenBounds().getCentre() - f.window.getScreenPosition());
    EXPECT_TRUE (system.calls.empty());
    // The inert row still takes the click; it must not count as one on the dimmed area, which
    // would close the panel.
    EXPECT_TRUE (f.window.isVisible());
}
