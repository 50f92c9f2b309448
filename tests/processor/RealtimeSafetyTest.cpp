#include "ProcessorTestUtils.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made by the thread that armed the counter, so the audio thread's own
// allocations are seen while background threads (loaders, convolution) may allocate freely.
namespace
{
thread_local bool armed = false;
std::atomic<int> allocations { 0 };

struct ArmedScope
{
    ArmedScope() { armed = true; }
    ~ArmedScope() { armed = false; }
};
} // namespace

void* operator new (std::size_t size)
{
    if (armed)
        allocations.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace testutil;

TEST (RealtimeSafety, ProcessBlockNeverAllocatesWithEveryParameterAutomated)
{
    for (int block : { 32, 256, 1024 })
    {
        auto p = makePrepared (48000.0, block);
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
