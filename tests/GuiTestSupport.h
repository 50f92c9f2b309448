#pragma once

// Helpers for the interface tests: a real window on the test display, the message loop pumped
// for real timer intervals, snapshots of components with pixel probes, PNG files of them to look
// at, and mouse events sent through the window's peer so hit testing runs as it does for a user.
// The test programs run under xvfb-run (tools/scripts/run-tests.sh); TestMain.cpp initialises
// JUCE on the main thread, which is the message thread here, and quiets X errors as hosts do.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace guitest
{

// Runs the message loop for about this long: timers, async updates and repaints all happen.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps until the condition holds or the time-out passes; returns the condition's last value.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000, int stepMs = 5)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pumpMessages (stepMs);
    }
    return true;
}

inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Skips the current test when no X server is reachable (the suite normally runs under xvfb-run).
#define GUITEST_REQUIRE_DISPLAY() \
    do { if (! guitest::hasDisplay()) GTEST_SKIP() << "no display: run under xvfb-run -a"; } while (false)

// The component as it would appear on screen, children included.
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

// A single-colour backdrop behind a component, so translucent panels are probed against a known
// colour rather than transparent black.
inline juce::Image snapshotOver (juce::Component& component, juce::Colour backdrop, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (component.getWidth() * scale),
                       juce::roundToInt (component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (backdrop);
    g.drawImageAt (snapshot (component, scale), 0, 0);
    return image;
}

inline juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// True when every channel of the two colours is within the tolerance.
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline juce::String describe (juce::Colour c)
{
    return "0x" + c.toDisplayString (true).toLowerCase();
}

// A gtest assertion on one pixel, with both colours in the message.
inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual).toStdString()
                                         << ", expected " << describe (expected).toStdString();
}

// Pixels in the area for which the predicate holds.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& predicate)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;
    return count;
}

// Pixels that differ between two images of the same size, within an area.
inline int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 2)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! near (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                ++count;
    return count;
}

// The smallest rectangle holding every pixel for which the predicate holds (empty when none).
inline juce::Rectangle<int> boundsOf (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x); right = juce::jmax (right, x);
                top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// The folder snapshot PNGs go to: $KLANGMOR_SNAPSHOT_DIR, else gui-snapshots in the build folder.
inline juce::File snapshotFolder()
{
    if (const char* dir = std::getenv ("KLANGMOR_SNAPSHOT_DIR"); dir != nullptr && *dir != 0)
        return juce::File (dir);
#ifdef KLANGMOR_BINARY_DIR
    return juce::File (KLANGMOR_BINARY_DIR).getChildFile ("gui-snapshots");
#else
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("klangmor-gui-snapshots");
#endif
}

// Writes the image as name.png into the snapshot folder, to be looked at; returns the file.
inline juce::File savePng (const juce::Image& image, const juce::String& name)
{
    auto folder = snapshotFolder();
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    if (juce::FileOutputStream out (file); out.openedOk())
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
    }
    return file;
}

// A top-level window on the test display holding one component at its origin. Mouse events and
// popup menus need a peer; snapshots do not.
class TestWindow
{
public:
    explicit TestWindow (juce::Component& content, juce::Rectangle<int> screenBounds = { 50, 50, 0, 0 })
        : component (content)
    {
        if (screenBounds.isEmpty())
            screenBounds = screenBounds.withSize (content.getWidth(), content.getHeight());
        content.setBounds (screenBounds);
        content.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        content.setVisible (true);
        pumpMessages (20);
    }

    // Popup menus close at once unless the process holds the focus; with no window manager on
    // the test display nobody gives it, so a test that keeps a menu open takes it first, as a
    // clicked window would.
    void focus()
    {
        if (auto* p = peer())
            p->grabFocus();
        pumpMessages (20);
    }

    ~TestWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

    juce::ComponentPeer* peer() const { return component.getPeer(); }

    // Presses and releases the left button at a point in the content's coordinates, through the
    // peer, so the component under the point (after hit testing) receives the click.
    void click (juce::Point<int> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* p = peer();
        if (p == nullptr)
            return;

        const auto where = position.toFloat();
        const auto now = juce::Time::currentTimeMillis();
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        p->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, now);
        p->handleMouseEvent (source, where, mods, juce::MouseInputSource::defaultPressure, 0.0f, now + 1);
        p->handleMouseEvent (source, where, {}, juce::MouseInputSource::defaultPressure, 0.0f, now + 2);
        pumpMessages (10);
    }

    // Moves the pointer to a point in the content's coordinates: the X pointer itself (popup
    // menus follow the real pointer) and a move event through the peer.
    void moveTo (juce::Point<int> position)
    {
        juce::Desktop::setMousePosition (component.localPointToGlobal (position));
        if (auto* p = peer())
            p->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        pumpMessages (10);
    }

private:
    juce::Component& component;
    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

// A component that counts the clicks it receives, to stand beneath an overlay.
struct ClickCounter : public juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++clicks; }
    int clicks = 0;
};

} // namespace guitest
