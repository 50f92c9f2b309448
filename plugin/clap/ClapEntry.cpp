// The module's exported clap_entry, its plug-in factory and the one descriptor.

#include "plugin/clap/ClapPlugin.h"

#include <cstring>

namespace klangmor::clap
{
namespace
{
    // JUCE inside the module lives from the first entry init to the last deinit, and the thread
    // that calls init (CLAP's main thread) becomes JUCE's message thread. Hosts call init and
    // deinit in pairs, possibly more than once per load.
    // Threads: main thread only.
    int entryInitCount = 0;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLifetime;

    bool entryInit (const char*)
    {
        if (entryInitCount++ == 0)
            juceLifetime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        return true;
    }

    void entryDeinit()
    {
        if (entryInitCount > 0 && --entryInitCount == 0)
            juceLifetime.reset();
    }

    uint32_t factoryPluginCount (const clap_plugin_factory*) { return 1; }

    const clap_plugin_descriptor* factoryDescriptor (const clap_plugin_factory*, uint32_t index)
    {
        return index == 0 ? &getDescriptor() : nullptr;
    }

    const clap_plugin* factoryCreate (const clap_plugin_factory*, const clap_host* host, const char* id)
    {
        if (host == nullptr || id == nullptr || std::strcmp (id, pluginId) != 0 || juceLifetime == nullptr)
            return nullptr;

        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

        if (processor == nullptr)
            return nullptr;

        return (new ClapPlugin (host, std::move (processor)))->getClapPlugin();
    }

    const clap_plugin_factory factory { factoryPluginCount, factoryDescriptor, factoryCreate };

    const void* entryFactory (const char* id)
    {
        return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    }
}

const clap_plugin_descriptor& getDescriptor()
{
    // The VST3 categories Fx|Distortion|EQ|Mastering in CLAP's vocabulary.
    static const char* const features[] { "audio-effect", "distortion", "equalizer", "mastering", "stereo", nullptr };

    static const clap_plugin_descriptor descriptor {
        klangmorClapVersion,
        pluginId,
        JucePlugin_Name,
        JucePlugin_Manufacturer,
        JucePlugin_ManufacturerWebsite,
        "",
        "",
        JucePlugin_VersionString,
        JucePlugin_Desc,
        features
    };

    return descriptor;
}

} // namespace klangmor::clap

extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry clap_entry {
    klangmorClapVersion,
    klangmor::clap::entryInit,
    klangmor::clap::entryDeinit,
    klangmor::clap::entryFactory
};
