/*
 * Loads a VST3 through JUCE's host classes and drives it: parameters, audio in blocks, and state.
 * Parameters have two names here, the number the host sees and the processor's own text id, and a
 * hash links the two so that callers may use either. Audio needs a prepare first, which render
 * does itself when it has to. State passes through the XML envelope of JUCE's VST3 host, which is
 * unpacked on reading and rebuilt on writing, so callers handle only the processor's bytes.
 */
#include "PluginHost.h"

#include <algorithm>
#include <cstring>

namespace klangmor::host
{
namespace
{
    // The trailer JUCE's VST3 client appends to the processor's state: 8 zero bytes, its private
    // data, the private data's size as a little-endian int64 and this identifier.
    constexpr const char* jucePrivateDataIdentifier = "JUCEPrivateData";

    // Long enough for the plug-in's message thread to pass a latency change on (it polls every
    // millisecond) and for the host side to handle it.
    constexpr int latencySettleMs = 50;

    // Reads the block from its end: the identifier, before it the size of the private data, before
    // that the data and the 8 zero bytes. With 20 bytes of private data the trailer is 15 + 16 +
    // 20 = 51 bytes, so a block of 151 bytes gives back the first 100. A block without a plausible
    // trailer comes back whole.
    juce::MemoryBlock withoutJuceTrailer (const juce::MemoryBlock& componentState)
    {
        const auto idSize = std::strlen (jucePrivateDataIdentifier);
        const auto size = componentState.getSize();
        const auto* bytes = static_cast<const char*> (componentState.getData());

        // The size test comes first, since the comparison reads backwards from the end and would
        // start before the data of a short block.
        if (size < idSize + 2 * sizeof (juce::int64) || std::memcmp (bytes + size - idSize, jucePrivateDataIdentifier, idSize) != 0)
            return componentState;

        juce::uint64 privateSize = 0;
        std::memcpy (&privateSize, bytes + size - idSize - sizeof (juce::uint64), sizeof (privateSize));
        privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);

        const auto trailer = idSize + 2 * sizeof (juce::int64) + privateSize;

        // The private size is tested by itself as well, because a huge value read from the bytes
        // could wrap the sum round to a small trailer that passes the second test.
        if (privateSize > size || trailer > size)
            return componentState;

        return juce::MemoryBlock (bytes, size - (size_t) trailer);
    }

    // The hash cannot be reversed, so this guesses an id and checks it. A parameter shown as
    // "Drive Type" gives the candidate "DriveType"; if its hash is not the host's number, that
    // number is returned and serves as the id.
    juce::String recoverProcessorId (const juce::AudioProcessorParameter& parameter, const juce::String& hostId)
    {
        // The processor names its parameters by their display text and takes that text without
        // spaces as the id; when the hash of that candidate is the number the host saw, it is
        // the id the processor itself uses.
        const auto candidate = parameter.getName (1024).removeCharacters (" ");
        return vst3IdForParameterId (candidate) == hostId ? candidate : hostId;
    }
}

// The result is the number as decimal text, so it compares directly with the id a hosted parameter
// reports. A hash of 0x80000005, for example, becomes "5".
juce::String vst3IdForParameterId (const juce::String& processorParameterId)
{
    // JUCE's VST3 client: the 32-bit string hash with the sign bit cleared.
    return juce::String ((juce::uint32) processorParameterId.hashCode() & 0x7fffffffu);
}

//==============================================================================
std::unique_ptr<HostedPlugin> HostedPlugin::loadVST3 (const juce::File& bundle, double rate, int blockSize,
                                                      juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in at " + bundle.getFullPathName();
        return nullptr;
    }

    // A bundle may describe several plug-ins; only the first is created. The error text is filled
    // by JUCE when creation fails, and the fallback below covers a failure that left it empty.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*descriptions[0], rate, blockSize, error);

    if (instance == nullptr)
    {
        if (error.isEmpty())
            error = "the plug-in refused to load";
        return nullptr;
    }

    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance)));
}

// The layout is asked for here, while nothing is prepared yet, so the first prepareToPlay already
// comes after it.
HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> i) : instance (std::move (i))
{
    // One stereo bus each way: the plug-in's main layout, and the one every test compares.
    const auto stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (stereo);
    layout.outputBuses.add (stereo);
    instance->setBusesLayout (layout);
}

HostedPlugin::~HostedPlugin()
{
    // Pairs with the last prepareToPlay; an instance that was never prepared has nothing to
    // release.
    if (prepared)
        instance->releaseResources();
}

std::vector<ParameterInfo> HostedPlugin::getParameters() const
{
    std::vector<ParameterInfo> result;

    for (auto* parameter : instance->getParameters())
    {
        ParameterInfo info;
        info.index = parameter->getParameterIndex();

        // A parameter that carries no host id gets its index as text, so the field is never left
        // unset.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            info.hostId = withId->getParameterID();
        else
            info.hostId = juce::String (info.index);

        info.id = recoverProcessorId (*parameter, info.hostId);
        info.name = parameter->getName (1024);
        info.defaultValue = parameter->getDefaultValue();
        info.value = parameter->getValue();
        info.text = parameter->getCurrentValueAsText();
        // A bypass parameter counts as the wrapper's only if no processor id could be recovered
        // for it. A processor's own bypass whose name hashes to its number therefore stays in the
        // processor's list.
        info.addedByWrapper = parameter == instance->getBypassParameter() && info.id == info.hostId;
        result.push_back (info);
    }

    return result;
}

std::vector<ParameterInfo> HostedPlugin::getProcessorParameters() const
{
    auto all = getParameters();
    // The entries that stay keep their order and their index in the full list, so the index still
    // works as "#index" after the removal.
    all.erase (std::remove_if (all.begin(), all.end(), [] (const ParameterInfo& p) { return p.addedByWrapper; }), all.end());
    return all;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& id) const
{
    const auto& parameters = instance->getParameters();

    // "#12" takes the parameter at index 12 of the full list, the wrapper's bypass included. The
    // digits test turns away signs and letters, and an index past the end gives null.
    if (id.startsWithChar ('#'))
    {
        const auto index = id.substring (1).getIntValue();
        return id.substring (1).containsOnly ("0123456789") && index < parameters.size() ? parameters[index] : nullptr;
    }

    // The text is tried both as a host number and as a processor id, so "DriveType" is hashed once
    // here and compared with every parameter's number.
    const auto asHostId = vst3IdForParameterId (id);

    for (auto* parameter : parameters)
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            const auto hostId = hosted->getParameterID();

            if (hostId == id || hostId == asHostId)
                return parameter;
        }
    }

    return nullptr;
}

juce::Result HostedPlugin::setParameter (const juce::String& id, float normalisedValue)
{
    auto* parameter = findParameter (id);

    if (parameter == nullptr)
        return juce::Result::fail ("no parameter " + id);

    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (! (normalisedValue >= 0.0f && normalisedValue <= 1.0f))
        return juce::Result::fail ("the value for " + id + " must lie between 0 and 1");

    parameter->setValueNotifyingHost (normalisedValue);
    return juce::Result::ok();
}

juce::Result HostedPlugin::setParameterText (const juce::String& id, const juce::String& text)
{
    auto* parameter = findParameter (id);

    if (parameter == nullptr)
        return juce::Result::fail ("no parameter " + id);

    // The plug-in turns the text into a value itself, so which spellings and units work depends on
    // the parameter. The number it returns is passed on without the range test of setParameter.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return juce::Result::ok();
}

//==============================================================================
void HostedPlugin::prepare (double rate, int blockSize)
{
    // A second prepare first releases the earlier one, keeping prepareToPlay and releaseResources
    // in pairs.
    if (prepared)
        instance->releaseResources();

    sampleRate = rate;
    maxBlockSize = juce::jmax (1, blockSize);
    instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    instance->prepareToPlay (sampleRate, maxBlockSize);
    prepared = true;
}

void HostedPlugin::processBlock (juce::AudioBuffer<float>& stereo)
{
    // The assertion exists only in debug builds; the caller has to keep to these conditions in
    // every build.
    jassert (prepared && stereo.getNumChannels() == 2 && stereo.getNumSamples() <= maxBlockSize);
    // The MIDI buffer is a member reused for each block. Cleared here, it cannot feed events the
    // plug-in put out for one block back in with the next.
    midi.clear();
    instance->processBlock (stereo, midi);
}

juce::AudioBuffer<float> HostedPlugin::render (const juce::AudioBuffer<float>& input, int blockSize, int tailSamples)
{
    blockSize = juce::jmax (1, blockSize);

    // Prepares again only for a block larger than the prepared maximum, as smaller blocks are
    // allowed. The known rate is kept; a plug-in never prepared gets 48000 Hz.
    if (! prepared || blockSize > maxBlockSize)
        prepare (prepared ? sampleRate : 48000.0, blockSize);

    const auto total = input.getNumSamples() + juce::jmax (0, tailSamples);
    juce::AudioBuffer<float> output (2, total);
    output.clear();

    // A mono input is copied to both sides, since the channel index is held at the last one there
    // is. An input with no channels leaves the output silent.
    for (int ch = 0; ch < 2 && input.getNumChannels() > 0; ++ch)
        output.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), 0, input.getNumSamples());

    juce::AudioBuffer<float> block (2, blockSize);

    // The output holds the input at first and is overwritten block by block. 1000 samples in
    // blocks of 512 run as 512 and then 488. The plug-in's latency is not taken out, so delayed
    // sound needs tail samples to appear in full.
    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        // The last block may be shorter; the final argument keeps the memory already allocated.
        block.setSize (2, n, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, output, ch, start, n);

        processBlock (block);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    return output;
}

int HostedPlugin::getLatencySamples()
{
    dispatchMessages (latencySettleMs);
    return instance->getLatencySamples();
}

void HostedPlugin::dispatchMessages (int milliseconds)
{
    // Without a message manager, or on another thread, this returns at once and does not wait out
    // the time.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating())
        if (messages->isThisTheMessageThread())
            messages->runDispatchLoopUntil (milliseconds);
}

//==============================================================================
juce::MemoryBlock HostedPlugin::getProcessorState()
{
    juce::MemoryBlock wrapped;
    instance->getStateInformation (wrapped);

    // Any step that fails, from the envelope to the base64 text, falls through to an empty block
    // at the end.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize()))
    {
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            juce::MemoryBlock state;

            if (state.fromBase64Encoding (component->getAllSubText()))
                return withoutJuceTrailer (state);
        }
    }

    return {};
}

void HostedPlugin::setProcessorState (const juce::MemoryBlock& state)
{
    // The envelope JUCE's VST3 host reads back: the component's bytes, which the client accepts
    // without its private trailer.
    juce::XmlElement envelope ("VST3PluginState");
    // This has to be MemoryBlock's own base64 form, the one getProcessorState decodes with
    // fromBase64Encoding.
    envelope.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (envelope, wrapped);
    instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

} // namespace klangmor::host
