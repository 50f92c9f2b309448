/*
 * Loads a CLAP module, creates its first plug-in and plays the host's part for it: it answers
 * extension queries, feeds audio and events, and runs timers and descriptors when a test asks.
 * Calls from the plug-in come in through C function tables, find their ClapPluginHost through
 * host_data, and are counted or recorded there for tests to read. Start-up goes from dlopen
 * through the entry's init and the factory to the plug-in's own init, and unload with the
 * destructor goes back in reverse. A start that fails stops at that step and leaves the reason in
 * failure.
 */
#include "ClapHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace klangmor::testhost
{
namespace
{
    // Relies on the constructor having stored this in host_data. The plug-in is given the address
    // of the host member, so the object must stay in place while a plug-in exists.
    ClapPluginHost& self (const clap_host* h) { return *static_cast<ClapPluginHost*> (h->host_data); }

    // Holds the events of one call and lends them out as a CLAP input list. The list returned by
    // input() carries this object's address, so the object must outlive the call and its vector
    // must not change meanwhile. The lambdas capture nothing, which is what lets them serve as C
    // function pointers.
    struct EventList
    {
        std::vector<clap_event_param_value> events;

        clap_input_events input()
        {
            return { this,
                     [] (const clap_input_events* l) { return (uint32_t) static_cast<EventList*> (l->ctx)->events.size(); },
                     [] (const clap_input_events* l, uint32_t i) -> const clap_event_header*
                     {
                         auto& list = static_cast<EventList*> (l->ctx)->events;
                         // The header is the first member of the event, so the plug-in can cast
                         // this pointer back to the full event by its type. An index past the end
                         // gives null.
                         return i < list.size() ? &list[i].header : nullptr;
                     } };
        }
    };

    // The counterpart for events the plug-in sends: values are appended to the vector that into
    // points at, which the caller owns and clears.
    struct OutputList
    {
        std::vector<ClapPluginHost::ParameterChange>* into;

        clap_output_events output()
        {
            return { this, [] (const clap_output_events* l, const clap_event_header* e)
                     {
                         // An event type has its meaning only within its space, so both are
                         // checked before the cast below.
                         if (e->type == CLAP_EVENT_PARAM_VALUE && e->space_id == CLAP_CORE_EVENT_SPACE_ID)
                         {
                             auto* v = reinterpret_cast<const clap_event_param_value*> (e);
                             static_cast<OutputList*> (l->ctx)->into->push_back ({ v->header.time, v->param_id, v->value });
                         }
                         // Events of other kinds are dropped but still reported as taken, since
                         // false would tell the plug-in that the push had failed.
                         return true;
                     } };
        }
    };

    // Starts from a zeroed event, so flags and cookie are empty. The -1 in note, port, channel and
    // key is CLAP's wildcard: the change applies to the parameter as a whole and not to a single
    // voice.
    clap_event_param_value makeEvent (const ClapPluginHost::ParameterChange& change)
    {
        clap_event_param_value e {};
        e.header.size = sizeof (e);
        e.header.time = change.time;
        e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        e.header.type = CLAP_EVENT_PARAM_VALUE;
        e.param_id = change.id;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = change.value;
        return e;
    }
}

// The tables are static, so the pointers handed out stay valid after the return, and one set
// serves several host objects because their state is reached through h. An unknown id gives null,
// which tells the plug-in that the host lacks the extension.
const void* ClapPluginHost::getHostExtension (const clap_host* h, const char* id)
{
    // A flush request is counted together with the ordinary callback requests.
    static const clap_host_params params {
        [] (const clap_host* h, uint32_t) { ++self (h).rescans; },
        [] (const clap_host*, clap_id, uint32_t) {},
        [] (const clap_host* h) { ++self (h).callbackRequests; }
    };
    static const clap_host_latency latency { [] (const clap_host* h) { ++self (h).latencyChanges; } };
    // The requested period is ignored: a registered timer runs whenever runTimers is called. Ids
    // come from a rising counter, so removing a timer does not free its id for the next one.
    static const clap_host_timer_support timerSupport {
        [] (const clap_host* h, uint32_t, clap_id* timerId)
        {
            auto& host = self (h);
            *timerId = host.nextTimerId++;
            host.timers.push_back (*timerId);
            return true;
        },
        [] (const clap_host* h, clap_id timerId)
        {
            auto& list = self (h).timers;
            const auto it = std::find (list.begin(), list.end(), timerId);

            if (it == list.end())
                return false;

            list.erase (it);
            return true;
        }
    };

    // A plug-in must register a descriptor once and may change or drop only what it registered.
    // emplace leaves an existing entry alone and reports that, so a second registration fails like
    // a negative descriptor does. Each refusal raises badFdCalls for tests to check.
    static const clap_host_posix_fd_support posixFd {
        [] (const clap_host* h, int fd, clap_posix_fd_flags_t flags)
        {
            auto& host = self (h);

            if (fd < 0 || ! host.fds.emplace (fd, flags).second)
                return ++host.badFdCalls, false;

            return true;
        },
        [] (const clap_host* h, int fd, clap_posix_fd_flags_t flags)
        {
            auto& host = self (h);
            const auto it = host.fds.find (fd);

            if (it == host.fds.end())
                return ++host.badFdCalls, false;

            it->second = flags;
            return true;
        },
        [] (const clap_host* h, int fd)
        {
            auto& host = self (h);

            if (host.fds.erase (fd) == 0)
                return ++host.badFdCalls, false;

            return true;
        }
    };

    // Resize requests are recorded and granted, requests to show or hide the editor are refused,
    // and the remaining two calls are ignored.
    static const clap_host_gui gui {
        [] (const clap_host*) {},
        [] (const clap_host* h, uint32_t width, uint32_t height)
        {
            self (h).resizeRequests.emplace_back (width, height);
            return true;
        },
        [] (const clap_host*) { return false; },
        [] (const clap_host*) { return false; },
        [] (const clap_host*, bool) {}
    };

    // Timer and descriptor support can be withheld for a single host object, to see how a plug-in
    // gets by without them.
    const auto& offers = self (h).offers;

    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)   return offers.timers ? &timerSupport : nullptr;
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return offers.posixFd ? &posixFd : nullptr;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)     return &gui;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)  return &params;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &latency;
    return nullptr;
}

// The host table is filled in before anything is loaded, because the plug-in gets its address in
// create_plugin and may call back from then on.
ClapPluginHost::ClapPluginHost (const std::string& path, Offers o) : offers (o)
{
    host.clap_version = klangmorClapVersion;
    host.host_data = this;
    host.name = "Klangmor test host";
    host.vendor = "Halvorn";
    host.url = "";
    host.version = "1";
    host.get_extension = getHostExtension;
    host.request_restart = [] (const clap_host* h) { ++self (h).restartRequests; };
    host.request_process = [] (const clap_host*) {};
    host.request_callback = [] (const clap_host* h) { ++self (h).callbackRequests; };

    // RTLD_NOW resolves the symbols at once, so a missing one fails here and not at some later
    // call. RTLD_LOCAL keeps the module's symbols from being used to resolve those of libraries
    // loaded afterwards.
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        // Reading the message also clears it, so it is fetched once and kept; it can be null.
        const char* reason = dlerror();
        failure = "dlopen failed: " + std::string (reason != nullptr ? reason : "unknown");
        return;
    }

    entry = static_cast<const clap_plugin_entry*> (dlsym (library, "clap_entry"));

    if (entry == nullptr || entry->init == nullptr || ! entry->init (path.c_str()))
    {
        failure = "no clap_entry, or its init failed";
        return;
    }

    // Set as soon as init has succeeded, so that a failure further down still gets its matching
    // deinit from unload.
    entryInitialised = true;
    auto* factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (factory == nullptr || factory->get_plugin_count (factory) < 1)
    {
        failure = "no plug-in factory";
        return;
    }

    const auto* desc = factory->get_plugin_descriptor (factory, 0);
    plugin = desc != nullptr ? factory->create_plugin (factory, &host, desc->id) : nullptr;

    if (plugin == nullptr)
    {
        failure = "create_plugin failed";
        return;
    }

    // CLAP wants a plug-in destroyed even if its init failed. The pointer is cleared so that
    // unload does not destroy it a second time.
    if (! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
        failure = "plugin init failed";
    }
}

// The module is closed last, since destroy and deinit are code inside it.
ClapPluginHost::~ClapPluginHost()
{
    unload();

    if (library != nullptr)
        dlclose (library);
}

// The plug-in goes first, stopped and deactivated as CLAP requires before destroy, and the
// module's deinit follows. A second call does nothing, because the pointer and the flag are
// cleared; the destructor relies on that after a test has called unload itself. The library stays
// open until then.
void ClapPluginHost::unload()
{
    if (plugin != nullptr)
    {
        deactivate();
        plugin->destroy (plugin);
        plugin = nullptr;
    }

    if (entryInitialised)
        entry->deinit();

    entryInitialised = false;
}

void ClapPluginHost::runMainThreadCallback()
{
    if (plugin != nullptr && callbackRequests > 0)
    {
        // Reset before the call, so a request made inside on_main_thread is kept for the next
        // turn. Several requests waiting here lead to one call.
        callbackRequests = 0;
        plugin->on_main_thread (plugin);
    }
}

void ClapPluginHost::runTimers()
{
    auto* ext = extension<clap_plugin_timer_support> (CLAP_EXT_TIMER_SUPPORT);

    if (ext == nullptr)
        return;

    // Goes through a copy, because a callback may register or remove timers and so change the list
    // during the loop.
    for (auto id : std::vector<clap_id> (timers))
        ext->on_timer (plugin, id);
}

// Looks once, without waiting, at which descriptors are ready and calls the plug-in for those. The
// list handed to poll is separate from fds, so callbacks may add or drop descriptors while it is
// being walked.
void ClapPluginHost::runFdCallbacks()
{
    auto* ext = extension<clap_plugin_posix_fd_support> (CLAP_EXT_POSIX_FD_SUPPORT);
    std::vector<pollfd> ready;

    for (auto [fd, flags] : fds)
        ready.push_back ({ fd, (short) (((flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0) | ((flags & CLAP_POSIX_FD_WRITE) != 0 ? POLLOUT : 0)), 0 });

    // A timeout of 0 makes poll return at once; 0 means that nothing is ready and a negative
    // result is an error, and both end the round.
    if (ext == nullptr || ready.empty() || poll (ready.data(), ready.size(), 0) <= 0)
        return;

    for (const auto& p : ready)
    {
        clap_posix_fd_flags_t flags = 0;
        flags |= (p.revents & POLLIN) != 0 ? CLAP_POSIX_FD_READ : 0u;
        flags |= (p.revents & POLLOUT) != 0 ? CLAP_POSIX_FD_WRITE : 0u;
        // poll reports errors and hang-ups even when they were not asked for. A hang-up with data
        // still waiting gives both the read and the error flag.
        flags |= (p.revents & (POLLERR | POLLHUP)) != 0 ? CLAP_POSIX_FD_ERROR : 0u;

        // A descriptor the plug-in dropped during an earlier callback of this round is not called.
        if (flags != 0 && fds.count (p.fd) != 0)
            ext->on_fd (plugin, p.fd, flags);
    }
}

void ClapPluginHost::runMainLoop (int milliseconds)
{
    using clock = std::chrono::steady_clock;
    constexpr auto timerPeriod = std::chrono::milliseconds (16);
    const auto end = clock::now() + std::chrono::milliseconds (milliseconds);
    // Due at once, so the first pass already runs the timers.
    auto nextTick = clock::now();

    for (auto now = clock::now(); now < end; now = clock::now())
    {
        if (now >= nextTick)
        {
            runTimers();
            // Counted from now and not from the time the tick was due, so a late pass does not set
            // off a burst: a tick that runs at 50 ms puts the next one at 66.
            nextTick = now + timerPeriod;
        }

        runMainThreadCallback();

        // Asleep until a descriptor is ready or the next tick is due.
        std::vector<pollfd> watched;

        for (auto [fd, flags] : fds)
            watched.push_back ({ fd, (short) ((flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0), 0 });

        // The sleep ends at the next tick or at the end of the run, whichever comes first. It is
        // held at 0 or above because a negative timeout would make poll wait without limit.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds> (std::min (nextTick, end) - clock::now());
        // With no descriptors this is a plain sleep. The result can be ignored, since
        // runFdCallbacks polls again to find out what is ready.
        poll (watched.data(), watched.size(), (int) std::max<int64_t> (0, wait.count()));
        runFdCallbacks();
    }
}

// A parameter whose info is refused is left out, so positions in the result can differ from the
// plug-in's own indices. Callers should address parameters by id.
std::vector<ClapPluginHost::Parameter> ClapPluginHost::parameters() const
{
    std::vector<Parameter> result;

    if (auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS))
    {
        for (uint32_t i = 0, n = params->count (plugin); i < n; ++i)
        {
            clap_param_info info {};

            if (params->get_info (plugin, i, &info))
                result.push_back ({ info.id, info.name, info.flags, info.min_value, info.max_value, info.default_value });
        }
    }

    return result;
}

bool ClapPluginHost::parameterValue (clap_id id, double& value) const
{
    auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    return params != nullptr && params->get_value (plugin, id, &value);
}

std::string ClapPluginHost::valueToText (clap_id id, double value) const
{
    char text[256] {};
    auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    // A missing extension and a refused value both give an empty string. The text is copied into
    // the returned string before the local buffer goes away.
    return params != nullptr && params->value_to_text (plugin, id, value, text, sizeof (text)) ? text : "";
}

bool ClapPluginHost::textToValue (clap_id id, const std::string& text, double& value) const
{
    auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    return params != nullptr && params->text_to_value (plugin, id, text.c_str(), &value);
}

// Sends changes without audio. The answers replace those of the previous call in output.
void ClapPluginHost::flush (const std::vector<ParameterChange>& changes)
{
    auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);

    if (params == nullptr)
        return;

    EventList in;

    for (auto& c : changes)
        in.events.push_back (makeEvent (c));

    output.clear();
    OutputList out { &output };
    // Both structures hold the addresses of in and out, so those have to live until the plug-in's
    // flush returns.
    const auto inEvents = in.input();
    const auto outEvents = out.output();
    params->flush (plugin, &inEvents, &outEvents);
}

// An active plug-in is deactivated first, so calling this again works as a restart. It returns
// true only if processing has started as well.
bool ClapPluginHost::activate (double sampleRate, uint32_t maxFrames)
{
    deactivate();

    if (plugin == nullptr || ! plugin->activate (plugin, sampleRate, 1, maxFrames))
        return false;

    // Set before processing starts: if start_processing fails, deactivate still knows that it has
    // to undo the activation.
    active = true;
    blockSize = maxFrames;
    processing = plugin->start_processing (plugin);
    return processing;
}

// Processing has to stop before deactivation. Each step has its own flag, so a start that got only
// halfway is undone correctly, and nothing is called when neither flag is set.
void ClapPluginHost::deactivate()
{
    if (processing)
        plugin->stop_processing (plugin);

    if (active)
        plugin->deactivate (plugin);

    processing = active = false;
}

// Replaces the audio in left and right with the plug-in's output, block by block. The changes go
// out with the first block, so their times count from its start and must lie within it.
clap_process_status ClapPluginHost::process (std::vector<float>& left, std::vector<float>& right,
                                              const std::vector<ParameterChange>& changes)
{
    if (! processing)
        return CLAP_PROCESS_ERROR;

    // If the channels differ in length, the surplus of the longer one is left untouched.
    const auto total = (uint32_t) std::min (left.size(), right.size());
    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    // Returned as it stands when there are no frames; otherwise the status of the last block takes
    // its place.
    clap_process_status status = CLAP_PROCESS_CONTINUE;
    output.clear();

    for (uint32_t start = 0; start < total; start += blockSize)
    {
        // Only the last block can be shorter: 1000 frames at a block size of 256 give 256, 256,
        // 256 and 232.
        const auto n = std::min (blockSize, total - start);
        std::copy_n (left.begin() + start, n, inL.begin());
        std::copy_n (right.begin() + start, n, inR.begin());

        float* inputs[] { inL.data(), inR.data() };
        float* outputs[] { outL.data(), outR.data() };
        // Two channels of float data: the pointer for double data is null, and no channel is
        // marked as constant.
        clap_audio_buffer inBuffer { inputs, nullptr, 2, 0, 0 };
        clap_audio_buffer outBuffer { outputs, nullptr, 2, 0, 0 };

        EventList in;

        if (start == 0)
            for (auto& c : changes)
                in.events.push_back (makeEvent (c));

        OutputList out { &output };
        const auto inEvents = in.input();
        const auto outEvents = out.output();

        clap_process p {};
        // Advances by the frames sent and carries on across calls, so the plug-in sees one
        // continuous timeline.
        p.steady_time = steadyTime;
        p.frames_count = n;
        p.audio_inputs = &inBuffer;
        p.audio_outputs = &outBuffer;
        p.audio_inputs_count = 1;
        p.audio_outputs_count = 1;
        p.in_events = &inEvents;
        p.out_events = &outEvents;

        status = plugin->process (plugin, &p);
        steadyTime += n;

        std::copy_n (outL.begin(), n, left.begin() + start);
        std::copy_n (outR.begin(), n, right.begin() + start);
    }

    return status;
}

bool ClapPluginHost::saveState (std::vector<uint8_t>& state) const
{
    auto* ext = extension<clap_plugin_state> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    // Emptied first because the stream below appends.
    state.clear();
    clap_ostream stream { &state, [] (const clap_ostream* s, const void* data, uint64_t size) -> int64_t
    {
        auto& into = *static_cast<std::vector<uint8_t>*> (s->ctx);
        // Small writes, as a host's stream may take fewer bytes than offered.
        const auto n = std::min<uint64_t> (size, 1000);
        into.insert (into.end(), static_cast<const uint8_t*> (data), static_cast<const uint8_t*> (data) + n);
        // The return value tells the plug-in how much was taken, and it has to offer the rest
        // again: 2500 bytes go through as 1000, 1000 and 500.
        return (int64_t) n;
    } };
    return ext->save (plugin, &stream);
}

bool ClapPluginHost::loadState (const std::vector<uint8_t>& state) const
{
    auto* ext = extension<clap_plugin_state> (CLAP_EXT_STATE);

    if (ext == nullptr)
        return false;

    struct Reader { const std::vector<uint8_t>* data; size_t position; } reader { &state, 0 };
    clap_istream stream { &reader, [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& r = *static_cast<Reader*> (s->ctx);
        // Gives at most 700 bytes per read, so a plug-in that expects its state in one piece
        // fails. A state of 1500 bytes arrives as 700, 700 and 100, and the next read returns 0,
        // which marks the end of the stream.
        const auto n = std::min<uint64_t> ({ size, 700, r.data->size() - r.position });
        if (n > 0)
            std::memcpy (buffer, r.data->data() + r.position, n);
        r.position += n;
        return (int64_t) n;
    } };
    return ext->load (plugin, &stream);
}

} // namespace klangmor::testhost
