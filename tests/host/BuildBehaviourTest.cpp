// What every build must do for a host: process audio, take a parameter change, hand its state to
// a second instance, and go away without leaving a thread behind.

#include "PluginBuilds.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The test bodies fetch the format with GetParam, and the instantiation at the end of the file
// supplies the formats, so a new one is added there.
class EveryBuild : public ::testing::TestWithParam<Format> {};

std::string nameOf (const ::testing::TestParamInfo<Format>& info) { return formatName (info.param); }
}

TEST_P (EveryBuild, ProcessesTakesAParameterAndHandsItsStateToAnotherInstance)
{
    auto first = loadBuild (GetParam());
    ASSERT_TRUE (first->isLoaded()) << first->error();

    // The list may come back empty, so each use of picked[0] is guarded and changedTo then goes
    // unused.
    const auto picked = pickParameters (*first, 1);
    float changedTo = 0.0f;

    if (! picked.empty())
    {
        const auto before = first->getParameter (picked[0]);
        first->setParameter (picked[0], otherValue (before));
        // Read back and not assumed, since a build may round or step what it was given. The second
        // instance is compared with what the first one really held.
        changedTo = first->getParameter (picked[0]);
        EXPECT_NE (changedTo, before) << "parameter " << first->parameterName (picked[0]) << " did not change";
    }

    first->prepare (sampleRate, blockSize);
    auto audio = makeTestSignal (48000, sampleRate);
    // A length that is not a whole number of blocks, so the last short block is exercised.
    audio.left.resize (48000 - 77);
    // 47923 frames make 187 blocks of 256 and a last one of 51.
    audio.right.resize (48000 - 77);
    first->process (audio);
    EXPECT_TRUE (allFinite (audio.left) && allFinite (audio.right));
    EXPECT_EQ (audio.left.size(), 48000u - 77u);

    const auto state = first->saveState();

    auto second = loadBuild (GetParam());
    ASSERT_TRUE (second->isLoaded()) << second->error();
    second->loadState (state);

    if (! picked.empty())
        EXPECT_FLOAT_EQ (second->getParameter (picked[0]), changedTo);

    // Equal parameters could still hide a lost part of the state, so the saved bytes are compared
    // as well.
    EXPECT_EQ (second->saveState(), state) << "the restored instance saves different bytes";
}

TEST_P (EveryBuild, LoadingAndUnloadingFiftyTimesLeavesNoThread)
{
    // Taken before the first load, so a thread left by round 0 already counts as one too many.
    const auto threadsBefore = countThreads();

    for (int round = 0; round < 50; ++round)
    {
        auto build = loadBuild (GetParam());
        ASSERT_TRUE (build->isLoaded()) << "round " << round << ": " << build->error();

        for (auto index : pickParameters (*build, 1))
            build->setParameter (index, otherValue (build->getParameter (index)));

        build->prepare (sampleRate, blockSize);
        auto audio = makeTestSignal (2048, sampleRate);
        build->process (audio);
        // Destroyed here and not at the end of the scope, because the threads are counted while
        // the round is still running.
        build.reset();

        ASSERT_EQ (waitForThreadCount (threadsBefore), threadsBefore) << "after round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, EveryBuild, ::testing::Values (Format::vst3, Format::vst2, Format::clap), nameOf);
