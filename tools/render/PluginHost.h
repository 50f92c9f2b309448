#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace klangmor::host
{

// JUCE's lifetime on the host side. The thread that creates the first session becomes JUCE's
// message thread; plug-ins are loaded, driven and destroyed on it. Destroying the last session
// also releases every plug-in module JUCE keeps open, so a session per load really unloads.
class HostSession
{
public:
    HostSession() = default;

private:
    juce::ScopedJuceInitialiser_GUI juce;
};

// One parameter as the host sees it.
struct ParameterInfo
{
    int index = 0;
    juce::String hostId;      // the number the plug-in format reports
    juce::String id;          // the processor's own id when it can be recovered, else hostId
    juce::String name;
    float defaultValue = 0.0f;
    float value = 0.0f;
    juce::String text;        // the current value as the plug-in prints it
    bool addedByWrapper = false; // the bypass switch JUCE's VST3 client adds, not the processor's
};

// The id JUCE's VST3 client reports for a processor parameter id.
juce::String vst3IdForParameterId (const juce::String& processorParameterId);

// A VST3 plug-in loaded from its bundle, as a host loads it, with stereo in and out.
//
// Threads: everything on the session's message thread, except processBlock and render, which
// are the audio side and may run on another thread while the message thread does not call into
// the plug-in.
class HostedPlugin
{
public:
    // Loads the first plug-in in the bundle; null with a reason in `error` when that fails.
    static std::unique_ptr<HostedPlugin> loadVST3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                   juce::String& error);
    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    std::vector<ParameterInfo> getParameters() const;
    // Only the processor's own parameters, in its order.
    std::vector<ParameterInfo> getProcessorParameters() const;
    // By the processor's id, the host id, or "#index".
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;
    juce::Result setParameter (const juce::String& id, float normalisedValue);
    juce::Result setParameterText (const juce::String& id, const juce::String& text);

    // Prepares for a rate and maximum block size; render prepares on first use, processBlock
    // needs it done.
    void prepare (double sampleRate, int maxBlockSize);
    bool isPrepared() const noexcept { return prepared; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }

    // In place, stereo, at most the prepared block size.
    void processBlock (juce::AudioBuffer<float>& stereo);
    // The input (mono or stereo) through the plug-in in blocks of blockSize, plus tailSamples of
    // silence; the result is stereo.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize, int tailSamples = 0);

    // The latency the plug-in reports. A VST3 reports a change through two asynchronous steps
    // that end on the host's message thread, so this first runs the message queue for a moment:
    // a command-line host has no loop of its own running.
    int getLatencySamples();
    void dispatchMessages (int milliseconds);

    // The processor's own state bytes, as getStateInformation writes them; the VST3 envelope and
    // JUCE's private trailer are taken off so the bytes compare with the other builds' state.
    juce::MemoryBlock getProcessorState();
    void setProcessorState (const juce::MemoryBlock& state);

private:
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    int maxBlockSize = 0;
    bool prepared = false;
};

} // namespace klangmor::host
