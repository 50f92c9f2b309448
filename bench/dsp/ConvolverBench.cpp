#include "dsp/ConvolverEngine.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

// The engine's convolution against JUCE's zero-latency non-uniform convolution, on the same one
// second stereo response at 48 kHz, in the same run. Reported as ratios (ours / JUCE's):
//   median_ratio, worst_ratio: wall time of one process call on the calling (audio) thread;
//   cpu_ratio: CPU time of the whole process (every thread, our tail threads included) per second
//   of audio.
// JUCE's head size is a free choice; each is measured separately, and the ratios hold per choice.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int irLength = 48000;
constexpr double secondsOfAudio = 20.0;
constexpr int stretches = 40;

juce::AudioBuffer<float> makeResponse()
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    juce::AudioBuffer<float> ir (2, irLength);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < irLength; ++i)
            ir.setSample (c, i, 0.1f * dist (rng) * std::exp (-3.0f * (float) i / (float) irLength));
    return ir;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct Measurement
{
    std::vector<double> timesUs;
    double cpuSeconds = 0.0;

    double median()
    {
        std::nth_element (timesUs.begin(), timesUs.begin() + (long) timesUs.size() / 2, timesUs.end());
        return timesUs[timesUs.size() / 2];
    }
    double worst() const { return *std::max_element (timesUs.begin(), timesUs.end()); }
};

// Runs a stretch of audio through one convolution, adding to its measurement.
template <typename ProcessFn>
void measureStretch (Measurement& m, int blockSize, double seconds, std::mt19937& rng, ProcessFn&& process)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    const int blocks = (int) (seconds * sampleRate / blockSize);

    const double cpuStart = processCpuSeconds();
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, dist (rng));

        const auto start = std::chrono::steady_clock::now();
        process (buffer);
        const auto stop = std::chrono::steady_clock::now();
        m.timesUs.push_back (std::chrono::duration<double, std::micro> (stop - start).count());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    m.cpuSeconds += processCpuSeconds() - cpuStart;
}

void BM_EngineVsJuceConvolution (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const int juceHeadSize = (int) state.range (1);
    const auto ir = makeResponse();

    for (auto _ : state)
    {
        torvo::ConvolverEngine engine;
        engine.setImpulseResponse (ir, sampleRate, sampleRate, blockSize, 1.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f,
                                   1.0f, 0.5f);

        juce::dsp::Convolution juce { juce::dsp::Convolution::NonUniform { juceHeadSize } };
        juce.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        auto copy = ir;
        juce.loadImpulseResponse (std::move (copy), sampleRate, juce::dsp::Convolution::Stereo::yes,
                                  juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

        // JUCE installs a response from its own loader thread at a later process call; run until
        // an impulse comes out, then let its crossfade finish.
        juce::AudioBuffer<float> probe (2, blockSize);
        for (int i = 0; i < 4000; ++i)
        {
            probe.clear();
            probe.setSample (0, 0, 1.0f);
            juce::dsp::AudioBlock<float> block (probe);
            juce.process (juce::dsp::ProcessContextReplacing<float> (block));
            if (probe.getMagnitude (0, 0, blockSize) > 0.0f)
                break;
            juce::Thread::sleep (1);
        }
        for (int i = 0; i < (int) (sampleRate / blockSize); ++i)
        {
            juce::dsp::AudioBlock<float> block (probe);
            juce.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // Short alternating stretches, so that both see the same machine load.
        Measurement ours, theirs;
        std::mt19937 rngOurs (12), rngTheirs (12);
        for (int stretch = 0; stretch < stretches; ++stretch)
        {
            measureStretch (ours, blockSize, secondsOfAudio / stretches, rngOurs,
                            [&] (juce::AudioBuffer<float>& b) { engine.processBlock (b, blockSize); });
            measureStretch (theirs, blockSize, secondsOfAudio / stretches, rngTheirs, [&] (juce::AudioBuffer<float>& b)
            {
                juce::dsp::AudioBlock<float> block (b);
                juce.process (juce::dsp::ProcessContextReplacing<float> (block));
            });
        }

        state.counters["ours_median_us"] = ours.median();
        state.counters["juce_median_us"] = theirs.median();
        state.counters["median_ratio"] = ours.median() / theirs.median();
        state.counters["worst_ratio"] = ours.worst() / theirs.worst();
        state.counters["cpu_ratio"] = ours.cpuSeconds / theirs.cpuSeconds;
    }
}
} // namespace

BENCHMARK (BM_EngineVsJuceConvolution)
    ->ArgNames ({ "block", "juceHead" })
    ->ArgsProduct ({ { 64, 256, 1024 }, { 256, 1024, 4096 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
