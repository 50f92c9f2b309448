// The X11 declarations of JUCE's window system (XWindowSystem, X11Symbols) come with its module
// header only when asked for before it is first included, as JUCE's own plug-in wrappers ask.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/clap/ClapEventLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #include <algorithm>
 #include <vector>

namespace juce
{
// JUCE's own Linux event-loop step (juce_linux_Messaging.cpp): polls every descriptor JUCE
// watches and runs the callbacks of those that are ready, or returns false when none is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

namespace klangmor::clap
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // The host's timer period: well below the processor's own 130 ms timer so its ticks are not
    // delayed noticeably, and about a frame of a 60 Hz display.
    constexpr uint32_t messagePumpIntervalMs = 16;

    // Poll rounds a tick may run; each round empties every ready descriptor, so only a flood of
    // messages that keep posting more reaches it, and the host's loop is never starved by one.
    constexpr int maxPollRoundsPerTick = 64;

    // JUCE's display connection, or none while no window has needed one.
    ::Display* jucesDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    // Runs JUCE's X event handler when Xlib holds events already read off the connection: reading
    // a reply (a window's geometry, a paint's completion) reads every event that arrived before
    // it into Xlib's queue, and then no poll of the descriptor shows them. The check also sends
    // requests still sitting in Xlib's buffer, such as the last paint's image.
    void dispatchQueuedXEvents()
    {
        auto* display = jucesDisplay();

        if (display == nullptr)
            return;

        auto* x11 = juce::X11Symbols::getInstance();
        int queued = 0;

        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            queued = x11->xEventsQueued (display, QueuedAfterFlush);
        }

        if (queued > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
    }
}

class ClapEventLoop::Impl final : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit Impl (const clap_host& h) : host (h)
    {
        auto hostExtension = [this] (const char* id) -> const void*
        {
            return host.get_extension != nullptr ? host.get_extension (&host, id) : nullptr;
        };

        timers = static_cast<const clap_host_timer_support*> (hostExtension (CLAP_EXT_TIMER_SUPPORT));
        descriptors = static_cast<const clap_host_posix_fd_support*> (hostExtension (CLAP_EXT_POSIX_FD_SUPPORT));

        if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
            timers = nullptr;

        if (descriptors != nullptr
            && (descriptors->register_fd == nullptr || descriptors->unregister_fd == nullptr))
            descriptors = nullptr;

        if (descriptors != nullptr)
        {
            // JUCE opens its X connection with the first window and closes it at shutdown; the
            // host's loop follows whatever JUCE watches from now on.
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
            watchJucesDescriptors();
        }

        if (timers != nullptr && ! timers->register_timer (&host, messagePumpIntervalMs, &timerId))
            timerId = CLAP_INVALID_ID;
    }

    ~Impl() override
    {
        if (timerId != CLAP_INVALID_ID)
            timers->unregister_timer (&host, timerId);

        if (descriptors != nullptr)
        {
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);

            for (const auto fd : watched)
                descriptors->unregister_fd (&host, fd);
        }
    }

    void onTimer (clap_id id)
    {
        if (id != timerId || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        // Descriptors the host watches are usually handled by now; polling them again costs one
        // call and covers a host that took a descriptor but is slow to report it.
        for (int round = 0; round < maxPollRoundsPerTick && juce::dispatchNextMessageOnSystemQueue (true); ++round) {}

        dispatchQueuedXEvents();
    }

    void onFd (int fd)
    {
        if (std::find (watched.begin(), watched.end(), fd) == watched.end()
            || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);

        // Whatever ran may have read X events into Xlib's queue (a paint waits on the server's
        // answer); a host without a timer would otherwise leave them there.
        dispatchQueuedXEvents();
    }

private:
    void fdCallbacksChanged() override
    {
        // The host's extension is for the main thread; a descriptor JUCE adds elsewhere is still
        // polled at every tick.
        if (juce::MessageManager::existsAndIsCurrentThread())
            watchJucesDescriptors();
    }

    void watchJucesDescriptors()
    {
        auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();

        // The X connection goes first: it carries the user's input and the window's paints, and a
        // host that can watch only a few descriptors should watch that one.
        if (auto* display = jucesDisplay())
        {
            const auto xFd = juce::X11Symbols::getInstance()->xConnectionNumber (display);
            std::stable_partition (wanted.begin(), wanted.end(), [xFd] (int fd) { return fd == xFd; });
        }

        auto isIn = [] (const std::vector<int>& list, int fd) { return std::find (list.begin(), list.end(), fd) != list.end(); };

        for (auto it = watched.begin(); it != watched.end();)
        {
            if (isIn (wanted, *it))
            {
                ++it;
                continue;
            }

            descriptors->unregister_fd (&host, *it);
            it = watched.erase (it);
        }

        // A descriptor the host refuses is left to the timer's poll.
        for (const auto fd : wanted)
            if (! isIn (watched, fd) && descriptors->register_fd (&host, fd, CLAP_POSIX_FD_READ))
                watched.push_back (fd);
    }

    const clap_host& host;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* descriptors = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> watched; // descriptors the host agreed to watch for this instance
};
#else
// The platform's own loop runs JUCE's messages; nothing to ask the host for.
class ClapEventLoop::Impl
{
public:
    explicit Impl (const clap_host&) {}
    void onTimer (clap_id) {}
    void onFd (int) {}
};
#endif

//==============================================================================
ClapEventLoop::ClapEventLoop (const clap_host& host) : impl (std::make_unique<Impl> (host)) {}

ClapEventLoop::~ClapEventLoop() = default;

void ClapEventLoop::onTimer (clap_id timerId)
{
    impl->onTimer (timerId);
}

void ClapEventLoop::onFd (int fd, clap_posix_fd_flags_t)
{
    // Every descriptor is watched for reading; an error or hang-up is JUCE's handler's to find out.
    impl->onFd (fd);
}

} // namespace klangmor::clap
