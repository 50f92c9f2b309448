#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "files/EmbeddedFiles.h"
#include "toolkit/skin/SharedData.h"

// Requests from two threads at once, a processor-like synchronous request from a third and a
// reader copying pictures throughout: run under ThreadSanitizer, every member replacement and
// every value and callback hand-over must be ordered by the store's lock.
TEST (SharedDataStress, RequestsFromSeveralThreadsWhileReadersCopyThePictures)
{
    juce::SharedResourcePointer<SharedData> store;
    constexpr int requestsPerThread = 6;
    std::atomic<int> callbacks { 0 };
    std::atomic<bool> stopReading { false };

    auto requester = [&] (float base)
    {
        for (int i = 0; i < requestsPerThread; ++i)
        {
            store->setBrightnessContrast (base + 0.02f * (float) i, -base, [&callbacks] { ++callbacks; });
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }
    };

    std::thread reader ([&]
    {
        juce::int64 sum = 0;
        while (! stopReading.load())
        {
            const auto knob = store->copyOf (store->bigKnobStrip);
            const auto background = store->copyOf (store->background);
            if (knob.isValid() && background.isValid())
                sum += knob.getPixelAt (63, 63).getAlpha() + background.getPixelAt (100, 100).getRed();
            std::this_thread::yield();
        }
        EXPECT_GE (sum, 0);
    });

    std::thread first (requester, 0.1f);
    std::thread second (requester, -0.2f);
    std::thread constructing ([&]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        store->setBrightnessContrast (0.05f, 0.05f, {});
    });

    // The message thread keeps delivering callbacks meanwhile, as in a host.
    const auto deadline = juce::Time::getMillisecondCounter() + 240000u;
    auto requestsDone = [&] { return callbacks.load() == 2 * requestsPerThread && ! store->isRendering(); };
    first.join();
    second.join();
    constructing.join();
    while (! requestsDone() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    stopReading.store (true);
    reader.join();

    // Every threaded request was answered once, on the message thread, after its last pass.
    EXPECT_EQ (callbacks.load(), 2 * requestsPerThread);
    EXPECT_FALSE (store->isRendering());

    // The pictures show the last values stored, whichever thread stored them.
    const auto file = findEmbeddedFile ("skin_phase_lit.png");
    const auto expected = SharedData::applyBrightnessContrast (juce::ImageFileFormat::loadFrom (file.data, (size_t) file.size),
                                                               store->brightness, store->contrast);
    const auto shown = store->copyOf (store->phaseLit);
    ASSERT_EQ (shown.getBounds(), expected.getBounds());
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            ASSERT_EQ (shown.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
    store->setBrightnessContrast (0.0f, 0.0f, {});
}
