#pragma once

#include "PluginHost.h"
#include "X11Screen.h"

#include <memory>

namespace klangmor::host
{

// A hosted plug-in's editor as a host shows it: the host's editor component (for a VST3, JUCE's
// window that embeds the plug-in's own view) placed in an X window of the host's, the X window
// following the editor's size as a host's frame does.
//
// Threads: the session's message thread only.
class HostedEditor
{
public:
    // Null with a reason when the plug-in has no editor or no window could be made.
    static std::unique_ptr<HostedEditor> open (HostedPlugin& plugin, juce::String& error);
    ~HostedEditor(); // deletes the editor before the window it sits in

    // Runs the message loop for at least minimumMs, then until the plug-in's own window has kept
    // one size for a while: fonts, pictures and the first paint land by then. It gives up waiting
    // for a steady size timeoutMs after the start, or at minimumMs where that is later.
    void settle (int minimumMs, int timeoutMs = 5000);

    // The size the host asks for, as a user dragging the host's frame; the plug-in may constrain it.
    void requestSize (int width, int height);

    juce::Rectangle<int> getEditorBounds() const;       // the host's component
    juce::Rectangle<int> getEmbeddedBounds() const { return window->getEmbeddedBounds(); }
    juce::Image capture() const { return window->capture(); }
    X11HostWindow& getWindow() noexcept { return *window; }

private:
    HostedEditor (HostedPlugin&, std::unique_ptr<X11HostWindow>, std::unique_ptr<juce::AudioProcessorEditor>);
    void followEditorSize();
    void drainResizeMessages();

    HostedPlugin& plugin;
    std::unique_ptr<X11HostWindow> window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

} // namespace klangmor::host
