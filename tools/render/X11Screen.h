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

// A top-level window of the host's own, on the current display, for a plug-in editor to embed in;
// with no window manager it appears at (0, 0) at exactly its size.
//
// Threads: the thread that made it. It speaks over a display connection of its own, so it never
// disturbs the connections of the toolkits in the process.
class X11HostWindow
{
public:
    X11HostWindow (int width, int height);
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

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

} // namespace klangmor::host
