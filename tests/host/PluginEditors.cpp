/*
 * Opens, drives and closes the plugin's editor in each of the three formats inside an X11 host
 * window. A session loads its build on construction; once isLoaded() holds, open() attaches the
 * editor, pump() gives it time to run, and close() detaches it while the window still exists. VST2
 * and CLAP use the window held by the base class and follow the plugin's size from pump(), whereas
 * VST3 leaves window handling to HostedEditor. A helper at the end reads the process's resident
 * memory.
 */
#include "PluginEditors.h"

#include "ClapHost.h"
#include "HostedEditor.h"
#include "Vst2Host.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace klangmor::testhost
{
namespace
{
    // A host's idle timer: the VST2 and CLAP builds run their message loop from it.
    constexpr int idlePeriodMs = 10;

    // Calls idle at least once, even for 0 ms, then about every 10 ms until the time is up. The
    // end is tested after the sleep, so the call can run over by a period: 25 ms gives calls near
    // 0, 10 and 20 and returns near 30. The steady clock keeps changes of the system time out of
    // it.
    template <typename Idle>
    void idleFor (int milliseconds, Idle&& idle)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

        do
        {
            idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (idlePeriodMs));
        } while (std::chrono::steady_clock::now() < end);
    }

    // The base class's window stays null here, so everything that would use it is overridden to
    // ask the editor instead.
    class Vst3Editors final : public EditorSession
    {
    public:
        Vst3Editors()
        {
            juce::String reason;
            plugin = host::HostedPlugin::loadVST3 (juce::File (vst3Path), 48000.0, 512, reason);
            failure = reason.toStdString();
        }

        ~Vst3Editors() override { close(); }

        bool isLoaded() const override { return plugin != nullptr; }
        std::string error() const override { return failure; }

        bool open() override
        {
            // Each attempt replaces the stored message, so error() then speaks of the latest
            // open() and no longer of the load.
            juce::String reason;
            editor = host::HostedEditor::open (*plugin, reason);
            failure = reason.toStdString();
            return editor != nullptr;
        }

        void close() override
        {
            editor.reset();
        }

        bool isOpen() const override { return editor != nullptr; }

        juce::Rectangle<int> shownBounds() const override { return editor != nullptr ? editor->getEmbeddedBounds() : juce::Rectangle<int>(); }
        juce::Image capture() const override { return editor != nullptr ? editor->capture() : juce::Image(); }

        bool click (int x, int y) const override
        {
            // Turns a position in the editor into one in the host window: with the editor at (0,
            // 20), a click at (5, 5) goes to (5, 25). Without an editor the bounds are empty and
            // the null check stops the click.
            const auto origin = shownBounds().getPosition();
            return editor != nullptr && editor->getWindow().click (origin.x + x, origin.y + y);
        }

        void pump (int milliseconds) override
        {
            if (editor != nullptr)
                editor->settle (milliseconds, milliseconds);
            else
                plugin->dispatchMessages (milliseconds);
        }

        void requestSize (int width, int height) override
        {
            if (editor != nullptr)
                editor->requestSize (width, height);
        }

    private:
        // Destruction runs from the bottom up: the editor goes before its plugin, and the plugin
        // before the session.
        host::HostSession session;
        std::unique_ptr<host::HostedPlugin> plugin;
        std::unique_ptr<host::HostedEditor> editor;
        std::string failure;
    };

    class Vst2Editors final : public EditorSession
    {
    public:
        Vst2Editors() : plugin (vst2Path) {}
        // The close is explicit because the plugin is a member here while the window belongs to
        // the base class: left to the destructors, the plugin would go first, with its editor
        // still open.
        ~Vst2Editors() override { close(); }

        bool isLoaded() const override { return plugin.isLoaded(); }
        std::string error() const override { return plugin.error(); }

        bool open() override
        {
            int width = 0, height = 0;

            // If no size is reported before the editor exists, a provisional one is used;
            // followEditor() corrects it once the editor is open.
            if (! plugin.editorSize (width, height))
                width = 1030, height = 460;

            window = std::make_unique<host::X11HostWindow> (width, height);

            // The window has to exist first, since its handle is the editor's parent. On failure
            // it is dropped again, because a non-null window is what isOpen() reports.
            if (! window->isValid() || ! plugin.openEditor (window->handle()))
            {
                window.reset();
                return false;
            }

            followEditor();
            return true;
        }

        void close() override
        {
            // The editor closes before its parent window goes; the other order would destroy the
            // editor's window from under it.
            plugin.closeEditor();
            window.reset();
        }

        bool isOpen() const override { return window != nullptr; }

        void pump (int milliseconds) override
        {
            // The size is checked after the idle call, so a resize made during it reaches the
            // frame in the same round.
            idleFor (milliseconds, [this] { plugin.idleEditor(); followEditor(); });
        }

        void requestSize (int, int) override {}

    private:
        // A VST2 host sizes its frame to the rectangle the plug-in reports.
        void followEditor()
        {
            int width = 0, height = 0;

            // Resizes only on a real difference, as this runs every few milliseconds, and ignores
            // empty sizes.
            if (window != nullptr && plugin.editorSize (width, height) && width > 0 && height > 0
                && (window->getBounds().getWidth() != width || window->getBounds().getHeight() != height))
                window->setSize (width, height);
        }

        Vst2Plugin plugin;
    };

    // The gui pointer is fetched once and belongs to the loaded plugin. Without it isLoaded() is
    // false, and open() must not be called.
    class ClapEditors final : public EditorSession
    {
    public:
        ClapEditors() : host (clapPath)
        {
            gui = host.extension<clap_plugin_gui> (CLAP_EXT_GUI);
        }

        ~ClapEditors() override { close(); }

        bool isLoaded() const override { return host.isLoaded() && gui != nullptr; }
        std::string error() const override { return gui == nullptr ? "no gui extension " + host.error() : host.error(); }

        bool open() override
        {
            auto* plugin = host.raw();

            // The false asks for an embedded editor, not a floating one. Returning here needs no
            // clean-up, as neither the editor nor the window exists yet.
            if (! gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false) || ! gui->create (plugin, CLAP_WINDOW_API_X11, false))
                return false;

            gui->set_scale (plugin, 1.0);
            uint32_t width = 0, height = 0;

            if (! gui->get_size (plugin, &width, &height))
                width = 1030, height = 460;

            window = std::make_unique<host::X11HostWindow> ((int) width, (int) height);
            clap_window parent { CLAP_WINDOW_API_X11, {} };
            parent.x11 = window->handle();

            // From here on a created editor has to be destroyed on failure. That works through
            // close() because the window pointer is already set, even if the window itself is
            // invalid.
            if (! window->isValid() || ! gui->set_parent (plugin, &parent) || ! gui->show (plugin))
            {
                close();
                return false;
            }

            return true;
        }

        void close() override
        {
            // A window exists only after create() succeeded, so this check keeps hide and destroy
            // from reaching an editor that was never made. It also makes a second close harmless.
            if (window == nullptr)
                return;

            gui->hide (host.raw());
            gui->destroy (host.raw());
            window.reset();
        }

        bool isOpen() const override { return window != nullptr; }

        void pump (int milliseconds) override
        {
            idleFor (milliseconds, [this]
            {
                // Resize requests come last, so those raised by a timer or the callback are
                // answered in the same round.
                host.runTimers();
                host.runMainThreadCallback();
                answerResizeRequests();
            });
        }

        void requestSize (int width, int height) override
        {
            if (window == nullptr)
                return;

            // What a host does with a dragged frame: the nearest size the plug-in takes, then that.
            auto w = (uint32_t) width, h = (uint32_t) height;

            // adjust_size rewrites w and h in place. If 1000 x 500 is asked for and the plugin
            // makes it 1000 x 446, both editor and frame get 1000 x 446. A refusal at any step
            // leaves the frame as it was.
            if (gui->can_resize (host.raw()) && gui->adjust_size (host.raw(), &w, &h) && gui->set_size (host.raw(), w, h))
                window->setSize ((int) w, (int) h);
        }

    private:
        void answerResizeRequests()
        {
            // Takes the whole list and leaves an empty one behind, so a request raised by set_size
            // during the loop waits for the next round and does not disturb the iteration.
            // Requests that arrive with no window open are dropped.
            for (auto [w, h] : std::exchange (host.resizeRequests, {}))
                if (window != nullptr && gui->set_size (host.raw(), w, h))
                    window->setSize ((int) w, (int) h);
        }

        ClapPluginHost host;
        const clap_plugin_gui* gui = nullptr;
    };
}

// A failed load still returns a session, with isLoaded() false; null is only for a value outside
// the enumeration.
std::unique_ptr<EditorSession> loadEditorSession (Format format)
{
    switch (format)
    {
        case Format::vst3: return std::make_unique<Vst3Editors>();
        case Format::vst2: return std::make_unique<Vst2Editors>();
        case Format::clap: return std::make_unique<ClapEditors>();
    }

    return nullptr;
}

long residentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));

    // Reached when the file cannot be read or has no such line, so 0 means "unknown".
    return 0;
}

} // namespace klangmor::testhost
