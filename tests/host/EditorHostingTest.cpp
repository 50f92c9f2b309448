// The editor as each build's hosts show it: embedded in an X window of the host's, on an X server
// of the test's own, opened, resized and closed again.

#include "ClapHost.h"
#include "GoldenImage.h"
#include "HostTestSupport.h"
#include "PluginEditors.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

using namespace klangmor::testhost;

namespace
{
    constexpr int designWidth = 1030, designHeight = 460;

    const auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment);

    // Sizes a resizable editor must end up with for a size its host asks for: the limits 515 x 230
    // to 2060 x 920, the aspect ratio 1030 : 460, the side the request overshoots giving way.
    struct SizeCase
    {
        int requestedWidth, requestedHeight, width, height;
    };

    constexpr SizeCase sizeCases[] {
        { 1545, 690, 1545, 690 },   // 150 %
        { 700, 700, 700, 313 },     // too tall: the height follows the width
        { 2000, 460, 1030, 460 },   // too wide: the width follows the height
        { 5000, 3000, 2060, 920 },  // past the upper limit
        { 100, 100, 515, 230 },     // under the lower limit
        { 1030, 460, 1030, 460 },   // back to 100 %
    };

    class EditorHosting : public ::testing::TestWithParam<Format>
    {
    protected:
        void SetUp() override
        {
            if (! GuiTestEnvironment::hasDisplay())
                GTEST_SKIP() << "no X server: " << GuiTestEnvironment::displayError();

            session = loadEditorSession (GetParam());
            ASSERT_TRUE (session != nullptr && session->isLoaded()) << (session != nullptr ? session->error() : "");
        }

        std::unique_ptr<EditorSession> session;
    };
}

TEST_P (EditorHosting, OpensAtItsDesignSizeAndPaints)
{
    ASSERT_TRUE (session->open()) << session->error();
    session->pump (800);

    const auto shown = session->shownBounds();
    EXPECT_EQ (shown.getWidth(), designWidth);
    EXPECT_EQ (shown.getHeight(), designHeight);
    EXPECT_EQ (shown.getPosition(), juce::Point<int>()) << "the editor fills its host window from the top left";

    const auto image = session->capture();
    ASSERT_TRUE (image.isValid()) << "the screen could not be read";
    EXPECT_GT (countColours (image), 16) << "the window on screen is blank: the editor did not paint";

    // To look at what each host shows: KLANGMOR_SCREENSHOT_DIR=folder.
    if (const auto* folder = std::getenv ("KLANGMOR_SCREENSHOT_DIR"))
        savePng (image, juce::File (folder).getChildFile (juce::String ("editor-") + formatName (GetParam()) + ".png"));

    session->close();
    session->pump (50);
    EXPECT_FALSE (session->isOpen());
}

// A user deletes the plug-in or closes the project with the Save Preset chooser up: the host closes
// the editor and unloads the plug-in, and carries on. Not the VST2 build: JUCE's VST2 wrapper keeps
// an editor that has a modal window up when the host closes it, and deletes it later without the
// message thread's lock, racing that thread's repaints; that is the wrapper's to mend.
class ClosingWithADialogOpen : public EditorHosting {};

TEST_P (ClosingWithADialogOpen, ClosesAndUnloadsWithTheSavePresetChooserOpen)
{
    ASSERT_TRUE (session->open()) << session->error();
    session->pump (1500);
    ASSERT_TRUE (session->click (556, 23));
    session->pump (300);
    session->close();
    session.reset();
}

// VST2 hosts only follow the sizes the plug-in asks for; the other two resize the editor.
class ResizingEditorHosting : public EditorHosting {};

TEST_P (ResizingEditorHosting, ResizesWithinItsLimitsAtItsAspectRatio)
{
    ASSERT_TRUE (session->open()) << session->error();
    session->pump (500);

    for (const auto& c : sizeCases)
    {
        session->requestSize (c.requestedWidth, c.requestedHeight);
        session->pump (150);
        const auto shown = session->shownBounds();
        SCOPED_TRACE (testing::Message() << "asked for " << c.requestedWidth << "x" << c.requestedHeight << ", shows "
                                         << shown.getWidth() << "x" << shown.getHeight());
        EXPECT_EQ (shown.getWidth(), c.width);
        EXPECT_EQ (shown.getHeight(), c.height);

        EXPECT_LE (std::abs (shown.getHeight() - shown.getWidth() * designHeight / (double) designWidth), 1.0)
            << "the proportions hold to a pixel";
    }
}

TEST_P (EditorHosting, OpensAndClosesFiftyTimesLeavingNoThreadBehind)
{
    // The first opening loads what stays for the plug-in's lifetime (fonts, pictures, the X
    // connection); the cycles after it must give everything back.
    ASSERT_TRUE (session->open()) << session->error();
    session->pump (300);
    session->close();
    session->pump (300);

    const auto threadsBefore = countThreads();
    const auto memoryBefore = residentKiB();

    ASSERT_TRUE (session->open());
    session->pump (300);
    const auto memoryOpen = residentKiB();
    session->close();

    for (int cycle = 1; cycle < 50; ++cycle)
    {
        ASSERT_TRUE (session->open()) << "opening " << cycle + 1;
        session->pump (20);
        session->close();
        session->pump (5);
    }

    session->pump (300);
    EXPECT_EQ (waitForThreadCount (threadsBefore), threadsBefore);

    const auto memoryAfter = residentKiB();
    std::cout << formatName (GetParam()) << ": resident memory " << memoryBefore << " KiB closed, +"
              << memoryOpen - memoryBefore << " KiB with the editor open, +" << memoryAfter - memoryBefore
              << " KiB after 50 openings\n";
    RecordProperty ("openKiB", (int) (memoryOpen - memoryBefore));
    RecordProperty ("after50KiB", (int) (memoryAfter - memoryBefore));
    // A leaked editor (its images, its widgets) costs megabytes; allocator slack is far less. The
    // address sanitizer keeps freed memory in quarantine, so there only its leak checker counts.
#if ! defined (__SANITIZE_ADDRESS__)
    EXPECT_LT (memoryAfter - memoryBefore, 48 * 1024) << "the editor's memory grows with every opening";
#endif
}

const auto buildName = [] (const auto& info) { return std::string (formatName (info.param)); };
INSTANTIATE_TEST_SUITE_P (EveryBuild, EditorHosting, ::testing::Values (Format::vst3, Format::vst2, Format::clap), buildName);
INSTANTIATE_TEST_SUITE_P (ResizingBuilds, ResizingEditorHosting, ::testing::Values (Format::vst3, Format::clap), buildName);
INSTANTIATE_TEST_SUITE_P (HostControlledBuilds, ClosingWithADialogOpen, ::testing::Values (Format::vst3, Format::clap), buildName);

//==============================================================================
// The CLAP build's gui extension refuses what it cannot do instead of half doing it.
TEST (ClapEditor, RefusesWhatItCannotShow)
{
    if (! GuiTestEnvironment::hasDisplay())
        GTEST_SKIP() << "no X server: " << GuiTestEnvironment::displayError();

    ClapPluginHost host (clapPath);
    ASSERT_TRUE (host.isLoaded()) << host.error();
    const auto* gui = host.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* plugin = host.raw();

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true)) << "floating windows are the host's fallback";
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_WAYLAND, false));

    uint32_t width = 0, height = 0;
    EXPECT_FALSE (gui->get_size (plugin, &width, &height)) << "no size before create";
    EXPECT_FALSE (gui->show (plugin));

    for (const auto badScale : { 0.0, -1.0, std::nan (""), 100.0 })
        EXPECT_FALSE (gui->set_scale (plugin, badScale)) << badScale;

    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false)) << "one editor per instance";

    clap_window wrongKind { CLAP_WINDOW_API_WAYLAND, {} };
    wrongKind.x11 = 1;
    EXPECT_FALSE (gui->set_parent (plugin, &wrongKind));
    clap_window noWindow { CLAP_WINDOW_API_X11, {} };
    EXPECT_FALSE (gui->set_parent (plugin, &noWindow));
    EXPECT_FALSE (gui->set_parent (plugin, nullptr));
    EXPECT_FALSE (gui->set_transient (plugin, &noWindow));

    // Sizes are physical pixels: at scale 2 the editor reports twice its design size.
    ASSERT_TRUE (gui->set_scale (plugin, 2.0));
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    EXPECT_EQ (width, 2u * designWidth);
    EXPECT_EQ (height, 2u * designHeight);

    clap_gui_resize_hints hints {};
    ASSERT_TRUE (gui->get_resize_hints (plugin, &hints));

    EXPECT_TRUE (gui->can_resize (plugin));
    EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
    EXPECT_EQ (hints.aspect_ratio_width, 103u);
    EXPECT_EQ (hints.aspect_ratio_height, 46u);

    // adjust_size answers in physical pixels too: 700 x 700 at scale 2 is 350 x 350, which the
    // editor takes as 515 x 230, shown as 1030 x 460.
    width = height = 700;
    EXPECT_TRUE (gui->adjust_size (plugin, &width, &height));
    EXPECT_EQ (width, 1030u);
    EXPECT_EQ (height, 460u);

    gui->destroy (plugin);
    EXPECT_FALSE (gui->get_size (plugin, &width, &height));
    gui->destroy (plugin); // a second destroy is harmless
}

//==============================================================================
// A CLAP editor lives on its host's main loop: the host calls the plug-in back for its timers and
// for the descriptors it was asked to watch, and for nothing else. Whatever events the plug-in's
// window system connection holds must still be handled then, or an enlarged window stays partly
// unpainted until the user happens to move the mouse.
namespace
{
    struct LoopCase
    {
        const char* name;
        ClapPluginHost::Offers offers;
    };

    class ClapEditorOnTheHostLoop : public ::testing::TestWithParam<LoopCase> {};

    // The share of the image covered by 8 x 8 tiles of nothing but this colour.
    double shareOfBlankTiles (const juce::Image& image, juce::Colour blank)
    {
        constexpr int tile = 8;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int blankTiles = 0, tiles = 0;

        for (int y = 0; y + tile <= image.getHeight(); y += tile)
            for (int x = 0; x + tile <= image.getWidth(); x += tile, ++tiles)
            {
                auto allBlank = true;

                for (int dy = 0; dy < tile && allBlank; ++dy)
                    for (int dx = 0; dx < tile && allBlank; ++dx)
                        allBlank = pixels.getPixelColour (x + dx, y + dy).withAlpha (1.0f) == blank;

                blankTiles += allBlank ? 1 : 0;
            }

        return tiles > 0 ? blankTiles / (double) tiles : 1.0;
    }
}

TEST_P (ClapEditorOnTheHostLoop, PaintsAllOfAWindowTheHostEnlarged)
{
    if (! GuiTestEnvironment::hasDisplay())
        GTEST_SKIP() << "no X server: " << GuiTestEnvironment::displayError();

    ClapPluginHost host (clapPath, GetParam().offers);
    ASSERT_TRUE (host.isLoaded()) << host.error();
    const auto* gui = host.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const auto* plugin = host.raw();

    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    gui->set_scale (plugin, 1.0);

    // The host's frame is white, as most hosts' are: white left in it is where the editor did not paint.
    const auto hostWhite = juce::Colours::white;
    klangmor::host::X11HostWindow window (designWidth, designHeight, 0xffffff);
    clap_window parent { CLAP_WINDOW_API_X11, {} };
    parent.x11 = window.handle();
    ASSERT_TRUE (window.isValid() && gui->set_parent (plugin, &parent) && gui->show (plugin));
    host.runMainLoop (500);

    // A resting pointer keeps part of the window repainting, so the connection is busy as the
    // window grows.
    window.movePointer (60, 40);
    host.runMainLoop (200);

    for (int grow = 1; grow <= 3; ++grow)
    {
        for (const auto [width, height] : { std::pair { designWidth, designHeight }, std::pair { 1545, 690 } })
        {
            // As a dragged frame: the host's window takes the size, then the plug-in's follows.
            auto w = (uint32_t) width, h = (uint32_t) height;
            ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
            window.setSize ((int) w, (int) h);
            ASSERT_TRUE (gui->set_size (plugin, w, h));
            host.runMainLoop (300);
        }

        const auto image = window.capture();
        ASSERT_TRUE (image.isValid());
        ASSERT_EQ (image.getWidth(), 1545);

        const auto blank = shareOfBlankTiles (image, hostWhite);
        EXPECT_EQ (blank, 0.0) << "grow " << grow << ": " << juce::roundToInt (blank * 1000) / 10.0
                               << " % of the window is still the host's white";

        if (blank > 0.0)
            if (const auto* folder = std::getenv ("KLANGMOR_SCREENSHOT_DIR"))
                savePng (image, juce::File (folder).getChildFile ("clap-grown-" + juce::String (GetParam().name) + ".png"));
    }

    gui->destroy (plugin);
}

INSTANTIATE_TEST_SUITE_P (Hosts, ClapEditorOnTheHostLoop,
                          ::testing::Values (LoopCase { "WatchingDescriptors", { true, true } },
                                             LoopCase { "WithTimersOnly", { true, false } },
                                             LoopCase { "WithDescriptorsOnly", { false, true } }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// One editor in three wrappers: what a user sees must not depend on the format the host loaded.
TEST (EveryBuildsEditor, LooksTheSameOnScreen)
{
    if (! GuiTestEnvironment::hasDisplay())
        GTEST_SKIP() << "no X server: " << GuiTestEnvironment::displayError();

    juce::Image reference;

    for (const auto format : { Format::vst3, Format::vst2, Format::clap })
    {
        auto session = loadEditorSession (format);
        ASSERT_TRUE (session->isLoaded() && session->open()) << formatName (format) << ": " << session->error();
        session->pump (800);
        const auto image = session->capture();
        session->close();

        ASSERT_TRUE (image.isValid()) << formatName (format);

        if (! reference.isValid())
        {
            reference = image;
            continue;
        }

        const auto difference = compareImages (image, reference, ImageTolerance {}.channelLevels);
        EXPECT_TRUE (difference.sameSize) << formatName (format);
        EXPECT_LE (difference.differingFraction, ImageTolerance {}.differingFraction)
            << formatName (format) << " shows " << difference.differingPixels << " pixels unlike the VST3's";
    }
}

//==============================================================================
// Xlib has one error handler per process, and it is the host's: a plug-in that took it over would
// swallow the host's errors, and once unloaded leave the host's next X error jumping into a module
// that is gone.
namespace
{
    int hostErrors = 0;
    int countHostError (Display*, XErrorEvent*) { ++hostErrors; return 0; }

    void causeAnXError()
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, (Window) 0x7fffff1, &attributes); // no such window
            XSync (display, False);
            XCloseDisplay (display);
        }
    }

    class ModuleUnloading : public EditorHosting {};
}

TEST_P (ModuleUnloading, GivesTheHostItsXErrorHandlerBack)
{
    // Hosts install their handler at start-up, before they load any plug-in.
    session.reset();
    const auto previous = XSetErrorHandler (countHostError);
    session = loadEditorSession (GetParam());

    ASSERT_TRUE (session->open()) << session->error();
    session->pump (300);
    session->close();
    session.reset();

    hostErrors = 0;
    causeAnXError();
    EXPECT_EQ (hostErrors, 1) << "the host's handler did not see its own error";
    XSetErrorHandler (previous);
}

// Only the CLAP module really leaves memory: the VST3 and VST2 modules carry unique C++ library
// symbols, which keep them mapped after dlclose.
INSTANTIATE_TEST_SUITE_P (UnloadingHosts, ModuleUnloading, ::testing::Values (Format::clap), buildName);
