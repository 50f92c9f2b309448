// What the spectrum display costs the audio thread: one block pushed into a chain's feed with the
// EQ window shown (analysis on) and hidden (off), against a plain copy of the same block.

#include "BenchSupport.h"
#include "processor/SpectrumFeed.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<float> testBlock()
{
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        block.setSample (0, i, std::sin (0.01f * (float) i));
        block.setSample (1, i, std::cos (0.013f * (float) i));
    }
    return block;
}

void BlockCopy (benchmark::State& state)
{
    const auto source = testBlock();
    juce::AudioBuffer<float> target (2, blockSize);
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            target.copyFrom (ch, 0, source, ch, 0, blockSize);
        benchmark::DoNotOptimize (target.getReadPointer (0));
    }
}

void PushAnalysisOn (benchmark::State& state)
{
    const auto block = testBlock();
    SpectrumFeed feed;
    feed.setActive (true);
    int pushes = 0;
    for (auto _ : state)
    {
        feed.pushBuffer (block, blockSize);
        // The display takes a block every 70 ms, about every sixth block at 48 kHz.
        if (++pushes % 6 == 0 && feed.isBlockReady())
            feed.releaseBlock();
        benchmark::DoNotOptimize (feed.getBlock());
    }
}

void PushAnalysisOff (benchmark::State& state)
{
    const auto block = testBlock();
    SpectrumFeed feed;
    for (auto _ : state)
    {
        feed.pushBuffer (block, blockSize);
        benchmark::DoNotOptimize (feed.getBlock());
    }
}
} // namespace

BENCHMARK (BlockCopy);
BENCHMARK (PushAnalysisOn);
BENCHMARK (PushAnalysisOff);

int main (int argc, char** argv)
{
    return bench::runWithRatios (argc, argv, "BlockCopy", blockSize);
}
