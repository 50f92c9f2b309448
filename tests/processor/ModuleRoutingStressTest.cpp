#include <gtest/gtest.h>

#include "processor/KlangmorAudioProcessor.h"
#include "processor/ModuleRouting.h"
#include "processor/ProcessorTestUtils.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

TEST (ModuleRouting, PacksWholeOrdersAndRefusesBrokenOnes)
{
    const RoutingOrder orders[] = { {}, { { 5, 4, 3, 2, 1, 0 }, 5 }, { { 2, 0, 4, 1, 5, 3 }, 4 } };
    for (const auto& order : orders)
    {
        EXPECT_TRUE (order.isValid());
        EXPECT_EQ (RoutingOrder::unpack (order.pack()), order);
        EXPECT_LT (order.pack(), 1u << 21);
    }

    const RoutingOrder broken[] = {
        { { 0, 1, 2, 3, 4, 9 }, 0 },   // an id outside 0..5
        { { 0, 1, 1, 3, 4, 5 }, 0 },   // a module twice, another missing
        { { 0, 1, 2, 3, 4, 5 }, 6 },   // the input before no module
        { { -1, 1, 2, 3, 4, 5 }, 1 },
    };
    ModuleRouting routing;
    ASSERT_TRUE (routing.store (orders[1]));
    for (const auto& order : broken)
    {
        EXPECT_FALSE (order.isValid());
        EXPECT_EQ (order.validOrDefault(), RoutingOrder {});
        EXPECT_FALSE (routing.store (order));
        EXPECT_EQ (routing.load(), orders[1]);
    }
    EXPECT_EQ (orders[2].slotOf (4), 2);
    EXPECT_EQ (orders[2].slotOf (7), -1);
}

// A hard clip after a low-pass is not a low-pass after a hard clip: swapping the two modules must
// change what comes out, and put back the first order's sound when swapped back.
using namespace testutil;

TEST (ModuleRouting, TheOrderDecidesTheSound)
{
    auto p = makePrepared (48000.0, 256);
    isolateChain (*p);
    setParamText (*p, ParamIndex::DriveType, "Soft Drive");
    setParam (*p, ParamIndex::DriveEnable, 1.0f);
    setParam (*p, ParamIndex::DriveParameter1, 1.0f);
    setParamText (*p, ParamIndex::FilterType, "LowPass 4-pole");
    setParam (*p, ParamIndex::FilterEnable, 1.0f);
    setParam (*p, ParamIndex::FilterCutoff, 0.4f);
    const auto input = sine (2, 48000, 220.0, 48000.0, 0.9f);

    const auto renderWith = [&] (const RoutingOrder& order) {
        EXPECT_TRUE (p->routing.store (order));
        p->reset();
        return render (*p, input, 256);
    };
    const RoutingOrder driveFirst { { 0, 1, 2, 4, 3, 5 }, 0 };
    const RoutingOrder filterFirst { { 0, 1, 4, 2, 3, 5 }, 0 };
    const auto a = renderWith (driveFirst);
    const auto b = renderWith (filterFirst);
    const auto again = renderWith (driveFirst);

    double difference = 0.0, repeat = 0.0;
    for (int i = 24000; i < 48000; ++i)
    {
        difference = std::max (difference, (double) std::abs (a.getSample (0, i) - b.getSample (0, i)));
        repeat = std::max (repeat, (double) std::abs (a.getSample (0, i) - again.getSample (0, i)));
    }
    EXPECT_GT (difference, 0.01);
    EXPECT_LT (repeat, 1e-6);
}

// The message thread reorders while the audio thread processes: every block sees one whole
// order, never a mix of two, so each module runs exactly once per block.
TEST (ModuleRoutingStress, ReordersWhileProcessingNeverTearTheOrder)
{
    KlangmorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::atomic<int> torn { 0 }, blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            if (! processor.routing.load().isValid())
                ++torn;
            ++blocks;
        }
    });

    std::mt19937 random (7);
    RoutingOrder order;
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    while (juce::Time::getMillisecondCounter() < until || blocks.load() < 20)
    {
        std::shuffle (order.order.begin(), order.order.end(), random);
        order.input = order.order[random() % 6];
        ASSERT_TRUE (processor.routing.store (order));
    }
    running = false;
    audio.join();
    processor.releaseResources();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (blocks.load(), 0);
}
