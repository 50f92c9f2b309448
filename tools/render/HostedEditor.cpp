#include "HostedEditor.h"

#include <algorithm>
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
    drainResizeMessages();
    editor.reset();
    plugin.dispatchMessages (20);
    installQuietXErrorHandler();
}

void HostedEditor::drainResizeMessages()
{
    // JUCE's embedding window answers each ConfigureNotify of the plug-in's window with a
    // message that holds a plain pointer to itself, so one still queued when the editor goes runs
    // on freed memory. Each round lets the events of every resize the server has done so far
    // arrive, then runs a marker message, which comes after whatever those events queued; the
    // rounds end once a round saw no resize.
    constexpr int maximumRounds = 50, maximumMarkerPolls = 50;

    for (int round = 0; round < maximumRounds; ++round)
    {
        const auto before = getEmbeddedBounds(); // synchronised: the server has done every resize asked so far
        plugin.dispatchMessages (pollMs);

        // Shared, since a marker not run by the time the editor goes runs later.
        const auto markerRan = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });

        for (int poll = 0; poll < maximumMarkerPolls && ! *markerRan; ++poll)
            plugin.dispatchMessages (pollMs);

        if (*markerRan && getEmbeddedBounds() == before)
            return;
    }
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

    const auto limitMs = std::max (minimumMs, timeoutMs);

    while (elapsedMs() < limitMs)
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
