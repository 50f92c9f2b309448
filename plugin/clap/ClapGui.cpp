/*
 * Implements CLAP's gui extension by placing the processor's JUCE editor inside a wrapper
 * component that becomes a child of the host's window. The host's calls enter through a static
 * function table, find the instance through the plug-in's data and act on the wrapper, which
 * exists from create to destroy; calls that need it return false without it. Sizes cross this
 * boundary in two units: the host speaks physical pixels, the editor its own units, and the
 * remembered scale converts between them. A size set by the host goes down to the editor quietly,
 * while one the editor starts itself goes up as a resize request.
 */
#include "plugin/clap/ClapGui.h"
#include "plugin/clap/ClapPlugin.h"

#include <cmath>
#include <cstring>

namespace klangmor::clap
{
namespace
{
    // Relies on plugin_data holding the ClapPlugin, which that class's constructor puts there.
    ClapGui& guiOf (const clap_plugin* p) { return static_cast<ClapPlugin*> (p->plugin_data)->getGui(); }

   #if JUCE_LINUX || JUCE_BSD
    constexpr const char* nativeWindowApi = CLAP_WINDOW_API_X11;
   #elif JUCE_WINDOWS
    constexpr const char* nativeWindowApi = CLAP_WINDOW_API_WIN32;
   #else
    // With a null name isApiSupported refuses any request, so create cannot succeed on these
    // platforms.
    constexpr const char* nativeWindowApi = nullptr; // a Cocoa view needs its own attachment code
   #endif

    // Whole physical pixels for a size in editor units; a sliver of rounding error must not grow
    // the window by a pixel at every round trip.
    uint32_t toPhysical (int editorUnits, double scale)
    {
        // At scale 1.5 an editor 333 units wide gives 499.5, which rounds to 500 pixels. The lower
        // bound of 1 keeps a tiny size from becoming an empty window.
        return (uint32_t) std::max (1L, std::lround (editorUnits * scale));
    }
}

juce::Rectangle<int> constrainEditorSize (const juce::ComponentBoundsConstrainer& constrainer, float width, float height)
{
    const auto minW = (float) constrainer.getMinimumWidth(), maxW = (float) constrainer.getMaximumWidth();
    const auto minH = (float) constrainer.getMinimumHeight(), maxH = (float) constrainer.getMaximumHeight();

    // The limits come first, so the ratio step below starts from a size whose sides are each in
    // range and may then push one of them out again.
    width = juce::jlimit (minW, maxW, width);
    height = juce::jlimit (minH, maxH, height);

    if (const auto ratio = (float) constrainer.getFixedAspectRatio(); ratio > 0.0f)
    {
        // The side that the request stretches past the ratio gives way.
        if (width / height > ratio)
        {
            // With ratio 2, a request of 1000 x 300 is too wide (3.33), so the height stays and
            // the width becomes 600.
            width = height * ratio;

            if (width > maxW || width < minW)
            {
                // Following the ratio has left the width limits, so the width is pinned to the
                // limit and the height recomputed. With ratio 2 and a minimum width of 400, a
                // request of 400 x 100 first gives width 200, then settles at 400 x 200.
                width = juce::jlimit (minW, maxW, width);
                height = width / ratio;
            }
        }
        else
        {
            // The mirror case: with ratio 2, a request of 500 x 800 is too tall, so the width
            // stays and the height becomes 250.
            height = width / ratio;

            if (height > maxH || height < minH)
            {
                height = juce::jlimit (minH, maxH, height);
                width = height * ratio;
            }
        }
    }

    // Rounds fractions up to whole units, so 600.2 becomes 601 and the result does not cut into
    // the computed size.
    return juce::Rectangle<float> (width, height).getSmallestIntegerContainer();
}

std::pair<uint32_t, uint32_t> aspectRatioTerms (double ratio)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative ratios.
    if (! (ratio > 0.0) || ! std::isfinite (ratio))
        return { 0, 0 };

    // The smallest denominator that reproduces the ratio to well under a pixel of a large window.
    std::pair<uint32_t, uint32_t> best { 0, 0 };
    auto bestError = std::numeric_limits<double>::max();

    // Tries denominators in rising order and stops at the first good enough match, which yields
    // the terms already reduced. For 16:9 (1.7778), denominator 1 gives 2 with an error of 12.5 %,
    // and the search ends at denominator 9 with numerator 16.
    for (uint32_t denominator = 1; denominator <= 4096; ++denominator)
    {
        const auto numerator = std::round (ratio * denominator);

        // Keeps a zero numerator out of the hints and the value well within uint32_t for the cast
        // below.
        if (numerator < 1.0 || numerator > 1.0e6)
            continue;

        // Relative error, so that wide and narrow ratios are held to the same precision.
        const auto error = std::abs (numerator / denominator - ratio) / ratio;

        if (error < bestError)
        {
            best = { (uint32_t) numerator, denominator };
            bestError = error;
        }

        // If no denominator gets this close, the loop runs to its end and the best pair found so
        // far is returned.
        if (error < 1.0e-6)
            break;
    }

    return best;
}

//==============================================================================
// The component that sits in the host's window and holds the editor, shown through the scale the
// host set. When the editor resizes itself (its corner, a double-click back to 100 %) the host is
// asked to follow.
class ClapGui::Window final : public juce::Component
{
public:
    Window (std::unique_ptr<juce::AudioProcessorEditor> e, std::function<void (int, int)> onOwnResize)
        : editor (std::move (e)), editorResizedItself (std::move (onOwnResize))
    {
        // The component covers its whole area itself in paint, which is what JUCE expects of an
        // opaque one.
        setOpaque (true);
        addAndMakeVisible (*editor);
        fitToEditor();
    }

    ~Window() override
    {
        // The editor tells its processor it is going; the desktop window goes after it.
        editor.reset();
    }

    juce::AudioProcessorEditor& getEditor() noexcept { return *editor; }

    void setEditorScale (float scale)
    {
        // Changing the editor's transform or bounds makes JUCE call childBoundsChanged. The flag
        // marks the change as coming from outside, so the host is not asked to resize in answer to
        // its own call. The setter restores the previous value, so nesting with the one in
        // fitToEditor works.
        const juce::ScopedValueSetter<bool> quiet (fitting, true);
        editor->setScaleFactor (scale);
        fitToEditor();
    }

    void setEditorSize (juce::Rectangle<int> size)
    {
        const juce::ScopedValueSetter<bool> quiet (fitting, true);
        // The size is in unscaled editor units; the editor's transform adds the scale, and
        // fitToEditor then sizes this window to the result.
        editor->setBounds (size.withPosition (0, 0));
        fitToEditor();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

    void childBoundsChanged (juce::Component* child) override
    {
        // Only a resize begun by the editor itself passes this point.
        if (fitting || child != editor.get())
            return;

        // The window has to follow first, because the size reported below is the window's own, in
        // physical pixels.
        fitToEditor();

        if (editorResizedItself)
            editorResizedItself (getWidth(), getHeight());
    }

private:
    void fitToEditor()
    {
        const juce::ScopedValueSetter<bool> quiet (fitting, true);
        // Maps the editor's bounds through its transform into this component's space: an editor of
        // 1030 x 460 at scale 1.5 gives a window of 1545 x 690.
        const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
        setBounds (0, 0, area.getWidth(), area.getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void (int, int)> editorResizedItself;
    bool fitting = false;
};

//==============================================================================
ClapGui::ClapGui (const clap_host* h, juce::AudioProcessor& p) : host (h), processor (p) {}

ClapGui::~ClapGui()
{
    destroy();
}

bool ClapGui::isApiSupported (const char* api, bool isFloating) const
{
    // Floating windows are left to the host's fallback: every host that embeds offers it.
    return api != nullptr && nativeWindowApi != nullptr && ! isFloating && std::strcmp (api, nativeWindowApi) == 0
           && processor.hasEditor();
}

bool ClapGui::create (const char* api, bool isFloating)
{
    // One editor at a time: a second create without a destroy in between is refused and leaves the
    // open one alone.
    if (window != nullptr || ! isApiSupported (api, isFloating))
        return false;

   #if JUCE_LINUX || JUCE_BSD
    // Without an X server every window call would fail further down; refuse before building anything.
    const auto* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        return false;
   #endif

    // Looked up at the first create and kept for later ones. It may stay null, in which case the
    // editor still opens and its own resizes are not passed on.
    if (hostGui == nullptr && host->get_extension != nullptr)
        hostGui = static_cast<const clap_host_gui*> (host->get_extension (host, CLAP_EXT_GUI));

    // JUCE hands back a raw pointer whose ownership passes to the caller; from here it moves into
    // the window.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    window = std::make_unique<Window> (std::move (editor), [this] (int width, int height)
    {
        if (hostGui != nullptr && hostGui->request_resize != nullptr)
            hostGui->request_resize (host, (uint32_t) width, (uint32_t) height);
    });

    // The host may set the scale before the editor exists. setScale then merely stores it, and
    // this is where it takes effect.
    if (! juce::approximatelyEqual (scale, 1.0))
        window->setEditorScale ((float) scale);

    return true;
}

void ClapGui::destroy()
{
    // The scale and the host's extension stay in place, so a later create opens at the same scale.
    window.reset();
}

bool ClapGui::setScale (double newScale)
{
    // NaN would slip past both range comparisons, hence the separate test. A refused scale leaves
    // the previous one in force.
    if (! std::isfinite (newScale) || newScale < 0.25 || newScale > 8.0)
        return false;

    scale = newScale;

    if (window != nullptr)
        window->setEditorScale ((float) scale);

    return true;
}

bool ClapGui::getSize (uint32_t& width, uint32_t& height) const
{
    if (window == nullptr)
        return false;

    // The window already includes the scale, so no conversion is needed here.
    width = (uint32_t) window->getWidth();
    height = (uint32_t) window->getHeight();
    return true;
}

bool ClapGui::canResize() const
{
    return window != nullptr && window->getEditor().isResizable();
}

bool ClapGui::getResizeHints (clap_gui_resize_hints& hints) const
{
    if (window == nullptr)
        return false;

    auto& editor = window->getEditor();
    const auto* constrainer = editor.getConstrainer();
    // No constrainer counts as no fixed ratio: 0.0 gives the terms {0, 0}, and the ratio flag
    // below stays off.
    const auto terms = aspectRatioTerms (constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0);

    hints = {};
    hints.can_resize_horizontally = hints.can_resize_vertically = editor.isResizable();
    hints.preserve_aspect_ratio = editor.isResizable() && terms.first > 0;
    hints.aspect_ratio_width = terms.first;
    hints.aspect_ratio_height = terms.second;
    return true;
}

bool ClapGui::adjustSize (uint32_t& width, uint32_t& height) const
{
    if (window == nullptr)
        return false;

    auto& editor = window->getEditor();
    // An editor that cannot be resized answers with its present size, whatever was asked, and the
    // call returns false.
    auto size = editor.getLocalBounds();

    if (editor.isResizable())
    {
        // Pixels become editor units before the constrainer sees them, since its limits are in
        // those units.
        const auto requestedW = (float) (width / scale), requestedH = (float) (height / scale);

        if (const auto* constrainer = editor.getConstrainer())
            size = constrainEditorSize (*constrainer, requestedW, requestedH);
        else
            size = juce::Rectangle<float> (requestedW, requestedH).getSmallestIntegerContainer();
    }

    width = toPhysical (size.getWidth(), scale);
    height = toPhysical (size.getHeight(), scale);
    return editor.isResizable();
}

bool ClapGui::setSize (uint32_t width, uint32_t height)
{
    if (window == nullptr || width == 0 || height == 0)
        return false;

    auto adjustedW = width, adjustedH = height;

    // The adjusted pixels go back to editor units by rounding: at scale 1.5, 501 pixels become 334
    // units, and fitToEditor turns those into 501 again.
    if (adjustSize (adjustedW, adjustedH))
        window->setEditorSize ({ (int) std::lround (adjustedW / scale), (int) std::lround (adjustedH / scale) });

    // True only if the window now has exactly the requested size. An editor that cannot resize
    // therefore still succeeds when the host asks for the size it has.
    return (uint32_t) window->getWidth() == width && (uint32_t) window->getHeight() == height;
}

bool ClapGui::setParent (const clap_window& parent)
{
    if (window == nullptr || parent.api == nullptr || nativeWindowApi == nullptr
        || std::strcmp (parent.api, nativeWindowApi) != 0 || parent.ptr == nullptr)
        return false;

    // Lets the host move the editor to another parent without a new create: the old native window
    // goes before the next is made.
    if (window->isOnDesktop())
        window->removeFromDesktop();

    // As in the VST3 build: JUCE's own window for the editor, created as a child of the host's.
    window->setOpaque (true);
    // CLAP's window struct keeps the handles in a union, so ptr reads the X11 id or the HWND as
    // the pointer JUCE takes as native parent.
    window->addToDesktop (0, parent.ptr);
    window->setVisible (true);
    return window->isOnDesktop();
}

bool ClapGui::show()
{
    if (window == nullptr)
        return false;

    window->setVisible (true);
    return true;
}

bool ClapGui::hide()
{
    if (window == nullptr)
        return false;

    // The editor and its native window stay alive, so show brings them back without a new
    // setParent.
    window->setVisible (false);
    return true;
}

//==============================================================================
const clap_plugin_gui& ClapGui::extension()
{
    // The entries are positional and must stay in the order of clap_plugin_gui's fields. Pointer
    // arguments are checked for null here, because the methods take references. The table is
    // static, so the pointer handed to the host outlives any instance.
    static const clap_plugin_gui table {
        [] (const clap_plugin* p, const char* api, bool floating) { return guiOf (p).isApiSupported (api, floating); },
        [] (const clap_plugin*, const char** api, bool* floating)
        {
            if (api == nullptr || floating == nullptr || nativeWindowApi == nullptr)
                return false;

            *api = nativeWindowApi;
            *floating = false;
            return true;
        },
        [] (const clap_plugin* p, const char* api, bool floating) { return guiOf (p).create (api, floating); },
        [] (const clap_plugin* p) { guiOf (p).destroy(); },
        [] (const clap_plugin* p, double scale) { return guiOf (p).setScale (scale); },
        [] (const clap_plugin* p, uint32_t* width, uint32_t* height)
        {
            return width != nullptr && height != nullptr && guiOf (p).getSize (*width, *height);
        },
        [] (const clap_plugin* p) { return guiOf (p).canResize(); },
        [] (const clap_plugin* p, clap_gui_resize_hints* hints) { return hints != nullptr && guiOf (p).getResizeHints (*hints); },
        [] (const clap_plugin* p, uint32_t* width, uint32_t* height)
        {
            return width != nullptr && height != nullptr && guiOf (p).adjustSize (*width, *height);
        },
        [] (const clap_plugin* p, uint32_t width, uint32_t height) { return guiOf (p).setSize (width, height); },
        [] (const clap_plugin* p, const clap_window* window) { return window != nullptr && guiOf (p).setParent (*window); },
        // Only floating windows have a transient owner, and the editor is never floating.
        [] (const clap_plugin*, const clap_window*) { return false; },
        // The embedded editor has no title bar of its own to put the suggestion on.
        [] (const clap_plugin*, const char*) {},
        [] (const clap_plugin* p) { return guiOf (p).show(); },
        [] (const clap_plugin* p) { return guiOf (p).hide(); }
    };

    return table;
}

} // namespace klangmor::clap
