#include <gtest/gtest.h>

#include "processor/KlangmorAudioProcessor.h"
#include "processor/ModuleRouting.h"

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
