/*
 * Adapts a JUCE AudioProcessor to the CLAP plug-in interface. The host calls C function pointers
 * that find the instance through plugin_data; init builds the parameter table, activate prepares
 * the processor and its work buffer, and process then renders audio in spans cut at parameter
 * events. Values from the host are set on the parameters directly, while changes the processor
 * announces itself are marked in atomic flags and sent as output events by the next process or
 * flush. Latency changes and flushes outside processing go through a main-thread callback
 * requested from the host.
 */
#include "plugin/clap/ClapPlugin.h"

#include "processor/TorvoParameters.h"
#include "processor/TorvoProcessor.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace klangmor::clap
{
namespace
{
    // Valid from construction until the host calls destroy, which deletes the object behind the
    // pointer.
    ClapPlugin& self (const clap_plugin* p) { return *static_cast<ClapPlugin*> (p->plugin_data); }

    void copyText (const juce::String& text, char* destination, size_t capacity)
    {
        if (capacity == 0)
            return;

        text.copyToUTF8 (destination, capacity);
        // Guarantees termination in the fixed-size fields of CLAP's structs, however long the text
        // was.
        destination[capacity - 1] = 0;
    }
}

clap_id parameterIdFor (const juce::String& processorParameterId)
{
    // Clearing the top bit keeps the id in 0 to 0x7fffffff, clear of CLAP's invalid id, which has
    // all bits set: a hash of -1 becomes 0x7fffffff. The id depends on the text alone, and hosts
    // store automation under it, so changing this formula or a parameter's id detaches saved
    // automation.
    return static_cast<clap_id> (processorParameterId.hashCode()) & 0x7fffffffu;
}

//==============================================================================
ClapPlugin::ClapPlugin (const clap_host* h, std::unique_ptr<juce::AudioProcessor> p)
    : host (h), processor (std::move (p)), gui (std::make_unique<ClapGui> (h, *processor))
{
    // The lambdas capture nothing, so they convert to the plain C function pointers of the table.
    plugin.desc = &getDescriptor();
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin* cp) { return self (cp).init(); };
    // This also ends the life of the table the host is calling through, so it must be the host's
    // last call.
    plugin.destroy = [] (const clap_plugin* cp) { delete &self (cp); };
    plugin.activate = [] (const clap_plugin* cp, double rate, uint32_t minFrames, uint32_t maxFramesCount)
    {
        return self (cp).activate (rate, minFrames, maxFramesCount);
    };
    plugin.deactivate = [] (const clap_plugin* cp) { self (cp).deactivate(); };
    plugin.start_processing = [] (const clap_plugin* cp) { return self (cp).startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin* cp) { self (cp).stopProcessing(); };
    plugin.reset = [] (const clap_plugin* cp) { self (cp).reset(); };
    plugin.process = [] (const clap_plugin* cp, const clap_process* pr)
    {
        return pr != nullptr ? self (cp).process (*pr) : CLAP_PROCESS_ERROR;
    };
    plugin.get_extension = [] (const clap_plugin* cp, const char* id) { return self (cp).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin* cp) { self (cp).onMainThread(); };
}

ClapPlugin::~ClapPlugin()
{
    // The editor works on the processor, so it closes first, while the processor and the event
    // loop still exist.
    gui.reset();
    eventLoop.reset();

    // Covers a host that destroys the plug-in without deactivating it.
    if (active.load())
        processor->releaseResources();

    // init registers the listener as one of its last steps; if it failed or did not run, removing
    // an unknown listener does nothing in JUCE.
    processor->removeListener (this);
}

bool ClapPlugin::init()
{
    auto hostExtension = [this] (const char* id) -> const void*
    {
        return host->get_extension != nullptr ? host->get_extension (host, id) : nullptr;
    };
    hostParams = static_cast<const clap_host_params*> (hostExtension (CLAP_EXT_PARAMS));
    hostLatency = static_cast<const clap_host_latency*> (hostExtension (CLAP_EXT_LATENCY));
    hostState = static_cast<const clap_host_state*> (hostExtension (CLAP_EXT_STATE));
    eventLoop = std::make_unique<ClapEventLoop> (*host);

    const auto& parameters = processor->getParameters();
    // Slots keep the processor's parameter order, so slot i is parameter index i.
    // audioProcessorParameterChanged depends on that when it uses the index it receives directly.
    slots.reserve ((size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        ParameterSlot slot;
        slot.parameter = parameter;

        // Parameters without a text id fall back to their index, which holds only as long as the
        // parameter order does.
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            slot.id = parameterIdFor (withId->getParameterID());
        else
            slot.id = (clap_id) parameter->getParameterIndex();

        const auto steps = parameter->getNumSteps();

        // A parameter with 2 to 4096 steps is shown to the host as whole numbers, so one with
        // three choices runs 0, 1, 2. Anything else is treated as continuous from 0 to 1.
        if (parameter->isDiscrete() && steps >= 2 && steps <= 4096)
            slot.numSteps = steps;

        slots.push_back (slot);
    }

    // A second list of slot indices, sorted by id, lets findSlot search by bisection without
    // disturbing the order of the slots.
    slotsById.resize (slots.size());

    for (uint32_t i = 0; i < slotsById.size(); ++i)
        slotsById[i] = i;

    // Sorting also puts equal ids next to each other, so one pass over neighbours finds a clash.
    std::sort (slotsById.begin(), slotsById.end(), [this] (uint32_t a, uint32_t b) { return slots[a].id < slots[b].id; });

    // Two processor ids hashing to one CLAP id would make automation ambiguous; refuse to load
    // rather than drive the wrong parameter.
    for (size_t i = 1; i < slotsById.size(); ++i)
        if (slots[slotsById[i - 1]].id == slots[slotsById[i]].id)
            return false;

    // A plain array, because atomics cannot be moved as a growing vector would require. It has one
    // flag per slot, under the same index.
    changedByProcessor.reset (new std::atomic<bool>[slots.size()]);

    for (size_t i = 0; i < slots.size(); ++i)
        changedByProcessor[i].store (false);

    // Comes after the slots and flags are complete, since the callback indexes both and may arrive
    // from another thread at once.
    processor->addListener (this);
    // The baseline that activate compares with, so that the host hears of a latency only when it
    // differs.
    reportedLatency = processor->getLatencySamples();
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t, uint32_t maxFramesCount)
{
    if (rate <= 0.0 || maxFramesCount == 0)
        return false;

    // Both values are used later: the rate turns the tail into samples, and the frame limit sets
    // the largest chunk in processSpan.
    sampleRate = rate;
    maxFrames = maxFramesCount;

    const auto stereo = juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    // One stereo bus each way, matching the ports described in audioPortInfo.
    layout.inputBuses.add (stereo);
    layout.outputBuses.add (stereo);
    processor->setBusesLayout (layout);
    processor->setRateAndBufferSizeDetails (rate, (int) maxFramesCount);
    processor->setNonRealtime (false);

    // Allocates the full block length here, so that processSpan can shorten and restore the buffer
    // on the audio thread without allocating.
    workBuffer.setSize (2, (int) maxFramesCount, false, true, false);
    midiScratch.ensureSize (16);
    processor->prepareToPlay (rate, (int) maxFramesCount);

    // Any restart asked for earlier is fulfilled by this activation, so the request is dropped.
    restartRequested.store (false);
    // Set after prepareToPlay, because process takes this flag as proof that the processor is
    // ready.
    active.store (true);

    // The only moment CLAP lets the latency change is inside activate.
    const auto newLatency = processor->getLatencySamples();

    if (newLatency != reportedLatency)
    {
        // Stored before the host is told, and even when it has no latency extension, so the same
        // change is not reported twice.
        reportedLatency = newLatency;

        if (hostLatency != nullptr)
            hostLatency->changed (host);
    }

    return true;
}

void ClapPlugin::deactivate()
{
    // The exchange makes a repeated call harmless: resources are released once per activation.
    if (! active.exchange (false))
        return;

    processor->releaseResources();
}

bool ClapPlugin::startProcessing()
{
    // While this is set, parameter changes wait for the next process call; while it is clear, they
    // ask the host for a callback instead.
    processing.store (true);
    return true;
}

void ClapPlugin::stopProcessing()
{
    processing.store (false);
}

void ClapPlugin::reset()
{
    processor->reset();
}

//==============================================================================
clap_process_status ClapPlugin::process (const clap_process& pr)
{
    if (! active.load (std::memory_order_relaxed))
        return CLAP_PROCESS_ERROR;

    const auto* in = pr.in_events;
    // A missing event list counts as an empty one, and the get calls below are then not reached.
    const auto numEvents = in != nullptr && in->size != nullptr ? in->size (in) : 0u;
    uint32_t nextEvent = 0;
    uint32_t position = 0;

    // Parameter events take effect at their sample position: the block is split there so that an
    // automation step lands where the host placed it.
    while (position < pr.frames_count)
    {
        // Applies what is due at or before this position, including late or out-of-order events.
        // With 512 frames and events at 0, 128 and 128, the first is applied and frames 0 to 127
        // rendered, then the other two are applied and 128 to 511 rendered.
        while (nextEvent < numEvents)
        {
            const auto* event = in->get (in, nextEvent);

            if (event != nullptr && event->time > position)
                break;

            if (event != nullptr)
                applyEvent (*event);

            // Null entries are stepped over too, otherwise the loop would stall on one.
            ++nextEvent;
        }

        auto spanEnd = pr.frames_count;

        // The span ends at the next event or at the end of the block. The lower bound of position
        // + 1 ensures that each pass advances by at least one frame.
        if (nextEvent < numEvents)
            if (const auto* event = in->get (in, nextEvent))
                spanEnd = std::min (spanEnd, std::max (event->time, position + 1));

        processSpan (pr, position, spanEnd - position);
        position = spanEnd;
    }

    // Events stamped past the block still count: CLAP hosts should not send them, but dropping a
    // value would leave the parameter out of step with the host's lane.
    for (; nextEvent < numEvents; ++nextEvent)
        if (const auto* event = in->get (in, nextEvent))
            applyEvent (*event);

    // Sent after the audio, so changes the processor made during this block go out with it.
    pushProcessorChanges (pr.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::processSpan (const clap_process& pr, uint32_t start, uint32_t numFrames) noexcept
{
    while (numFrames > 0)
    {
        // The processor was prepared for at most maxFrames, so a longer span is cut up: 600 frames
        // with a limit of 256 run as 256, 256 and 88.
        const auto chunk = std::min (numFrames, maxFrames);
        const auto numChannels = workBuffer.getNumChannels();

        // The last argument avoids reallocation: the storage from activate is kept and only the
        // length changes.
        workBuffer.setSize (numChannels, (int) chunk, false, false, true);

        // Input: a mono port feeds both channels, a missing one is silence.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* source = nullptr;

            // The channel index is capped at the port's last one, which is how a mono port comes
            // to feed both sides.
            if (pr.audio_inputs_count > 0 && pr.audio_inputs[0].data32 != nullptr && pr.audio_inputs[0].channel_count > 0)
                source = pr.audio_inputs[0].data32[std::min ((uint32_t) ch, pr.audio_inputs[0].channel_count - 1)];

            // The input is copied before any output of this chunk is written, so the host may pass
            // the same memory for both.
            if (source != nullptr)
                workBuffer.copyFrom (ch, 0, source + start, (int) chunk);
            else
                workBuffer.clear (ch, 0, (int) chunk);
        }

        // The processor's callback lock is only ever held by the processor itself while it
        // suspends processing; rather than wait for it here, the block goes out silent, exactly as
        // a suspended processor would produce.
        auto& callbackLock = processor->getCallbackLock();

        if (callbackLock.tryEnter())
        {
            if (processor->isSuspended())
                workBuffer.clear();
            else
                processor->processBlock (workBuffer, midiScratch);

            callbackLock.exit();
        }
        else
        {
            workBuffer.clear();
        }

        // Removes MIDI the processor may have produced, which would otherwise be its input in the
        // next chunk.
        midiScratch.clear();

        if (pr.audio_outputs_count > 0 && pr.audio_outputs[0].data32 != nullptr)
        {
            auto& out = pr.audio_outputs[0];

            // Capping the index at 1 gives any output channel past the second a copy of the right
            // one. Null channels are skipped.
            for (uint32_t ch = 0; ch < out.channel_count; ++ch)
                if (auto* destination = out.data32[ch])
                    std::memcpy (destination + start, workBuffer.getReadPointer ((int) std::min (ch, 1u)), chunk * sizeof (float));

            // Tells the host that no channel is promised to be constant, so it has to read all the
            // samples.
            out.constant_mask = 0;
        }

        start += chunk;
        numFrames -= chunk;
    }

    // Returns the buffer to its full length, again without allocating.
    workBuffer.setSize (workBuffer.getNumChannels(), (int) maxFrames, false, false, true);
}

void ClapPlugin::applyEvent (const clap_event_header& event) noexcept
{
    // The size is checked as well as the type, because the cast below reads a whole parameter
    // event and the header alone does not show that one is there.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID || event.type != CLAP_EVENT_PARAM_VALUE
        || event.size < sizeof (clap_event_param_value))
        return;

    const auto& change = reinterpret_cast<const clap_event_param_value&> (event);

    // setValue, unlike setValueNotifyingHost, does not reach the processor's listeners, so a value
    // from the host is not sent back to it as a change of our own. Unknown ids are ignored.
    if (const auto* slot = findSlot (change.param_id))
        slot->parameter->setValue (toNormalised (*slot, change.value));
}

void ClapPlugin::pushProcessorChanges (const clap_output_events* out) noexcept
{
    // The order of the tests matters: without a usable output list the exchange is not reached,
    // and the pending mark survives for a later call.
    if (out == nullptr || out->try_push == nullptr || ! anyChangedByProcessor.exchange (false))
        return;

    for (size_t i = 0; i < slots.size(); ++i)
    {
        // Cleared before the value is read. The listener sets the slot's flag first and the shared
        // one second, so a change arriving during this scan is either sent now or leaves the
        // shared flag set for the next call.
        if (! changedByProcessor[i].exchange (false))
            continue;

        clap_event_param_value event {};
        event.header.size = sizeof (event);
        event.header.time = 0;
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = CLAP_EVENT_PARAM_VALUE;
        event.param_id = slots[i].id;
        // CLAP uses -1 as a wildcard here, so the value applies to the parameter as a whole and
        // not to one note, port, channel or key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        // Reads the present value, so several changes since the last call are sent as one event
        // with the latest.
        event.value = toClapValue (slots[i], slots[i].parameter->getValue());

        if (! out->try_push (out, &event.header))
        {
            // The host's queue is full: keep the rest for the next call.
            changedByProcessor[i].store (true);
            // The shared flag was cleared on entry; without setting it again, the next call would
            // return before looking at this slot.
            anyChangedByProcessor.store (true);
        }
    }
}

const ClapPlugin::ParameterSlot* ClapPlugin::findSlot (clap_id id) const noexcept
{
    // Finds the first id not below the wanted one, which may be a different id: among 5, 9 and 20,
    // a search for 10 stops at 20. Hence the comparison that follows.
    auto it = std::lower_bound (slotsById.begin(), slotsById.end(), id,
                                [this] (uint32_t slot, clap_id wanted) { return slots[slot].id < wanted; });

    if (it == slotsById.end() || slots[*it].id != id)
        return nullptr;

    return &slots[*it];
}

float ClapPlugin::toNormalised (const ParameterSlot& slot, double clapValue) noexcept
{
    // Rounds to a whole step and clamps before scaling. With 5 steps, 3 becomes 0.75, 2.6 is taken
    // as 3, and 9 is held at 4, which gives 1.0.
    if (slot.numSteps > 1)
        return (float) (juce::jlimit (0.0, (double) (slot.numSteps - 1), std::round (clapValue)) / (slot.numSteps - 1));

    return (float) juce::jlimit (0.0, 1.0, clapValue);
}

double ClapPlugin::toClapValue (const ParameterSlot& slot, float normalised) noexcept
{
    // The inverse of toNormalised: with 5 steps, 0.75 becomes 3. Rounding removes the small float
    // error, so the host sees whole numbers.
    if (slot.numSteps > 1)
        return std::round ((double) normalised * (slot.numSteps - 1));

    return (double) normalised;
}

//==============================================================================
const void* ClapPlugin::getExtension (const char* id) const
{
    if (id == nullptr)
        return nullptr;

    // These tables are static because the host keeps the pointers it is given. Their entries check
    // pointer arguments, so the methods behind them can take references.
    static const clap_plugin_audio_ports audioPorts {
        [] (const clap_plugin* p, bool isInput) { return self (p).audioPortCount (isInput); },
        [] (const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info)
        {
            return info != nullptr && self (p).audioPortInfo (index, isInput, *info);
        }
    };
    static const clap_plugin_params params {
        [] (const clap_plugin* p) { return self (p).parameterCount(); },
        [] (const clap_plugin* p, uint32_t index, clap_param_info* info)
        {
            return info != nullptr && self (p).parameterInfo (index, *info);
        },
        [] (const clap_plugin* p, clap_id paramId, double* value)
        {
            return value != nullptr && self (p).parameterValue (paramId, *value);
        },
        [] (const clap_plugin* p, clap_id paramId, double value, char* buffer, uint32_t capacity)
        {
            return buffer != nullptr && self (p).valueToText (paramId, value, buffer, capacity);
        },
        [] (const clap_plugin* p, clap_id paramId, const char* text, double* value)
        {
            return text != nullptr && value != nullptr && self (p).textToValue (paramId, text, *value);
        },
        [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
        {
            self (p).flushParameters (in, out);
        }
    };
    static const clap_plugin_state state {
        [] (const clap_plugin* p, const clap_ostream* stream) { return stream != nullptr && self (p).saveState (*stream); },
        [] (const clap_plugin* p, const clap_istream* stream) { return stream != nullptr && self (p).loadState (*stream); }
    };
    static const clap_plugin_latency latencyExtension { [] (const clap_plugin* p) { return self (p).latency(); } };
    static const clap_plugin_tail tailExtension { [] (const clap_plugin* p) { return self (p).tail(); } };
    static const clap_plugin_timer_support timers {
        [] (const clap_plugin* p, clap_id timerId)
        {
            // The loop does not exist until init has created it, so an earlier call is dropped.
            if (auto& loop = self (p).eventLoop)
                loop->onTimer (timerId);
        }
    };
    static const clap_plugin_posix_fd_support descriptors {
        [] (const clap_plugin* p, int fd, clap_posix_fd_flags_t flags)
        {
            if (auto& loop = self (p).eventLoop)
                loop->onFd (fd, flags);
        }
    };

    // Ids are compared by content, since the host's string is a different pointer. An id that
    // matches nothing ends in null, which tells the host the extension is not offered.
    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)   return &audioPorts;
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)        return &params;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)         return &state;
    if (std::strcmp (id, CLAP_EXT_LATENCY) == 0)       return &latencyExtension;
    if (std::strcmp (id, CLAP_EXT_TAIL) == 0)          return &tailExtension;
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0) return &timers;
    if (std::strcmp (id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &descriptors;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)           return processor->hasEditor() ? &ClapGui::extension() : nullptr;
    return nullptr;
}

void ClapPlugin::onMainThread()
{
    // The exchange turns several latency changes before this callback into a single restart
    // request.
    if (restartRequested.exchange (false))
        host->request_restart (host);

    // While processing, the next process call delivers the changes. Otherwise the host is asked to
    // call flushParameters; without its params extension the flags stay set until a later process
    // or flush.
    if (anyChangedByProcessor.load() && ! processing.load() && hostParams != nullptr)
        hostParams->request_flush (host);
}

uint32_t ClapPlugin::audioPortCount (bool) const
{
    // The same count for input and output.
    return 1;
}

bool ClapPlugin::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info& info) const
{
    if (index != 0)
        return false;

    info = {};
    info.id = 0;
    copyText (isInput ? "Input" : "Output", info.name, sizeof (info.name));
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = 2;
    info.port_type = CLAP_PORT_STEREO;
    // Names port 0 as the in-place partner, so the host may use one buffer for both directions.
    // processSpan allows this by working in its own buffer.
    info.in_place_pair = 0;
    return true;
}

uint32_t ClapPlugin::parameterCount() const
{
    return (uint32_t) slots.size();
}

bool ClapPlugin::parameterInfo (uint32_t index, clap_param_info& info) const
{
    if (index >= slots.size())
        return false;

    const auto& slot = slots[index];
    auto& parameter = *slot.parameter;

    info = {};
    info.id = slot.id;
    // Without a cookie, lookups go by id through findSlot.
    info.cookie = nullptr;
    copyText (parameter.getName ((int) CLAP_NAME_SIZE - 1), info.name, sizeof (info.name));
    // Asks the host to send changes through process while the plug-in is active, where they can be
    // placed at their frame.
    info.flags = CLAP_PARAM_REQUIRES_PROCESS;

    if (parameter.isAutomatable())
        info.flags |= CLAP_PARAM_IS_AUTOMATABLE;

    if (slot.numSteps > 1)
        info.flags |= CLAP_PARAM_IS_STEPPED;

    if (processor->getBypassParameter() == &parameter)
        info.flags |= CLAP_PARAM_IS_BYPASS;

    info.min_value = 0.0;
    // Must agree with toNormalised and toClapValue: a parameter with three steps reports 0 to 2, a
    // continuous one 0 to 1.
    info.max_value = slot.numSteps > 1 ? (double) (slot.numSteps - 1) : 1.0;
    info.default_value = toClapValue (slot, parameter.getDefaultValue());
    return true;
}

bool ClapPlugin::parameterValue (clap_id id, double& value) const
{
    const auto* slot = findSlot (id);

    if (slot == nullptr)
        return false;

    // JUCE holds the value as 0 to 1, so it is converted to the range that parameterInfo
    // announced.
    value = toClapValue (*slot, slot->parameter->getValue());
    return true;
}

bool ClapPlugin::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const auto* slot = findSlot (id);

    // A capacity of zero has to be refused here, as the text length below is the capacity minus
    // one.
    if (slot == nullptr || capacity == 0)
        return false;

    // The processor's texts carry their units already, and the other builds show them as they are.
    copyText (slot->parameter->getText (toNormalised (*slot, value), (int) capacity - 1), buffer, capacity);
    return true;
}

bool ClapPlugin::textToValue (clap_id id, const char* text, double& value) const
{
    const auto* slot = findSlot (id);

    if (slot == nullptr)
        return false;

    // Text that names no value is refused, so the host keeps the value it had.
    float normalised = 0.0f;
    if (! torvo::tryValueForText (*slot->parameter, juce::String::fromUTF8 (text), normalised))
        return false;
    // Written only on success, and converted, because the parser returns a value from 0 to 1.
    value = toClapValue (*slot, normalised);
    return true;
}

void ClapPlugin::flushParameters (const clap_input_events* in, const clap_output_events* out)
{
    // The same path as in process, but without audio: events are applied in list order and their
    // times are not looked at.
    if (in != nullptr && in->size != nullptr)
        for (uint32_t i = 0, n = in->size (in); i < n; ++i)
            if (const auto* event = in->get (in, i))
                applyEvent (*event);

    pushProcessorChanges (out);
}

//==============================================================================
bool ClapPlugin::saveState (const clap_ostream& stream)
{
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto* data = static_cast<const char*> (block.getData());
    uint64_t remaining = block.getSize();

    // The stream may take fewer bytes than offered, so writing goes on from where it stopped. If
    // it takes 4096 at a time, 10000 bytes go out as 4096, 4096 and 1808.
    while (remaining > 0)
    {
        const auto written = stream.write (&stream, data, remaining);

        // Zero is treated as a failure too; otherwise a stream that accepts nothing would keep
        // this loop running for good.
        if (written <= 0)
            return false;

        data += written;
        remaining -= (uint64_t) written;
    }

    return true;
}

bool ClapPlugin::loadState (const clap_istream& stream)
{
    // The whole state is collected before the processor sees any of it, since the stream may
    // deliver it in pieces of any size.
    juce::MemoryOutputStream block;
    char chunk[4096];

    for (;;)
    {
        const auto got = stream.read (&stream, chunk, sizeof (chunk));

        if (got < 0)
            return false; // a broken stream leaves the current state untouched

        if (got == 0)
            break;

        block.write (chunk, (size_t) got);
    }

    // What could not be read changed nothing, and the host is told so.
    auto* own = dynamic_cast<TorvoProcessor*> (processor.get());
    // setStateInformation returns nothing, so for any other processor the comma expression counts
    // the restore as done.
    const bool restored = own != nullptr ? own->restoreStateBlock (block.getData(), (int) block.getDataSize())
                                         : (processor->setStateInformation (block.getData(), (int) block.getDataSize()), true);
    // Leaving here keeps the pending change flags and skips the rescan.
    if (! restored)
        return false;

    // The host re-reads every value after a load; echoing the restored values as events as well
    // could be taken for automation being written.
    for (size_t i = 0; i < slots.size(); ++i)
        changedByProcessor[i].store (false);

    anyChangedByProcessor.store (false);

    // Makes the host read values and their texts again, as the restored ones were not sent as
    // events.
    if (hostParams != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    return true;
}

uint32_t ClapPlugin::latency() const
{
    // A negative latency is raised to zero before the cast, which would otherwise turn it into a
    // huge number.
    return (uint32_t) std::max (0, processor->getLatencySamples());
}

uint32_t ClapPlugin::tail() const
{
    const auto seconds = processor->getTailLengthSeconds();

    // CLAP reads a tail of INT32_MAX or more as endless. The test comes before the cast, so an
    // infinite or very long tail does not overflow.
    if (! std::isfinite (seconds) || seconds * sampleRate >= (double) INT32_MAX)
        return (uint32_t) INT32_MAX;

    // Rounded up so that the last partial sample is included: half a second at 44100 Hz gives
    // 22050.
    return (uint32_t) std::max (0.0, std::ceil (seconds * sampleRate));
}

//==============================================================================
void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (index < 0 || (size_t) index >= slots.size())
        return;

    // Slot flag first, shared flag second: pushProcessorChanges clears them in the opposite order,
    // and the pair keeps a change from being lost between the two.
    changedByProcessor[(size_t) index].store (true);
    anyChangedByProcessor.store (true);

    // This can run on any thread, so it sets atomics and requests a callback, which CLAP allows
    // from any thread; onMainThread then asks for the flush.
    if (! processing.load())
        host->request_callback (host);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Compared with the latency last reported, so a notice that changes nothing does not cost the
    // host a restart.
    if (details.latencyChanged && processor->getLatencySamples() != reportedLatency)
    {
        // While active the host has to deactivate and activate again to pick the new latency up;
        // activate then reports it. While inactive nothing is due: the next activate reports it.
        if (active.load())
        {
            // Set before the callback is requested, so onMainThread finds it when the host calls.
            restartRequested.store (true);
            host->request_callback (host);
        }
    }
}

} // namespace klangmor::clap
