#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "plugin/clap/ClapAbi.h"

namespace klangmor::clap
{

// The nearest size, in the editor's own units, that an editor with this constrainer takes for a
// requested one: the limits first, then the fixed aspect ratio, keeping whichever side the request
// favours, as the VST3 build answers a host's size check so both builds resize alike.
juce::Rectangle<int> constrainEditorSize (const juce::ComponentBoundsConstrainer& constrainer, float width, float height);

// The small whole numbers w:h that CLAP's resize hints carry for an aspect ratio (1030:460 becomes
// 103:46); {0, 0} for no fixed ratio.
std::pair<uint32_t, uint32_t> aspectRatioTerms (double ratio);

// The CLAP gui extension for one plug-in instance: the processor's own editor, the same window the
// VST3 and VST2 builds show, embedded in the host's X11 window. Sizes at the CLAP side are physical
// pixels: the editor's size times the scale the host set.
//
// Threads: main thread only, which is JUCE's message thread inside this module.
class ClapGui
{
public:
    ClapGui (const clap_host* host, juce::AudioProcessor& processor);
    ~ClapGui(); // closes the editor if the host did not

    // The extension table; every entry reaches the instance through the plug-in's data.
    static const clap_plugin_gui& extension();

    bool isApiSupported (const char* api, bool isFloating) const;
    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints& hints) const;
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window& window);
    bool show();
    bool hide();

    bool isOpen() const noexcept { return window != nullptr; }

private:
    class Window;

    const clap_host* host;
    const clap_host_gui* hostGui = nullptr;
    juce::AudioProcessor& processor;
    std::unique_ptr<Window> window;
    double scale = 1.0;

    JUCE_DECLARE_NON_COPYABLE (ClapGui)
};

} // namespace klangmor::clap
