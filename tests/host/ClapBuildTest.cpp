// The CLAP module through this folder's own CLAP host: descriptor, extensions and the events a
// host sends while processing.

#include "ClapHost.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace klangmor::testhost;

TEST (ClapBuild, DescribesItselfAndOffersOneStereoPortEachWay)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();

    const auto* desc = plugin.descriptor();
    ASSERT_NE (desc, nullptr);
    EXPECT_STREQ (desc->id, "com.Halvorn.Klangmor");
    EXPECT_STREQ (desc->name, "Klangmor");
    EXPECT_STREQ (desc->vendor, "Halvorn");
    EXPECT_STREQ (desc->version, "1.3.2");
    // A CLAP feature list ends with a null pointer, so entry 0 of an empty list would be null and
    // must be checked before it is compared as text.
    ASSERT_NE (desc->features, nullptr);
    ASSERT_NE (desc->features[0], nullptr);
    EXPECT_STREQ (desc->features[0], "audio-effect");

    auto* ports = plugin.extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);

    // Runs once for the input side and once for the output side. With one port reported, index 0
    // has to answer and index 1, the first past the end, has to be refused.
    for (bool isInput : { true, false })
    {
        ASSERT_EQ (ports->count (plugin.raw(), isInput), 1u);
        clap_audio_port_info info {};
        ASSERT_TRUE (ports->get (plugin.raw(), 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        EXPECT_FALSE (ports->get (plugin.raw(), 1, isInput, &info));
    }

    auto* tail = plugin.extension<clap_plugin_tail> (CLAP_EXT_TAIL);
    ASSERT_NE (tail, nullptr);
    // CLAP reads a tail of INT32_MAX or more as infinite, hence a lower bound and not an exact
    // value.
    EXPECT_GE (tail->get (plugin.raw()), (uint32_t) INT32_MAX) << "the tail is infinite";
    EXPECT_NE (plugin.extension<clap_plugin_latency> (CLAP_EXT_LATENCY), nullptr);
    // Asked for as void because only the presence of the pointer matters here; no function of the
    // extension is called.
    EXPECT_NE (plugin.extension<void> (CLAP_EXT_GUI), nullptr) << "the editor is offered";
    EXPECT_EQ (plugin.extension<void> ("no.such.extension"), nullptr);
}

TEST (ClapBuild, RefusesUnknownIdsAndProcessingBeforeActivation)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();

    double value = 0;
    EXPECT_FALSE (plugin.parameterValue (CLAP_INVALID_ID, value));
    EXPECT_FALSE (plugin.textToValue (CLAP_INVALID_ID, "1", value));
    // The host wrapper turns a refusal by the plug-in into an empty string.
    EXPECT_EQ (plugin.valueToText (CLAP_INVALID_ID, 0.5), "");

    auto* params = plugin.extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    clap_param_info info {};
    // Valid indices run from 0 to count - 1, so count itself is the first one that has to be
    // refused.
    EXPECT_FALSE (params->get_info (plugin.raw(), params->count (plugin.raw()), &info));

    clap_process empty {};
    // Calls the plug-in directly. ClapPluginHost::process returns the same error by itself while
    // processing is off, so going through it would not show how the plug-in answers.
    EXPECT_EQ (plugin.raw()->process (plugin.raw(), &empty), CLAP_PROCESS_ERROR);
}

TEST (ClapBuild, ParameterInfoTextsAndAutomationEvents)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();
    const auto parameters = plugin.parameters();

    if (parameters.empty())
        GTEST_SKIP() << "the processor has no parameters yet";

    for (auto& p : parameters)
    {
        SCOPED_TRACE (p.name);
        EXPECT_FALSE (p.name.empty());
        EXPECT_LT (p.minValue, p.maxValue);
        EXPECT_GE (p.defaultValue, p.minValue);
        EXPECT_LE (p.defaultValue, p.maxValue);

        double value = -1;
        ASSERT_TRUE (plugin.parameterValue (p.id, value));
        EXPECT_DOUBLE_EQ (value, p.defaultValue) << "a fresh instance stands at its defaults";

        // The shown text may be rounded, so back need not equal v and the two are compared as
        // text. For instance, 0.333 shown as 0.33 may read back as 0.33, as long as that shows as
        // 0.33 again.
        for (auto v : { p.minValue, p.defaultValue, p.maxValue })
        {
            const auto text = plugin.valueToText (p.id, v);
            EXPECT_FALSE (text.empty());
            double back = -1;
            ASSERT_TRUE (plugin.textToValue (p.id, text, back));
            EXPECT_GE (back, p.minValue) << text;
            EXPECT_LE (back, p.maxValue) << text;
            EXPECT_EQ (plugin.valueToText (p.id, back), text) << "a shown text reads back to a value that shows it";
        }

        // Text that names no value is refused, so the host keeps the value.
        double untouched = -1;
        for (const char* unreadable : { "not a number", "" })
            EXPECT_FALSE (plugin.textToValue (p.id, unreadable, untouched)) << '"' << unreadable << '"';
    }

    // An automation event in the middle of a block takes effect, and the host hears nothing back
    // for a value it set itself.
    const auto& target = parameters.front();
    // Picks an end of the range that differs from the default: with a range of 0 to 1, a default
    // of 0.5 gives 1 and a default of 1 gives 0. An event that set the value already in place
    // would prove nothing.
    const auto newValue = target.defaultValue == target.maxValue ? target.minValue : target.maxValue;
    ASSERT_TRUE (plugin.activate (48000.0, 256));
    auto audio = makeTestSignal (1000, 48000.0);
    // The 1000 frames go out as blocks of 256, 256, 256 and 232, and the event falls on frame 100
    // of the first one.
    EXPECT_EQ (plugin.process (audio.left, audio.right, { { 100, target.id, newValue } }), CLAP_PROCESS_CONTINUE);

    double value = -1;
    ASSERT_TRUE (plugin.parameterValue (target.id, value));
    EXPECT_DOUBLE_EQ (value, newValue);
    EXPECT_TRUE (plugin.outputChanges().empty());
}

TEST (ClapBuild, BrokenOrCorruptStateLeavesTheCurrentStateInPlace)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();
    std::vector<uint8_t> before;
    ASSERT_TRUE (plugin.saveState (before));

    auto* state = plugin.extension<clap_plugin_state> (CLAP_EXT_STATE);
    ASSERT_NE (state, nullptr);
    // A stream whose first read reports an error. The plug-in must pass that on as a failed load
    // and not take it for an empty state.
    clap_istream failing { nullptr, [] (const clap_istream*, void*, uint64_t) -> int64_t { return -1; } };
    EXPECT_FALSE (state->load (plugin.raw(), &failing));

    for (const auto& corrupt : corruptStateBlocks())
    {
        // Put back before each corrupt block, so a block that did change something cannot affect
        // the verdict on the next one.
        ASSERT_TRUE (plugin.loadState (before));
        EXPECT_FALSE (plugin.loadState (corrupt)) << "a block of " << corrupt.size() << " bytes was reported as loaded";
        std::vector<uint8_t> after;
        ASSERT_TRUE (plugin.saveState (after));
        EXPECT_EQ (after, before) << "a block of " << corrupt.size() << " bytes changed the state";
    }

    // Half of a real state is as unreadable as garbage.
    EXPECT_FALSE (plugin.loadState (std::vector<uint8_t> (before.begin(), before.begin() + (long) before.size() / 2)));
}

TEST (ClapBuild, DrivesJuceMessagesFromTheHostLoopAndReleasesIt)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();
#if defined(__linux__)
    // Nothing else runs JUCE's message queue inside a CLAP host on Linux: the host's timer does,
    // and its loop watches JUCE's descriptors (the message queue at least) where it can.
    ASSERT_EQ (plugin.timers.size(), 1u);
    EXPECT_FALSE (plugin.fds.empty());
#endif

    ASSERT_TRUE (plugin.activate (48000.0, 128));

    // Audio and main-loop work take turns, so messages posted while processing get a chance to run
    // before the plug-in is destroyed.
    for (int tick = 0; tick < 20; ++tick)
    {
        auto audio = makeTestSignal (128, 48000.0);
        plugin.process (audio.left, audio.right);
        plugin.runTimers();
        plugin.runFdCallbacks();
    }

    // A timer or descriptor left registered after destroy would call into freed memory next time.
    plugin.unload();
    // These lists and the counter belong to the test host and outlive the plug-in, so they can
    // still be read after unload.
    EXPECT_TRUE (plugin.timers.empty());
    EXPECT_TRUE (plugin.fds.empty());
    EXPECT_EQ (plugin.badFdCalls, 0) << "a descriptor registered twice or dropped without being registered";
}

TEST (ClapBuild, ALatencyChangeWhileActiveAsksForARestartAndIsReportedOnActivation)
{
    ClapPluginHost plugin (clapPath);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.error();

    // Points into the parameters vector below, which therefore has to stay a named local for as
    // long as this pointer is used.
    const ClapPluginHost::Parameter* driveType = nullptr;
    const auto parameters = plugin.parameters();

    for (auto& p : parameters)
        if (p.name == "Drive Type")
            driveType = &p;

    if (driveType == nullptr)
        GTEST_SKIP() << "the processor has no Drive Type parameter";

    auto* latency = plugin.extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    double quantization = 0;
    // The plug-in translates the name itself, so the test does not depend on which number the
    // entry has.
    ASSERT_TRUE (plugin.textToValue (driveType->id, "Quantization", quantization));

    ASSERT_TRUE (plugin.activate (48000.0, 256));
    const auto before = latency->get (plugin.raw());
    auto audio = makeTestSignal (2048, 48000.0);
    plugin.process (audio.left, audio.right, { { 0, driveType->id, quantization } });
    // Read straight after the audio, before the host has restarted anything. If the value did not
    // move there is nothing to report, and the rest is skipped.
    const auto after = latency->get (plugin.raw());

    if (after == before)
        GTEST_SKIP() << "this drive type adds no latency yet";

    // The host learns of it on its main thread, restarts the plug-in and hears the new value
    // during activation, the one moment CLAP allows it to change.
    plugin.runMainThreadCallback();
    // The callback above is passed on only if the plug-in asked for one, so this depends on that
    // request too. The change was followed by the rest of eight blocks, yet a single restart is
    // expected.
    EXPECT_EQ (plugin.restartRequests, 1);
    plugin.deactivate();
    ASSERT_TRUE (plugin.activate (48000.0, 256));
    // The count covers the host's whole life, so it also says that the first activation, with no
    // change to tell, reported nothing.
    EXPECT_EQ (plugin.latencyChanges, 1);
    EXPECT_EQ (latency->get (plugin.raw()), after);
}
