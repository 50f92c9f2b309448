#pragma once

#include "PluginBuilds.h"
#include "X11Screen.h"

#include <memory>
#include <string>

namespace klangmor::testhost
{

// One built plug-in file, loaded once, whose editor is opened and closed the way that format's
// hosts do it, inside an X window of the host's that follows the editor's size. Needs an X display.
// Threads: the test's main thread, which is the host's main (and JUCE message) thread.
class EditorSession
{
public:
    virtual ~EditorSession() = default;

    virtual bool isLoaded() const = 0;
    virtual std::string error() const = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs the host's side of the event loop for about this long: the plug-in's timers, paints
    // and size changes happen in here, as in a host's idle time.
    virtual void pump (int milliseconds) = 0;

    // As a user dragging the host's frame: the host asks for a size, the plug-in may change it. VST2 hosts
    // only follow the sizes the plug-in asks for, so there this does nothing.
    virtual void requestSize (int width, int height) = 0;

    // Where the plug-in's own window sits in the host's, and what is on screen there.
    virtual juce::Rectangle<int> shownBounds() const { return window != nullptr ? window->getEmbeddedBounds() : juce::Rectangle<int>(); }
    virtual juce::Image capture() const { return window != nullptr ? window->capture() : juce::Image(); }

    // A left click at (x, y) of the plug-in's own window, as the X server delivers a user's.
    virtual bool click (int x, int y) const
    {
        const auto origin = shownBounds().getPosition();
        return window != nullptr && window->click (origin.x + x, origin.y + y);
    }

protected:
    std::unique_ptr<host::X11HostWindow> window;
};

std::unique_ptr<EditorSession> loadEditorSession (Format format);

// Resident memory of this process in KiB, from /proc/self/status.
long residentKiB();

} // namespace klangmor::testhost
