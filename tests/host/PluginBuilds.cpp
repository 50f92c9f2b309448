/*
 * Puts the VST3, VST2 and CLAP hosts behind one interface, so that a cross-format check can run
 * the same steps on each. loadBuild() chooses the adapter, whose constructor loads the file; a
 * caller checks isLoaded() first, then sets parameters, prepares and processes. Parameter values
 * cross the interface normalised: VST3 and VST2 pass them through, while CLAP converts to and from
 * the parameter's own range. Audio is replaced in place. The free functions at the end choose
 * parameters and values and settle a build, so that runs can be compared.
 */
#include "PluginBuilds.h"

#include "ClapHost.h"
#include "PluginHost.h"
#include "Vst2Host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace klangmor::testhost
{
namespace
{
    // Reaches the plugin through a pointer that is null after a failed load. Only isLoaded(),
    // error() and numParameters(), which is then 0, can be called in that state.
    class Vst3Build final : public PluginBuild
    {
    public:
        Vst3Build()
        {
            juce::String reason;
            plugin = host::HostedPlugin::loadVST3 (juce::File (vst3Path), 48000.0, 512, reason);
            failure = reason.toStdString();

            // Keeps the JUCE index of each processor parameter, so that position i here counts
            // processor parameters only. If the list held indices 0, 2 and 3, position 1 would
            // reach JUCE parameter 2.
            if (plugin != nullptr)
                for (auto& p : plugin->getProcessorParameters())
                    indices.push_back (p.index);
        }

        bool isLoaded() const override { return plugin != nullptr; }
        std::string error() const override { return failure; }
        int numParameters() const override { return (int) indices.size(); }
        std::string parameterName (int i) const override { return parameter (i)->getName (1024).toStdString(); }
        float getParameter (int i) const override { return parameter (i)->getValue(); }
        void setParameter (int i, float v) override { parameter (i)->setValueNotifyingHost (v); }
        void prepare (double rate, int block) override { plugin->prepare (rate, block); }
        int latencySamples() const override { return plugin->getLatencySamples(); }

        // The length comes from the left channel, so the right one must hold at least as many
        // samples. The signal may be longer than a block, since render() is given the block size
        // separately, and the result overwrites the input.
        void process (StereoSignal& audio) override
        {
            juce::AudioBuffer<float> in (2, (int) audio.left.size());
            in.copyFrom (0, 0, audio.left.data(), in.getNumSamples());
            in.copyFrom (1, 0, audio.right.data(), in.getNumSamples());
            const auto out = plugin->render (in, plugin->getMaxBlockSize());
            std::copy_n (out.getReadPointer (0), out.getNumSamples(), audio.left.begin());
            std::copy_n (out.getReadPointer (1), out.getNumSamples(), audio.right.begin());
        }

        std::vector<uint8_t> saveState() override
        {
            const auto block = plugin->getProcessorState();
            const auto* bytes = static_cast<const uint8_t*> (block.getData());
            return { bytes, bytes + block.getSize() };
        }

        void loadState (const std::vector<uint8_t>& state) override
        {
            plugin->setProcessorState (juce::MemoryBlock (state.data(), state.size()));
        }

    private:
        // Expects i from 0 to numParameters() - 1; the lookup in indices is unchecked.
        juce::AudioProcessorParameter* parameter (int i) const { return plugin->getInstance().getParameters()[indices[(size_t) i]]; }

        // Order matters: the session is created before the plugin is loaded and outlives it on
        // destruction.
        host::HostSession session;
        std::unique_ptr<host::HostedPlugin> plugin;
        std::vector<int> indices;
        std::string failure;
    };

    // Plain forwarding is enough, because VST2 parameters are already normalised from 0 to 1.
    // State travels as the format's chunk.
    class Vst2Build final : public PluginBuild
    {
    public:
        Vst2Build() : plugin (vst2Path) {}

        bool isLoaded() const override { return plugin.isLoaded(); }
        std::string error() const override { return plugin.error(); }
        int numParameters() const override { return plugin.numParameters(); }
        std::string parameterName (int i) const override { return plugin.parameterName (i); }
        float getParameter (int i) const override { return plugin.getParameter (i); }
        void setParameter (int i, float v) override { plugin.setParameter (i, v); }
        void prepare (double rate, int block) override { plugin.prepare (rate, block); }
        void process (StereoSignal& audio) override { plugin.process (audio.left, audio.right); }
        int latencySamples() const override { return plugin.latencySamples(); }
        std::vector<uint8_t> saveState() override { return plugin.getChunk(); }
        void loadState (const std::vector<uint8_t>& state) override { plugin.setChunk (state); }

    private:
        Vst2Plugin plugin;
    };

    // Keeps a copy of the parameter list from load time, which supplies the ids and ranges that
    // turn a position and a normalised value into what CLAP expects.
    class ClapBuild final : public PluginBuild
    {
    public:
        ClapBuild() : plugin (clapPath), parameters (plugin.parameters()) {}

        bool isLoaded() const override { return plugin.isLoaded(); }
        std::string error() const override { return plugin.error(); }
        int numParameters() const override { return (int) parameters.size(); }
        std::string parameterName (int i) const override { return parameters[(size_t) i].name; }

        // Maps the plain value onto 0 to 1. In a range of -24 to 24, a value of 12 becomes (12 +
        // 24) / 48 = 0.75. The range must not be empty, as its width is the divisor.
        float getParameter (int i) const override
        {
            const auto& p = parameters[(size_t) i];
            double value = 0;
            plugin.parameterValue (p.id, value);
            return (float) ((value - p.minValue) / (p.maxValue - p.minValue));
        }

        // The inverse of getParameter(): in a range of -24 to 24, 0.25 becomes -24 + 0.25 * 48 =
        // -12. The change goes through a flush, so no audio has to be processed for it.
        void setParameter (int i, float v) override
        {
            const auto& p = parameters[(size_t) i];
            plugin.flush ({ { 0, p.id, p.minValue + v * (p.maxValue - p.minValue) } });
        }

        void prepare (double rate, int block) override { plugin.activate (rate, (uint32_t) block); }
        void process (StereoSignal& audio) override { plugin.process (audio.left, audio.right); }

        int latencySamples() const override
        {
            // The latency extension is optional in CLAP. -1 keeps "not offered" apart from a real
            // latency of 0.
            auto* latency = plugin.extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
            return latency != nullptr ? (int) latency->get (plugin.raw()) : -1;
        }

        std::vector<uint8_t> saveState() override
        {
            std::vector<uint8_t> state;
            plugin.saveState (state);
            return state;
        }

        void loadState (const std::vector<uint8_t>& state) override { plugin.loadState (state); }

    private:
        // Must stay above parameters: members are initialised in declaration order, and the list
        // is read from this host.
        ClapPluginHost plugin;
        std::vector<ClapPluginHost::Parameter> parameters;
    };
}

const char* formatName (Format format)
{
    switch (format)
    {
        case Format::vst3: return "VST3";
        case Format::vst2: return "VST2";
        case Format::clap: return "CLAP";
    }
    return "?";
}

// A build that fails to load still comes back as an object, with isLoaded() false and the reason
// in error(). Null is returned only for a value outside the enumeration.
std::unique_ptr<PluginBuild> loadBuild (Format format)
{
    switch (format)
    {
        case Format::vst3: return std::make_unique<Vst3Build>();
        case Format::vst2: return std::make_unique<Vst2Build>();
        case Format::clap: return std::make_unique<ClapBuild>();
    }
    return nullptr;
}

// Two passes: the first takes names that end in one of the level words, the second fills up with
// the lowest indices not yet taken. The result is therefore not sorted, and holds no index twice.
// A count above the number of parameters returns them all.
std::vector<int> pickParameters (const PluginBuild& build, int count)
{
    // Level-type parameters act at once and the same way on every run; a model or type choice
    // would start an impulse-response load on a loader thread, whose timing no two runs share.
    // Chosen by name rather than by fixed id so the checks follow the parameter table.
    std::vector<int> picked;
    const char* const levelWords[] { "Output", "Gain", "Balance", "Mix" };

    for (int i = 0; i < build.numParameters() && (int) picked.size() < count; ++i)
    {
        const auto name = build.parameterName (i);

        for (auto* word : levelWords)
        {
            // A case-sensitive test of the name's ending: "Band Gain" matches, "Gain Range" does
            // not. The length check comes first because the subtraction is unsigned and would wrap
            // for a name shorter than the word.
            if (name.size() >= std::strlen (word) && name.compare (name.size() - std::strlen (word), std::string::npos, word) == 0)
            {
                picked.push_back (i);
                // One match is enough; going on could add the same index again.
                break;
            }
        }
    }

    for (int i = 0; i < build.numParameters() && (int) picked.size() < count; ++i)
        if (std::find (picked.begin(), picked.end(), i) == picked.end())
            picked.push_back (i);

    return picked;
}

// The build must be prepared already.
void warmUp (PluginBuild& build, double sampleRate)
{
    // Half a second of silence in small steps with a little real time between them, so that work
    // the processor hands to its own threads after preparing (the first impulse responses) has
    // settled before the signal that gets compared.
    auto silence = makeTestSignal (0, sampleRate);

    for (int i = 0; i < 50; ++i)
    {
        // Refilled on every pass because process() writes its output over the input; otherwise the
        // plugin would be fed its own output. Fifty passes of 480 samples make 24000, half a
        // second at 48 kHz.
        silence.left.assign (480, 0.0f);
        silence.right.assign (480, 0.0f);
        build.process (silence);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

float otherValue (float current)
{
    return current < 0.5f ? 0.75f : 0.25f;
}

} // namespace klangmor::testhost
