/*
 * Checks that processBlock allocates no memory and starts no thread while parameters and models
 * change around it. A replacement pthread_create counts thread starts while armed is set, and each
 * test opens an ArmedScope around the processBlock call alone, so parameter writes and buffer
 * filling stay outside the measurement. The counters have to be reset before the scope opens and
 * read after it closes.
 */
#include "ProcessorTestUtils.h"

#include "AllocationCounter.h"

#include <atomic>
#include <thread>

// Thread creation maps memory and takes locks inside the C library, so it is counted too, by
// standing in for pthread_create (not in sanitizer builds, whose runtimes provide their own).
#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define KLANGMOR_SANITIZED_BUILD 1
 #endif
#endif
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && ! defined (KLANGMOR_SANITIZED_BUILD)
#include <dlfcn.h>
#include <pthread.h>

namespace
{
std::atomic<int> threadsStarted { 0 };
}

extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*), void* argument)
{
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    // RTLD_NEXT skips this definition and finds the next pthread_create in library search order;
    // calling the name directly would recurse without end. The static limits the lookup to the
    // first call.
    static const auto next = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));
    if (armed)
        threadsStarted.fetch_add (1);
    return next (thread, attributes, start, argument);
}
#define KLANGMOR_COUNTS_THREADS 1
#endif

using namespace testutil;

TEST (RealtimeSafety, ProcessBlockNeverAllocatesWithEveryParameterAutomated)
{
    for (int block : { 32, 256, 1024 })
    {
        auto p = makePrepared (48000.0, block);
        // Seeding with the block size repeats the same values on every run, so a reported block
        // and round can be reproduced.
        juce::Random random (block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int round = 0; round < 200; ++round)
        {
            // Model and sample choices start loaders and file reads by design; every other
            // parameter moves every block, the way host automation does.
            for (int i = 0; i < ParamIndex::count; ++i)
            {
                if (i == ParamIndex::SpeakerType || i == ParamIndex::MicType || i == ParamIndex::NoiseType
                    || i == ParamIndex::Snapshot)
                    continue;
                p->getParameterAt (i)->setValue (random.nextFloat());
            }
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < block; ++s)
                    buffer.setSample (c, s, random.nextFloat() * 2.0f - 1.0f);

            allocations = 0;
            {
                ArmedScope scope;
                p->processBlock (buffer, midi);
            }
            ASSERT_EQ (allocations.load(), 0) << "block " << block << " round " << round;
        }
    }
}

#if KLANGMOR_COUNTS_THREADS
TEST (RealtimeSafety, ModelAndNoiseChangesStartNoThreadOnTheAudioThread)
{
    auto p = makePrepared (48000.0, 256);
    setParam (*p, ParamIndex::SpeakerEnable, 1.0f);
    setParam (*p, ParamIndex::MicEnable, 1.0f);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    threadsStarted = 0;
    for (int change = 0; change < 3; ++change)
    {
        setParam (*p, ParamIndex::SpeakerType, 0.1f + 0.3f * (float) change);
        setParam (*p, ParamIndex::MicType, 0.2f + 0.3f * (float) change);
        setParam (*p, ParamIndex::NoiseType, 0.05f * (float) change);
        // Runs at least 10 blocks, then goes on until both IR states are back at 0. The limit of
        // 400 makes a change that never settles end in the check below instead of a hang.
        for (int b = 0; b < 400 && (b < 10 || p->getSpeakerIRState() != 0 || p->getMicIRState() != 0); ++b)
        {
            buffer.clear();
            {
                ArmedScope scope;
                p->processBlock (buffer, midi);
            }
            // Gives other threads about 1 ms per block to finish; without the pause all 400 blocks
            // could pass before a load is done.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        EXPECT_EQ (p->getSpeakerIRState(), 0);
    }
    EXPECT_EQ (threadsStarted.load(), 0);
}
#endif
