/*
 * Drives the options menu of a live editor window and checks the editor, the window and the
 * processor afterwards. Two helpers rebuild the menu and look an item up by its path of captions:
 * one calls the item's action directly and pumps messages, the other reads its tick. The last test
 * opens the menu for real instead. Window, editor, host and processor come from the base fixture.
 */
#include "GuiTestSupport.h"
#include "editor/MenuItems.h"
#include "editor/EditorTestSupport.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "processor/KlangmorAudioProcessor.h"

// The options menu inside the plug-in window: what each of its window actions does to the
// editor the user sees.

namespace
{
using T = OptionsMenu::Text;

using menutest::find;

class OptionsWindowFixture : public editortest::OpenEditorFixture
{
protected:
    void TearDown() override
    {
        // Menus go first and messages are pumped, so an open menu is gone before the base class
        // takes the editor down.
        juce::PopupMenu::dismissAllActiveMenus();
        guitest::pumpMessages (20);
        OpenEditorFixture::TearDown();
    }

    // Opens the menu's state as the Options button would, then runs the item's action.
    void choose (std::initializer_list<juce::String> path)
    {
        window->buildOptionsMenu();
        auto* item = find (window->getOptionsMenu(), path);
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // expectations.
        ASSERT_NE (item, nullptr);
        item->action();
        guitest::pumpMessages (10);
    }

    bool ticked (std::initializer_list<juce::String> path)
    {
        window->buildOptionsMenu();
        auto* item = find (window->getOptionsMenu(), path);
        // A path that finds nothing counts as unticked, so an EXPECT_TRUE on the result also
        // catches a missing item.
        return item != nullptr && item->isTicked;
    }

};
} // namespace

TEST_F (OptionsWindowFixture, AboutOpensOverTheWholeWindow)
{
    auto& about = window->getAboutWindow();
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (about.getParentComponent(), window);
    EXPECT_EQ (about.getBounds(), window->getLocalBounds());

    choose ({ T::about });
    // Being visible is not enough: the wait ends only once the window is fully opaque.
    EXPECT_TRUE (guitest::pumpUntil ([&] { return about.isVisible() && about.getAlpha() >= 1.0f; }));
}

TEST_F (OptionsWindowFixture, FixedSizesResizeTheEditorAtItsPlace)
{
    const auto topLeft = editor->getPosition();
    struct Case
    {
        const char* item;
        int width, height;
    };
    // Normal comes last, so its 1030 pixels are a real change back from the large size.
    for (const auto& c : { Case { T::small, 772, 345 }, Case { T::large, 1287, 575 }, Case { T::normal, 1030, 460 } })
    {
        choose ({ T::windowSize, c.item });
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (topLeft.x, topLeft.y, c.width, c.height)) << c.item;
        // The scale follows from the whole pixel width: 772 / 1030 is about 0.7495, not 0.75.
        EXPECT_DOUBLE_EQ (processor->windowScale, c.width / 1030.0) << c.item;
        EXPECT_TRUE (ticked ({ T::windowSize, c.item })) << c.item;
    }
}

TEST_F (OptionsWindowFixture, BrightnessShowsTheLoadingOverlayUntilTheSkinIsRendered)
{
    choose ({ T::display, T::brightness, "+5%" });
    EXPECT_EQ (processor->brightness, 0.05f);
    // The overlay must already be up after the short pump in choose; the tick is read once it has
    // gone.
    EXPECT_TRUE (window->getLoadingOverlay().isVisible());
    EXPECT_TRUE (guitest::pumpUntil ([&] { return ! window->getLoadingOverlay().isVisible(); }, 10000));
    EXPECT_TRUE (ticked ({ T::display, T::brightness, "+5%" }));

    choose ({ T::display, T::reset });
    EXPECT_TRUE (guitest::pumpUntil ([&] { return ! window->getLoadingOverlay().isVisible(); }, 10000));
    EXPECT_EQ (processor->brightness, 0.0f);
}

TEST_F (OptionsWindowFixture, SwapMouseButtonsReachesKnobsAndButtonsAndGpuPaintingFollowsAtOnce)
{
    const bool was = processor->swapMouseButtons;
    choose ({ T::swapMouseButtons });
    // With no knobs the loops below would pass without checking anything.
    ASSERT_FALSE (window->getBody().getKnobs().isEmpty());
    for (auto* k : window->getBody().getKnobs())
        EXPECT_EQ (k->swapMouseButtons, ! was);
    choose ({ T::swapMouseButtons });
    for (auto* k : window->getBody().getKnobs())
        EXPECT_EQ (k->swapMouseButtons, was);

    // Mesa's GL driver keeps what it allocates for a context past its end, which the leak checker
    // of the sanitizer build reports as ours; the release build runs the GL half.
#if ! defined (__SANITIZE_ADDRESS__)
    EXPECT_FALSE (window->isOpenGLEnabled());
    choose ({ T::accelerateGui });
    EXPECT_TRUE (window->isOpenGLEnabled());
    guitest::pumpMessages (100);
    choose ({ T::accelerateGui });
    EXPECT_FALSE (window->isOpenGLEnabled());
#endif
}

TEST_F (OptionsWindowFixture, OptionsButtonOpensTheMenuOnScreen)
{
    host->focus();
    const int children = editor->getNumChildComponents();
    // The menu is detected as an extra child of the editor, so the count has to be taken before
    // this call.
    window->showOptionsMenu (nullptr);
    // The menu opens inside the editor, over the window.
    EXPECT_TRUE (guitest::pumpUntil ([&] { return editor->getNumChildComponents() > children; }));
    guitest::pumpMessages (100);
    guitest::savePng (guitest::snapshot (*editor), "options-menu-in-window");
}
