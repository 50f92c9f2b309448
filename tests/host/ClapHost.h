#pragma once

#include "plugin/clap/ClapAbi.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace klangmor::testhost
{

// A minimal CLAP host: loads the built module, creates one plug-in and drives it through the
// calls a host makes. The thread that constructs it is the CLAP main thread and, in these tests,
// also the audio thread (CLAP allows both to be one thread when calls do not overlap).
class ClapPluginHost
{
public:
    struct Parameter
    {
        clap_id id = 0;
        std::string name;
        uint32_t flags = 0;
        double minValue = 0, maxValue = 0, defaultValue = 0;
    };

    struct ParameterChange
    {
        uint32_t time = 0;
        clap_id id = 0;
        double value = 0;
    };

    // The host extensions a host may or may not offer, for the plug-in's fallbacks.
    struct Offers
    {
        bool timers = true;
        bool posixFd = true;
    };

    // dlopen, clap_entry->init, factory, create_plugin and plugin->init; check isLoaded().
    explicit ClapPluginHost (const std::string& path) : ClapPluginHost (path, Offers {}) {}
    ClapPluginHost (const std::string& path, Offers offers);
    ~ClapPluginHost(); // stop, deactivate, destroy, deinit, dlclose

    bool isLoaded() const noexcept { return plugin != nullptr; }
    const std::string& error() const noexcept { return failure; }
    const clap_plugin_descriptor* descriptor() const noexcept { return plugin != nullptr ? plugin->desc : nullptr; }
    const clap_plugin* raw() const noexcept { return plugin; }
    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id)) : nullptr;
    }

    std::vector<Parameter> parameters() const;
    bool parameterValue (clap_id id, double& value) const;
    std::string valueToText (clap_id id, double value) const;
    bool textToValue (clap_id id, const std::string& text, double& value) const;
    // Outside processing: the changes go through params.flush.
    void flush (const std::vector<ParameterChange>& changes);

    bool activate (double sampleRate, uint32_t maxFrames); // activate and start processing
    void deactivate();
    // Stereo, planar, in place, in blocks of maxFrames; the changes go in with the first block.
    clap_process_status process (std::vector<float>& left, std::vector<float>& right,
                                 const std::vector<ParameterChange>& changes = {});
    // What the plug-in sent back as parameter values during the last process or flush.
    const std::vector<ParameterChange>& outputChanges() const noexcept { return output; }

    bool saveState (std::vector<uint8_t>& state) const;
    bool loadState (const std::vector<uint8_t>& state) const;

    // Answers the plug-in's request_callback as a host's main loop does, with on_main_thread.
    void runMainThreadCallback();
    // Calls on_timer for every timer the plug-in has registered, as a host's main loop would.
    void runTimers();
    // Calls on_fd for every registered descriptor that is ready now.
    void runFdCallbacks();
    // A host's main loop for about this long: it sleeps in poll on the registered descriptors,
    // answers them as they become ready, and runs the timers every 16 ms and the main-thread
    // callback; the plug-in is driven through nothing else.
    void runMainLoop (int milliseconds);
    // Destroys the plug-in and deinitialises the entry early, keeping this host to inspect.
    void unload();

    // Host-side calls the plug-in made, so tests can see the callbacks.
    int callbackRequests = 0, restartRequests = 0, rescans = 0, latencyChanges = 0;
    std::vector<clap_id> timers; // registered and not yet unregistered
    std::map<int, uint32_t> fds; // registered descriptors and their flags
    int badFdCalls = 0; // registering a descriptor twice, changing or dropping an unknown one
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests; // the editor's gui.request_resize calls

private:
    static const void* getHostExtension (const clap_host*, const char* id);

    void* library = nullptr;
    const clap_plugin_entry* entry = nullptr;
    const clap_plugin* plugin = nullptr;
    clap_host host {};
    std::string failure;
    Offers offers;
    bool entryInitialised = false, active = false, processing = false;
    uint32_t blockSize = 0;
    clap_id nextTimerId = 1;
    int64_t steadyTime = 0;
    std::vector<ParameterChange> output;
};

} // namespace klangmor::testhost
