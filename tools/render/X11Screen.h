#pragma once

#include <juce_graphics/juce_graphics.h>

struct _XDisplay;

namespace klangmor::host
{

// X errors are reported to a process-wide handler, and Xlib's default one ends the process. A bare
// X server without a window manager lacks atoms and properties that toolkits ask for, and a plug-in
// module that installed its own handler may be unloaded while the handler stays registered; this
// installs one that counts the error and carries on. A host calls it at start-up, and again after
// a plug-in's windows have opened, since the plug-in's toolkit installs its own then.
// Threads: any; the handler itself only touches an atomic.
void installQuietXErrorHandler();
int quietXErrorCount();

// JUCE's X code, the host's and every plug-in's, connects to ":0" when DISPLAY is unset or empty:
// to whatever server sits there at that moment, perhaps another program's, which can go away and
// take this process with it. A host calls this at start-up, before any toolkit runs: where DISPLAY
// names no display it is set to a name that no connection can be made to, so every toolkit in
// the process runs without a display instead of guessing one.
// Threads: the main thread, before any other thread starts.
void keepToolkitsFromGuessingADisplay();

// A top-level window of the host's own, on the current display, for a plug-in editor to embed in;
// with no window manager it appears at (0, 0) at exactly its size. Where nothing is painted over it
// it shows its background, black unless asked for another colour (0xRRGGBB).
//
// Threads: the thread that made it. It speaks over a display connection of its own, so it never
// disturbs the connections of the toolkits in the process.
class X11HostWindow
{
public:
    X11HostWindow (int width, int height, juce::uint32 backgroundRgb = 0);
    ~X11HostWindow();

    bool isValid() const noexcept { return window != 0; }
    unsigned long handle() const noexcept { return window; }

    void setSize (int width, int height);
    juce::Rectangle<int> getBounds() const;

    // The window a plug-in opened inside this one: the deepest viewable descendant, which is where
    // an embedded editor paints, whatever frames the host put between. Empty when there is none.
    juce::Rectangle<int> getEmbeddedBounds() const;

    // The pixels on screen inside this window, children included, as a user sees them; an
    // invalid image when the window is not fully on the screen.
    juce::Image capture() const;

    // A left click at (x, y) of this window, delivered as press and release to the deepest
    // window there, as the server sends a real click to the toolkit that owns that window.
    bool click (int x, int y) const;

    // A left-button drag from (x1, y1) to (x2, y2) of this window: a press, the pointer moving in
    // small steps with the button held, and a release at the end. Like a real drag, every event
    // goes to the window the press landed in.
    bool drag (int x1, int y1, int x2, int y2) const;

    // The pointer moved to (x, y) of this window and left resting there, as a user's mouse: the
    // server tells the windows it crosses and the one it stops over.
    bool movePointer (int x, int y) const;

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

} // namespace klangmor::host
