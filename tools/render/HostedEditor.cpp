#include "HostedEditor.h"

#include <chrono>

namespace klangmor::host
{
namespace
{
    // How long the plug-in's window must keep one size to count as settled.
    constexpr int steadyForMs = 200;
    constexpr int pollMs = 20;
}

std::unique_ptr<HostedEditor> HostedEditor::open (HostedPlugin& plugin, juce::String& error)
{
    auto window = std::make_unique<X11HostWindow> (1030, 460);

    if (! window->isValid())
    {
        error = "no X display to open the editor on (is DISPLAY set?)";
        return nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.getInstance().createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return nullptr;
    }

    return std::unique_ptr<HostedEditor> (new HostedEditor (plugin, std::move (window), std::move (editor)));
}

HostedEditor::HostedEditor (HostedPlugin& p, std::unique_ptr<X11HostWindow> w, std::unique_ptr<juce::AudioProcessorEditor> e)
    : plugin (p), window (std::move (w)), editor (std::move (e))
{
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0, (void*) window->handle());
    editor->setVisible (true);
    // The plug-in's toolkit installs its own X error handler as its windows appear.
    installQuietXErrorHandler();
    followEditorSize();
}

HostedEditor::~HostedEditor()
{
    editor.reset();
    plugin.dispatchMessages (20);
    installQuietXErrorHandler();
}

void HostedEditor::followEditorSize()
{
    const auto size = editor->getBounds();

    if (! size.isEmpty() && (size.getWidth() != window->getBounds().getWidth() || size.getHeight() != window->getBounds().getHeight()))
        window->setSize (size.getWidth(), size.getHeight());
}

void HostedEditor::settle (int minimumMs, int timeoutMs)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto elapsedMs = [&] { return (int) std::chrono::duration_cast<std::chrono::milliseconds> (clock::now() - start).count(); };

    juce::Rectangle<int> last;
    auto steadySince = start;

    while (elapsedMs() < timeoutMs)
    {
        plugin.dispatchMessages (pollMs);
        followEditorSize();

        const auto now = getEmbeddedBounds();

        if (now != last)
        {
            last = now;
            steadySince = clock::now();
        }

        const auto steadyMs = std::chrono::duration_cast<std::chrono::milliseconds> (clock::now() - steadySince).count();

        if (elapsedMs() >= minimumMs && ! now.isEmpty() && steadyMs >= steadyForMs)
            break;
    }
}

void HostedEditor::requestSize (int width, int height)
{
    editor->setSize (width, height);
    followEditorSize();
}

juce::Rectangle<int> HostedEditor::getEditorBounds() const
{
    return editor->getBounds();
}

} // namespace klangmor::host
