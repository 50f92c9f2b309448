#include <gtest/gtest.h>

#include "editor/eq/SpectroscopeComponent.h"

#include <atomic>
#include <thread>

// The audio thread keeps pushing while the message thread starts and stops the display, ticks it
// and attaches new displays, as opening and closing the EQ window does; the thread sanitizer
// checks the hand-over.
TEST (SpectrumFeedStress, PushesWhileDisplaysComeAndGo)
{
    SpectrumFeed feed;
    std::atomic<bool> running { true };
    std::atomic<int> pushes { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 256);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            block.setSample (0, i, (float) std::sin (0.05 * i));
            block.setSample (1, i, (float) std::cos (0.05 * i));
        }
        while (running.load())
        {
            feed.pushBuffer (block, block.getNumSamples());
            pushes.fetch_add (1);
        }
    });

    int transformed = 0;
    for (int window = 0; window < 20; ++window)
    {
        SpectroscopeComponent scope;
        scope.setBounds (0, 0, 200, 100);
        scope.attachToFeed (&feed);
        scope.startAnalysis();
        // Tick until a block has come through (the audio thread may be slow to start on a loaded
        // machine), and at least 25 times.
        const auto until = juce::Time::getMillisecondCounter() + 2000;
        bool sawBlock = false;
        for (int t = 0; t < 25 || (! sawBlock && juce::Time::getMillisecondCounter() < until); ++t)
        {
            if (feed.isBlockReady())
            {
                ++transformed;
                sawBlock = true;
            }
            scope.tick();
            (void) scope.buildPath();
            if (t >= 25)
                std::this_thread::yield();
        }
        scope.stopAnalysis();
    }

    running = false;
    audio.join();
    EXPECT_GT (pushes.load(), 0);
    EXPECT_GT (transformed, 0);
}
