#include "dsp/ConvolverEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

// Built and run under ThreadSanitizer in CI: loads, unloads, clears and pitch changes from other
// threads while the audio thread keeps convolving. Any data race, deadlock or use of a freed
// convolver shows up as a sanitizer report or a crash; the checks here only confirm the engine
// is still whole afterwards.
namespace
{
juce::MemoryBlock makeWav (int channels, int length, double rate, int bits, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    juce::AudioBuffer<float> ir (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            ir.setSample (c, i, 0.5f * dist (rng) * std::exp (-4.0f * (float) i / (float) length));

    juce::MemoryBlock block;
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (block, false), rate, (unsigned) channels, bits, {}, 0));
        writer->writeFromAudioSampleBuffer (ir, 0, length);
    }
    return block;
}

bool loadWav (torvo::ConvolverEngine& engine, const juce::MemoryBlock& wav, float pitch)
{
    return engine.loadImpulseResponse (wav.getData(), wav.getSize(), 48000.0, 256, -1.0f, 0.5f, pitch, 0.0f, 1.0f,
                                       0.0f, 0.5f, 1.0f, 0.5f);
}
} // namespace

TEST (ConvolverEngineStress, ConcurrentLoadsUnloadsAndPitchChangesWhileConvolving)
{
    // Long enough for all three convolver stages, so the background tail threads take part too.
    const juce::MemoryBlock wavs[] = { makeWav (2, 24000, 48000.0, 24, 1), makeWav (1, 20000, 44100.0, 16, 2),
                                       makeWav (2, 18000, 48000.0, 32, 3) };

    auto engine = std::make_unique<torvo::ConvolverEngine>();
    ASSERT_TRUE (loadWav (*engine, wavs[0], 0.5f));

    std::atomic<bool> stop { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> rebuildBlocks { 0 };
    std::atomic<int> loads { 0 };

    std::thread audio ([&]
    {
        std::mt19937 rng (4);
        juce::AudioBuffer<float> buffer (2, 256);
        const float pitches[] = { 0.3f, 0.5f, 0.6f, 0.9f };
        for (int i = 0; ! stop.load(); ++i)
        {
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 256; ++s)
                    buffer.setSample (c, s, std::sin (0.01f * (float) (i * 256 + s)));

            if (i % 7 == 0)
                engine->setParameters (0.5f, pitches[rng() % 4], 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);
            if (i % 97 == 0)
                engine->clearConvolvers();

            engine->processBlock (buffer, (i % 11 == 0) ? 37 : 256);
            if (! std::isfinite (buffer.getMagnitude (0, 256)))
                nonFinite.store (true);
            blocks.fetch_add (1);
            if (engine->state.load() == 2)
                rebuildBlocks.fetch_add (1);
        }
    });

    std::thread loader ([&]
    {
        std::mt19937 rng (5);
        for (int i = 0; ! stop.load(); ++i)
        {
            if (rng() % 4 == 0)
                engine->unloadImpulseResponse();
            else if (loadWav (*engine, wavs[i % 3], (float) (rng() % 5) * 0.25f))
                loads.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (rng() % 15));
        }
    });

    // This thread plays the message thread: a host reset now and then.
    const auto end = juce::Time::getMillisecondCounter() + 4000;
    std::mt19937 rng (6);
    while (juce::Time::getMillisecondCounter() < end)
    {
        engine->clearConvolvers();
        std::this_thread::sleep_for (std::chrono::milliseconds (5 + rng() % 20));
    }

    stop.store (true);
    loader.join();
    audio.join();

    EXPECT_FALSE (nonFinite.load());
    // The run only means something if all three kinds of traffic really overlapped.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (loads.load(), 2);
    EXPECT_GT (rebuildBlocks.load(), 0);
    EXPECT_FALSE (engine->busy.load());
    EXPECT_FALSE (engine->clearing.load());

    // Still whole: a final load convolves an impulse into the response.
    ASSERT_TRUE (loadWav (*engine, wavs[2], 0.5f));
    juce::AudioBuffer<float> impulse (2, 256);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    engine->processBlock (impulse, 256);
    EXPECT_GT (impulse.getMagnitude (0, 0, 256), 0.0f);

    // Destroying the engine while a rebuild is being started must end cleanly, not kill a build.
    engine->setParameters (0.5f, 0.1f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.5f);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 200 && engine->state.load() != 2; ++i)
    {
        buffer.clear();
        engine->processBlock (buffer, 256);
    }
    engine.reset();
}
