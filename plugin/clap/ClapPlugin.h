#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

#include "plugin/clap/ClapAbi.h"
#include "plugin/clap/ClapEventLoop.h"
#include "plugin/clap/ClapGui.h"

namespace klangmor::clap
{

// The CLAP identity, shared by the factory and the tests' expectations.
constexpr const char* pluginId = "com.Halvorn.Klangmor";
const clap_plugin_descriptor& getDescriptor();

// The CLAP parameter id of a processor parameter id: the same 31-bit hash that JUCE's VST3 client
// uses, so an automation lane or a test sees one number per parameter in both builds.
clap_id parameterIdFor (const juce::String& processorParameterId);

// One CLAP plug-in instance around a KlangmorAudioProcessor, written against the plain
// juce::AudioProcessor interface so it follows the processor as it grows.
//
// Threads (as CLAP defines them): construction, init, destroy, activate, deactivate, the
// parameter-info and text calls, state, latency, tail, the gui calls, on_main_thread, on_timer and on_fd
// on the host's main thread, which is JUCE's message thread inside this module; start/stop_processing, process
// and reset on the audio thread; params.flush on the audio thread while active, else on the main
// thread. Processor listener callbacks arrive on whichever thread changed the processor and only
// touch atomics.
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    ClapPlugin (const clap_host* host, std::unique_ptr<juce::AudioProcessor> processor);
    ~ClapPlugin() override;

    const clap_plugin* getClapPlugin() const noexcept { return &plugin; }
    ClapGui& getGui() noexcept { return *gui; }

private:
    struct ParameterSlot
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        clap_id id = 0;
        int numSteps = 0; // above 1 for parameters exposed as whole steps 0 … numSteps − 1
    };

    // clap_plugin
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process (const clap_process& process);
    const void* getExtension (const char* id) const;
    void onMainThread();

    // Extensions
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info& info) const;
    uint32_t parameterCount() const;
    bool parameterInfo (uint32_t index, clap_param_info& info) const;
    bool parameterValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& value) const;
    void flushParameters (const clap_input_events* in, const clap_output_events* out);
    bool saveState (const clap_ostream& stream);
    bool loadState (const clap_istream& stream);
    uint32_t latency() const;
    uint32_t tail() const;

    // Helpers usable on the audio thread: no allocation, no lock.
    const ParameterSlot* findSlot (clap_id id) const noexcept;
    static float toNormalised (const ParameterSlot&, double clapValue) noexcept;
    static double toClapValue (const ParameterSlot&, float normalised) noexcept;
    void applyEvent (const clap_event_header& event) noexcept;
    void pushProcessorChanges (const clap_output_events* out) noexcept;
    void processSpan (const clap_process& process, uint32_t start, uint32_t numFrames) noexcept;

    // AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;

    const clap_host* host;
    const clap_host_params* hostParams = nullptr;
    const clap_host_latency* hostLatency = nullptr;
    const clap_host_state* hostState = nullptr;
    std::unique_ptr<ClapEventLoop> eventLoop; // from init on

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapGui> gui;           // goes before the processor it shows
    clap_plugin plugin {};

    std::vector<ParameterSlot> slots;       // in processor order
    std::vector<uint32_t> slotsById;        // slot indices sorted by CLAP id, for the audio thread
    // Values the processor set on its own (a recalled snapshot, an editor gesture), handed to the
    // host as output events at the next process or flush.
    std::unique_ptr<std::atomic<bool>[]> changedByProcessor;
    std::atomic<bool> anyChangedByProcessor { false };

    juce::AudioBuffer<float> workBuffer;    // sized in activate
    juce::MidiBuffer midiScratch;
    double sampleRate = 44100.0;
    uint32_t maxFrames = 0;
    std::atomic<bool> active { false };
    std::atomic<bool> processing { false };
    std::atomic<bool> restartRequested { false };
    std::atomic<int> reportedLatency { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapPlugin)
};

} // namespace klangmor::clap
