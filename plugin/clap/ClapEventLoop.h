#pragma once

#include "plugin/clap/ClapAbi.h"

#include <memory>

namespace klangmor::clap
{

// JUCE's message loop, run from a CLAP host's main loop for one plug-in instance.
//
// On Linux nothing else drives JUCE inside a host: its message queue and its X connection are file
// descriptors that an application's own loop would poll. Where the host offers posix-fd support,
// each of them is handed to the host's loop, which calls back as soon as one is ready; the host's
// timer runs beside it and polls them all, which serves a host with only a timer, or one that is
// slow to report a descriptor. Both paths then also handle the window-system events that Xlib has already read off
// the connection (it does so while waiting for any reply), which leave the descriptor quiet and
// would otherwise wait for the next unrelated event, such as the user moving the mouse. Windows and
// macOS hosts run the platform loop that JUCE listens to, and there this asks the host for nothing.
//
// Threads: main thread only, which is JUCE's message thread inside this module.
class ClapEventLoop
{
public:
    explicit ClapEventLoop (const clap_host& host); // in plugin init: asks for the timer and descriptors
    ~ClapEventLoop();                               // gives them back

    void onTimer (clap_id timerId);
    void onFd (int fd, clap_posix_fd_flags_t flags);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace klangmor::clap
