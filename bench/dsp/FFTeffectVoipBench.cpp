// Cost of the spectral and codec drive types per host block, as ratios to a plain stereo buffer
// copy of the same block measured in the same run: "mean_x_copy" is the mean block time over the
// copy's mean, "worst_x_copy" the slowest single block over the copy's mean. "rt_load" puts the
// mean into perspective: the share of the block's real-time duration the effect uses.

#include <benchmark/benchmark.h>

#include "dsp/FFTeffect.h"
#include "dsp/VoIPemulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace
{
using Clock = std::chrono::steady_clock;

// Fills every channel, one after the other, from a single generator, so the same seed and buffer
// shape repeat the same noise.
void fillNoise (juce::AudioBuffer<float>& b, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> d (-0.3f, 0.3f);
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, d (gen));
}

// The reference: what moving the block through memory costs, nothing more.
double meanCopySeconds (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& target, int block)
{
    // Small blocks get more repetitions: 125000 at 32 samples and 7812 at 512, while 4096 would
    // give 976 and is raised to 2000.
    const int reps = std::max (2000, 4000000 / block);
    const auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (target.getWritePointer (c), source.getReadPointer (c), block);
        benchmark::DoNotOptimize (target.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    // One pair of clock reads spans all repetitions, so the cost of reading the clock hardly shows
    // in the mean.
    return std::chrono::duration<double> (Clock::now() - t0).count() / reps;
}

// Calls process (work, block, enable) once per iteration and times each call by itself, which the
// slowest-block figure needs. The copy reference is measured anew each time the benchmark function
// is entered.
template <typename Process>
void measure (benchmark::State& state, double rate, int block, Process&& process)
{
    juce::AudioBuffer<float> source (2, block), work (2, block);
    fillNoise (source, 1);
    const double copySeconds = meanCopySeconds (source, work, block);

    LinearSmoother enable;
    enable.reset (rate);
    enable.setTargetValue (1.0f);
    // Puts the enable value at 1 before the first block, so no fade-in is part of the timings.
    enable.snapToTarget();

    double total = 0.0, worst = 0.0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        // Refreshing the input happens before the clock is read, so the counters leave it out; the
        // benchmark's own time column includes it.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::copy (work.getWritePointer (c), source.getReadPointer (c), block);
        const auto t0 = Clock::now();
        process (work, block, enable);
        const double seconds = std::chrono::duration<double> (Clock::now() - t0).count();
        benchmark::DoNotOptimize (work.getReadPointer (0));
        total += seconds;
        // A single interrupted block is enough to set this figure, and longer runs have more
        // chances to meet one.
        worst = std::max (worst, seconds);
        ++blocks;
    }

    // The lower limit of 1 avoids dividing by zero when no block ran.
    const double mean = total / (double) std::max<int64_t> (1, blocks);
    state.counters["mean_x_copy"] = mean / copySeconds;
    state.counters["worst_x_copy"] = worst / copySeconds;
    // block / rate is the block's duration in seconds: 512 samples at 48000 Hz last 10.67 ms, so a
    // mean of 1.067 ms gives 0.1. At 1 the effect would take as long as the audio plays.
    state.counters["rt_load"] = mean / (block / rate);
    state.SetLabel (std::to_string ((int) rate) + " Hz, block " + std::to_string (block));
}

void VoIP (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    auto fx = std::make_unique<VoIPemulation>();
    // The fixed seed goes in before prepare, so every run starts from the same one.
    fx->setRandomSeed (1);
    fx->setWet (1.0f);
    fx->setPacketLossPercentage (45);
    fx->prepare (rate, block);
    measure (state, rate, block, [&] (auto& b, int n, LinearSmoother& e) { fx->processBlock (b, n, e); });
}

// Mode and size are template arguments, leaving the two run-time arguments for rate and block as
// in VoIP.
template <int mode, int sizeIndex>
void Spectral (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = (int) state.range (1);
    auto fx = std::make_unique<FFTeffect>();
    fx->setMode (mode);
    fx->prepare (rate, block);
    fx->setMix (0.5f);
    // The half step aims between the boundaries of the sevenths, away from rounding at an edge:
    // index 3 gives 3.5 / 7 = 0.5.
    fx->setSizeFromParameter ((sizeIndex + 0.5f) / 7.0f); // 2^(5 + sizeIndex)
    measure (state, rate, block, [&] (auto& b, int n, LinearSmoother& e) { fx->processWithMix (b, n, e); });
}

// Adds nine cases to a benchmark, each rate with each block size. The order of the pair matters:
// range (0) is read as the rate and range (1) as the block.
void allCases (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int block : { 32, 512, 4096 })
            b->Args ({ rate, block });
    b->Unit (benchmark::kMicrosecond)->MinTime (0.3);
}
} // namespace

BENCHMARK (VoIP)->Apply (allCases);
BENCHMARK_TEMPLATE (Spectral, FFTeffect::robotizationMode, 0)->Name ("Robotization/N32")->Apply (allCases);
// The number in the name is written by hand and has to follow the index: 2^(5 + 3) = 256.
BENCHMARK_TEMPLATE (Spectral, FFTeffect::robotizationMode, 3)->Name ("Robotization/N256")->Apply (allCases);
BENCHMARK_TEMPLATE (Spectral, FFTeffect::robotizationMode, 7)->Name ("Robotization/N4096")->Apply (allCases);
BENCHMARK_TEMPLATE (Spectral, FFTeffect::quantizationMode, 0)->Name ("Quantization/N32")->Apply (allCases);
BENCHMARK_TEMPLATE (Spectral, FFTeffect::quantizationMode, 7)->Name ("Quantization/N4096")->Apply (allCases);

BENCHMARK_MAIN();
