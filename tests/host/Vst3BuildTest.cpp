// The VST3 bundle as JUCE's hosting sees it: identity, buses and parameters.

#include "HostTestSupport.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;
using klangmor::host::HostedPlugin;

namespace
{
// Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns one. Callers therefore check the pointer again before using it.
std::unique_ptr<HostedPlugin> load()
{
    juce::String error;
    auto plugin = HostedPlugin::loadVST3 (juce::File (vst3Path), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
}

TEST (Vst3Build, ReportsItsIdentityBusesAndLayouts)
{
    // Declared before the plugin so that it is destroyed after it; the other tests keep the same
    // order.
    klangmor::host::HostSession session;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    const auto description = instance.getPluginDescription();

    EXPECT_EQ (description.name, "Klangmor");
    EXPECT_EQ (description.manufacturerName, "Halvorn");
    EXPECT_EQ (description.version, "1.3.2");
    EXPECT_EQ (description.category, "Fx|Distortion|EQ|Mastering");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    // true counts the input buses, false the output buses.
    EXPECT_EQ (instance.getBusCount (true), 1);
    EXPECT_EQ (instance.getBusCount (false), 1);

    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    // Mono may widen to stereo, but stereo may not be folded down to mono.
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::mono(), false },
    };

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // This only asks whether the layout would do; the instance's current layout is not
        // changed, so the cases do not influence each other.
        EXPECT_EQ (instance.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " to " << c.out.getDescription();
    }
}

TEST (Vst3Build, TwoInstancesFromTheFileListTheSameParameters)
{
    klangmor::host::HostSession session;
    auto a = load();
    // Loaded while the first instance is alive, so both exist side by side during the comparison.
    auto b = load();
    ASSERT_TRUE (a != nullptr && b != nullptr);

    const auto first = a->getProcessorParameters();
    const auto second = b->getProcessorParameters();
    // Must stop the test on a mismatch, because the loop indexes second by the size of first.
    ASSERT_EQ (first.size(), second.size());

    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ (first[i].hostId, second[i].hostId);
        EXPECT_EQ (first[i].id, second[i].id);
        EXPECT_EQ (first[i].defaultValue, second[i].defaultValue) << first[i].id;
        // Lookup by id must give the very object at that index in the instance's own list, which
        // shows that index counts in the full parameter list.
        EXPECT_EQ (a->findParameter (first[i].id), a->getInstance().getParameters()[first[i].index]);
    }

    // JUCE's client adds a bypass switch only when the processor has none of its own.
    EXPECT_LE (a->getParameters().size(), first.size() + 1);
}

TEST (Vst3Build, SetsParametersByIdValueAndTextAndRefusesUnknownOnes)
{
    klangmor::host::HostSession session;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // A wrong id has to come back as a failed result, for values and for texts alike.
    EXPECT_TRUE (plugin->setParameter ("NoSuchParameter", 0.5f).failed());
    EXPECT_TRUE (plugin->setParameterText ("NoSuchParameter", "1").failed());

    const auto parameters = plugin->getProcessorParameters();

    if (parameters.empty())
        GTEST_SKIP() << "the processor has no parameters yet";

    const auto& p = parameters.front();
    auto* parameter = plugin->findParameter (p.id);
    ASSERT_NE (parameter, nullptr);
    // Values are normalised to 0 to 1, so 1.5 must be reported as an error and not clamped.
    EXPECT_TRUE (plugin->setParameter (p.id, 1.5f).failed()) << "out of range must be refused";

    // The text is read at 1.0, then the parameter is moved to 0.0, and only then is the text
    // applied. Without the move, a setParameterText that did nothing would pass.
    ASSERT_TRUE (plugin->setParameter (p.id, 1.0f).wasOk());
    const auto textAtTop = parameter->getCurrentValueAsText();
    ASSERT_TRUE (plugin->setParameter (p.id, 0.0f).wasOk());
    ASSERT_TRUE (plugin->setParameterText (p.id, textAtTop).wasOk());
    EXPECT_EQ (parameter->getCurrentValueAsText(), textAtTop);
    // The same parameter can also be found by "#" and its index, or by its host id.
    EXPECT_EQ (plugin->findParameter ("#" + juce::String (p.index)), parameter);
    EXPECT_EQ (plugin->findParameter (p.hostId), parameter);
}
