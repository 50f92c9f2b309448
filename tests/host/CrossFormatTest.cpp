// The three builds are one processor behind three wrappers: for the same input and parameters
// they must sound the same, agree on the parameter list and read each other's state.

#include "ClapHost.h"
#include "PluginBuilds.h"
#include "PluginHost.h"
#include "Vst2Host.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace klangmor::testhost;

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr Format allFormats[] { Format::vst3, Format::vst2, Format::clap };

struct Rendered
{
    StereoSignal audio;
    int latency = 0;
};

// Loads the build, sets the parameters (index, normalised value), prepares and renders.
Rendered render (Format format, const std::vector<std::pair<int, float>>& settings)
{
    auto build = loadBuild (format);
    EXPECT_TRUE (build->isLoaded()) << formatName (format) << ": " << build->error();

    Rendered result;

    if (! build->isLoaded())
        return result;

    for (auto& [index, value] : settings)
        build->setParameter (index, value);

    build->prepare (sampleRate, blockSize);
    warmUp (*build, sampleRate);
    result.audio = makeTestSignal (3 * blockSize * 10 + 100, sampleRate);
    build->process (result.audio);
    result.latency = build->latencySamples();
    return result;
}
}

TEST (CrossFormat, SameInputAndParametersRenderTheSameInEveryBuild)
{
    std::vector<std::pair<int, float>> settings;

    {
        auto reference = loadBuild (Format::vst3);
        ASSERT_TRUE (reference->isLoaded()) << reference->error();

        for (auto index : pickParameters (*reference, 2))
            settings.emplace_back (index, otherValue (reference->getParameter (index)));
    }

    const auto vst3 = render (Format::vst3, settings);

    for (auto format : { Format::vst2, Format::clap })
    {
        SCOPED_TRACE (formatName (format));
        const auto other = render (format, settings);
        EXPECT_EQ (other.latency, vst3.latency);
        EXPECT_LE (maxDifference (other.audio.left, vst3.audio.left), 1.0e-5f);
        EXPECT_LE (maxDifference (other.audio.right, vst3.audio.right), 1.0e-5f);
    }
}

TEST (CrossFormat, StateSavedByOneBuildRestoresInEveryOther)
{
    for (auto from : allFormats)
    {
        auto source = loadBuild (from);
        ASSERT_TRUE (source->isLoaded()) << source->error();

        std::vector<std::pair<int, float>> changed;

        for (auto index : pickParameters (*source, 2))
        {
            source->setParameter (index, otherValue (source->getParameter (index)));
            changed.emplace_back (index, source->getParameter (index));
        }

        const auto state = source->saveState();

        for (auto to : allFormats)
        {
            SCOPED_TRACE (std::string (formatName (from)) + " to " + formatName (to));
            auto target = loadBuild (to);
            ASSERT_TRUE (target->isLoaded()) << target->error();
            target->loadState (state);

            EXPECT_EQ (target->saveState(), state);

            for (auto& [index, value] : changed)
                EXPECT_FLOAT_EQ (target->getParameter (index), value) << target->parameterName (index);
        }
    }
}

TEST (CrossFormat, EveryBuildListsTheProcessorsParametersInOrder)
{
    // The reference is what the processor itself reports, reached only through a built file:
    // the CLAP layer hands over each parameter's own id (hashed the way the VST3 client hashes
    // it) and name.
    klangmor::host::HostSession session;
    juce::String error;
    auto vst3 = klangmor::host::HostedPlugin::loadVST3 (juce::File (vst3Path), sampleRate, blockSize, error);
    ASSERT_NE (vst3, nullptr) << error;
    ClapPluginHost clap (clapPath);
    ASSERT_TRUE (clap.isLoaded()) << clap.error();
    Vst2Plugin vst2 (vst2Path);
    ASSERT_TRUE (vst2.isLoaded()) << vst2.error();

    const auto reference = clap.parameters();
    const auto seen = vst3->getProcessorParameters();

    ASSERT_EQ (seen.size(), reference.size());
    EXPECT_EQ (vst2.numParameters(), (int) reference.size());

    for (size_t i = 0; i < reference.size(); ++i)
    {
        SCOPED_TRACE (reference[i].name);
        EXPECT_EQ (seen[i].hostId, juce::String (reference[i].id));
        EXPECT_EQ (seen[i].name.toStdString(), reference[i].name);
        // The processor's id is its display name without spaces; the VST3 side recovers it.
        EXPECT_EQ (seen[i].id, seen[i].name.removeCharacters (" "));
    }
}

TEST (CrossFormat, ParameterTextsAgreeBetweenVst3AndClap)
{
    // Both builds print and parse through the processor's own text functions; the CLAP layer's
    // scale conversion must not shift what a host shows or what a typed text sets.
    klangmor::host::HostSession session;
    juce::String error;
    auto vst3 = klangmor::host::HostedPlugin::loadVST3 (juce::File (vst3Path), sampleRate, blockSize, error);
    ASSERT_NE (vst3, nullptr) << error;
    ClapPluginHost clap (clapPath);
    ASSERT_TRUE (clap.isLoaded()) << clap.error();

    const auto clapParameters = clap.parameters();
    const auto vst3Parameters = vst3->getProcessorParameters();
    ASSERT_EQ (clapParameters.size(), vst3Parameters.size());

    for (size_t i = 0; i < clapParameters.size(); ++i)
    {
        const auto& c = clapParameters[i];
        auto* v = vst3->getInstance().getParameters()[vst3Parameters[i].index];
        SCOPED_TRACE (c.name);

        for (auto normalised : { 0.0f, 0.3f, 1.0f })
        {
            const auto clapValue = c.minValue + normalised * (c.maxValue - c.minValue);
            const auto steps = (c.flags & CLAP_PARAM_IS_STEPPED) != 0 ? std::round (clapValue) : clapValue;
            const auto snapped = (float) ((steps - c.minValue) / (c.maxValue - c.minValue));
            const auto text = clap.valueToText (c.id, steps);
            EXPECT_EQ (text, v->getText (snapped, 255).toStdString());

            double parsed = -1;
            ASSERT_TRUE (clap.textToValue (c.id, text, parsed));
            EXPECT_NEAR ((parsed - c.minValue) / (c.maxValue - c.minValue), v->getValueForText (text), 1.0e-6) << text;
        }
    }
}

TEST (CrossFormat, EveryBuildReportsTheSameLatencyForEachDriveType)
{
    // The latency follows the drive type; each wrapper passes it on its own way (VST3 restart,
    // VST2 initial delay, CLAP latency extension), and all must end at the processor's number.
    std::vector<std::pair<std::string, float>> driveTypes;
    int driveTypeIndex = -1;

    {
        klangmor::host::HostSession session;
        juce::String error;
        auto vst3 = klangmor::host::HostedPlugin::loadVST3 (juce::File (vst3Path), sampleRate, blockSize, error);
        ASSERT_NE (vst3, nullptr) << error;

        const auto parameters = vst3->getProcessorParameters();

        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].id == "DriveType")
                driveTypeIndex = (int) i;

        if (driveTypeIndex < 0)
            GTEST_SKIP() << "the processor has no DriveType parameter";

        auto* parameter = vst3->findParameter ("DriveType");

        for (auto* text : { "Carbon Mic", "Quantization", "Robotization", "VoIP" })
            driveTypes.emplace_back (text, parameter->getValueForText (text));
    }

    for (auto& [text, normalised] : driveTypes)
    {
        SCOPED_TRACE (text);
        std::vector<int> latencies;

        for (auto format : allFormats)
            latencies.push_back (render (format, { { driveTypeIndex, normalised } }).latency);

        EXPECT_EQ (latencies[1], latencies[0]) << "VST2";
        EXPECT_EQ (latencies[2], latencies[0]) << "CLAP";
    }
}
