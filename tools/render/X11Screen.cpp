/*
 * Opens an X11 window that other windows can be embedded in, sends synthetic pointer events into
 * it and reads its pixels back. A click or drag first finds the innermost window under the point,
 * then addresses motion and button events to that one. X errors arrive asynchronously and are only
 * counted, in one counter for the process, so code that must notice a failure syncs with the
 * server and compares the count before and after. Without a window the methods return false or an
 * empty result, or do nothing.
 */
#include "X11Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace klangmor::host
{
namespace
{
    std::atomic<int> xErrors { 0 };

    // Takes the place of Xlib's default handler, which would end the process on the first error.
    // Xlib ignores the returned value.
    int countAndCarryOn (Display*, XErrorEvent*)
    {
        xErrors.fetch_add (1, std::memory_order_relaxed);
        return 0;
    }

    // An I/O error means the server is gone; Xlib ends the process after the handler whatever it
    // returns, so there is nothing better to do than let it.
    int serverGone (Display*)
    {
        return 0;
    }

    // Where a mask's lowest bit sits and how many bits it spans, to take 8 bits of a channel out.
    int channelOf (unsigned long pixel, unsigned long mask)
    {
        // An empty mask has no lowest bit, so the search below would never find one.
        if (mask == 0)
            return 0;

        int shift = 0;
        while (((mask >> shift) & 1u) == 0)
            ++shift;

        int bits = 0;
        while (((mask >> (shift + bits)) & 1u) != 0)
            ++bits;

        const auto value = (pixel & mask) >> shift;
        // Wide channels drop their low bits, narrow ones are stretched to the full range. Mask
        // 0xf800 gives shift 11 and 5 bits, so 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
        return bits >= 8 ? (int) (value >> (bits - 8)) : (int) (value * 255 / ((1u << bits) - 1));
    }
}

void installQuietXErrorHandler()
{
    // Xlib keeps these handlers per process, not per connection, so errors on a display opened
    // elsewhere in the process are counted too.
    XSetErrorHandler (countAndCarryOn);
    XSetIOErrorHandler (serverGone);
}

int quietXErrorCount()
{
    return xErrors.load (std::memory_order_relaxed);
}

void keepToolkitsFromGuessingADisplay()
{
    // Without a colon the name does not parse as a display, so Xlib gives up at once: no socket
    // is tried, no host is looked up.
    constexpr const char* noDisplay = "none";
    const auto* name = std::getenv ("DISPLAY");

    // The overwrite flag of 1 matters for a DISPLAY that is set but empty: with 0, setenv would
    // leave it as it is. A name already there is kept.
    if (name == nullptr || *name == 0)
        setenv ("DISPLAY", noDisplay, 1);
}

//==============================================================================
X11HostWindow::X11HostWindow (int width, int height, juce::uint32 backgroundRgb)
{
    // An unset DISPLAY means no display, never a guess at ":0"; a name that is no display, as
    // keepToolkitsFromGuessingADisplay sets, fails to open below.
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return;

    display = XOpenDisplay (name);

    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    auto background = BlackPixel (display, screen);

    if (backgroundRgb != 0)
    {
        // XAllocColor takes 16 bits a channel.
        XColor colour {};
        // Multiplying by 0x101 repeats the byte, so 0x80 becomes 0x8080 and 0xff reaches the full
        // 0xffff. A plain shift by 8 would stop at 0xff00.
        colour.red = (unsigned short) (((backgroundRgb >> 16) & 0xff) * 0x101);
        colour.green = (unsigned short) (((backgroundRgb >> 8) & 0xff) * 0x101);
        colour.blue = (unsigned short) ((backgroundRgb & 0xff) * 0x101);

        // The server picks the pixel value for the colour. If it can't allocate one, the
        // background stays black, as it does for a backgroundRgb of 0.
        if (XAllocColor (display, DefaultColormap (display, screen), &colour) != 0)
            background = colour.pixel;
    }

    window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width, (unsigned) height,
                                  0, BlackPixel (display, screen), background);
    XStoreName (display, window, "Klangmor host");
    XMapRaised (display, window);
    XSync (display, False);

    // Without a window manager the map is immediate; with one it may take a moment.
    for (int i = 0; i < 200; ++i)
    {
        // Polls for about a second at most (200 times 5 ms), then carries on whether or not the
        // window has become viewable.
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;

    // The window goes first, while the connection it was made on is still open.
    if (window != 0)
        XDestroyWindow (display, window);

    XCloseDisplay (display);
}

void X11HostWindow::setSize (int width, int height)
{
    if (window == 0)
        return;

    // X rejects a width or height of 0 with an error, hence the minimum of 1.
    XResizeWindow (display, window, (unsigned) std::max (1, width), (unsigned) std::max (1, height));
    XSync (display, False);
}

juce::Rectangle<int> X11HostWindow::getBounds() const
{
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    // The position is relative to the parent window, which under a window manager may be a frame
    // and not the root.
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

namespace
{
    // The deepest window under (x, y) of a window, and the point in its coordinates and the root's.
    struct PointerTarget
    {
        Window window = 0, root = 0;
        int x = 0, y = 0, rootX = 0, rootY = 0;
    };

    // Walks down one level per round, carrying the point along in the coordinates of the window
    // reached. The root coordinates are worked out once, at the end.
    PointerTarget deepestWindowAt (Display* display, Window window, int x, int y)
    {
        PointerTarget t;
        t.window = window;
        t.x = x;
        t.y = y;

        for (;;)
        {
            Window child = 0;
            int childX = 0, childY = 0;

            // Translating from a window to itself leaves the point alone; the call is made for
            // child, the mapped child that holds the point. 0 means there is none and the walk has
            // arrived.
            if (XTranslateCoordinates (display, t.window, t.window, t.x, t.y, &childX, &childY, &child) == 0 || child == 0)
                break;

            int inChildX = 0, inChildY = 0;
            Window unused = 0;
            XTranslateCoordinates (display, t.window, child, t.x, t.y, &inChildX, &inChildY, &unused);
            t.window = child;
            t.x = inChildX;
            t.y = inChildY;
        }

        Window unused = 0;
        t.root = DefaultRootWindow (display);
        XTranslateCoordinates (display, t.window, t.root, t.x, t.y, &t.rootX, &t.rootY, &unused);
        return t;
    }

    // A non-zero state marks a move with a button held, so the event also goes to clients that
    // selected motion only while a button is down.
    bool sendMotion (Display* display, const PointerTarget& t, unsigned int state)
    {
        XEvent event {};
        auto& m = event.xmotion;
        m.type = MotionNotify;
        m.display = display;
        m.window = t.window;
        m.root = t.root;
        m.time = CurrentTime;
        m.x = t.x;
        m.y = t.y;
        m.x_root = t.rootX;
        m.y_root = t.rootY;
        m.state = state;
        m.same_screen = True;

        // With propagate True, an event nobody selected on this window is offered to its
        // ancestors. A non-zero result means the event was sent, not that a client acted on it.
        if (XSendEvent (display, t.window, True, state != 0 ? ButtonMotionMask | PointerMotionMask : PointerMotionMask, &event) == 0)
            return false;

        XSync (display, False);
        return true;
    }

    bool sendButton (Display* display, const PointerTarget& t, int type)
    {
        XEvent event {};
        auto& b = event.xbutton;
        b.type = type;
        b.display = display;
        b.window = t.window;
        b.root = t.root;
        b.subwindow = 0;
        b.time = CurrentTime;
        b.x = t.x;
        b.y = t.y;
        b.x_root = t.rootX;
        b.y_root = t.rootY;
        // X reports the buttons as they were just before the event: none for the press, button 1
        // for the release.
        b.state = type == ButtonRelease ? Button1Mask : 0;
        b.button = Button1;
        b.same_screen = True;
        const long mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;

        if (XSendEvent (display, t.window, True, mask, &event) == 0)
            return false;

        XSync (display, False);
        return true;
    }
}

bool X11HostWindow::click (int x, int y) const
{
    if (window == 0)
        return false;

    // The pointer arrives first: toolkits send a press to the widget the pointer was last over.
    const auto target = deepestWindowAt (display, window, x, y);
    // The && chain keeps the order and stops at the first event that can't be sent. All three use
    // the target found beforehand, even if the press changes the windows.
    return sendMotion (display, target, 0) && sendButton (display, target, ButtonPress)
        && sendButton (display, target, ButtonRelease);
}

bool X11HostWindow::drag (int x1, int y1, int x2, int y2) const
{
    if (window == 0)
        return false;

    const auto start = deepestWindowAt (display, window, x1, y1);

    if (! sendMotion (display, start, 0) || ! sendButton (display, start, ButtonPress))
        return false;

    // The press grabs the pointer for the window it landed in: the moves and the release go there
    // too, at the points relative to it, in steps so a toolkit sees the pointer travel.
    constexpr int steps = 12;
    auto at = start;

    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the rounding from adding up, and the last step lands
        // exactly on the end. For a distance of 100 the offsets run 8, 16, 25 and so on up to 100.
        const int dx = (x2 - x1) * i / steps, dy = (y2 - y1) * i / steps;
        at.x = start.x + dx;
        at.y = start.y + dy;
        at.rootX = start.rootX + dx;
        at.rootY = start.rootY + dy;

        if (! sendMotion (display, at, Button1Mask))
            return false;
    }

    return sendButton (display, at, ButtonRelease);
}

bool X11HostWindow::movePointer (int x, int y) const
{
    if (window == 0)
        return false;

    // Unlike click and drag this moves the real pointer, and the server creates the resulting
    // events itself. The source None makes the move unconditional; x and y are relative to the
    // window.
    XWarpPointer (display, None, window, 0, 0, 0, 0, x, y);
    XSync (display, False);
    return true;
}

// Finds the viewable window nested furthest below the host window and returns its bounds in the
// host window's coordinates, or an empty rectangle if there is none.
juce::Rectangle<int> X11HostWindow::getEmbeddedBounds() const
{
    if (window == 0)
        return {};

    XSync (display, False);
    Window deepest = 0;
    int deepestLevel = 0, deepestArea = 0;

    std::function<void (Window, int)> visit = [&] (Window parent, int level)
    {
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren) == 0)
            return;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes {};

            // Skipping a child skips its whole subtree as well. InputOnly windows have no pixels
            // to show.
            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable
                || attributes.c_class == InputOnly)
                continue;

            const auto area = attributes.width * attributes.height;

            // Depth comes before size: a 10 x 10 window at level 2 beats an 800 x 600 one at level
            // 1. Within a level the larger wins, and on equal areas the first one visited stays.
            if (level > deepestLevel || (level == deepestLevel && area > deepestArea))
            {
                deepest = children[i];
                deepestLevel = level;
                deepestArea = area;
            }

            visit (children[i], level + 1);
        }

        // Xlib allocates the child list, so each level of the recursion frees its own.
        if (children != nullptr)
            XFree (children);
    };

    visit (window, 1);

    XWindowAttributes attributes {};
    int x = 0, y = 0;
    Window child = 0;

    // Translating the window's origin takes in the offsets of all windows in between, which
    // attributes.x and y, relative to the direct parent, would not.
    if (deepest == 0 || XGetWindowAttributes (display, deepest, &attributes) == 0
        || ! XTranslateCoordinates (display, deepest, window, 0, 0, &x, &y, &child))
        return {};

    return { x, y, attributes.width, attributes.height };
}

juce::Image X11HostWindow::capture() const
{
    const auto bounds = getBounds();

    if (bounds.isEmpty())
        return {};

    // Flushes out errors of earlier requests first, so that they are already in errorsBefore and
    // don't count against the capture.
    XSync (display, False);
    const auto errorsBefore = quietXErrorCount();
    auto* image = XGetImage (display, window, 0, 0, (unsigned) bounds.getWidth(), (unsigned) bounds.getHeight(),
                             AllPlanes, ZPixmap);
    XSync (display, False);

    if (image == nullptr || quietXErrorCount() != errorsBefore)
    {
        if (image != nullptr)
            XDestroyImage (image);
        return {};
    }

    // The image is left uncleared, since the loops below write each of its pixels.
    juce::Image result (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false);
    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < bounds.getHeight(); ++y)
    {
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            // The masks come from the image itself, so the colours don't depend on one fixed pixel
            // layout.
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) channelOf (pixel, image->red_mask),
                                                       (juce::uint8) channelOf (pixel, image->green_mask),
                                                       (juce::uint8) channelOf (pixel, image->blue_mask)));
        }
    }

    XDestroyImage (image);
    return result;
}

} // namespace klangmor::host
