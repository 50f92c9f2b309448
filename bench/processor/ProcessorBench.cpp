// processBlock of the whole plug-in per sample, against a plain copy of the same stereo block
// timed in the same run: "x_copy" is the processor's time per block over the copy's.
// The default settings play every module (speaker and microphone models, drive, compressor,
// filter); "model_change" measures the worst block while a model change runs, with the loader
// thread and with inline loading.

#include <benchmark/benchmark.h>

#include "processor/KlangmorAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsPerCopy (int block)
{
    std::vector<float> inL ((size_t) block, 0.25f), inR ((size_t) block, -0.25f), outL ((size_t) block), outR ((size_t) block);
    constexpr int rounds = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i)
    {
        std::copy (inL.begin(), inL.end(), outL.begin());
        std::copy (inR.begin(), inR.end(), outR.begin());
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double> (Clock::now() - start).count() / rounds;
}

struct JuceRuntime
{
    juce::ScopedJuceInitialiser_GUI init;
};

std::unique_ptr<KlangmorAudioProcessor> makeProcessor (double rate, int block)
{
    auto p = std::make_unique<KlangmorAudioProcessor>();
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
}

void BM_ProcessBlock (benchmark::State& state)
{
    static JuceRuntime runtime;
    const double rate = (double) state.range (0) * 100.0;
    const int block = (int) state.range (1);
    auto p = makeProcessor (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (1);

    // Let the loaders finish their first load before timing.
    for (int i = 0; i < 50; ++i)
    {
        fillNoise (buffer, random);
        p->processBlock (buffer, midi);
    }

    double processSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fillNoise (buffer, random);
        state.ResumeTiming();
        const auto start = Clock::now();
        p->processBlock (buffer, midi);
        processSeconds += std::chrono::duration<double> (Clock::now() - start).count();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double copy = secondsPerCopy (block);
    state.counters["ns_per_sample"] = 1.0e9 * processSeconds / (double) state.iterations() / block;
    state.counters["x_copy"] = processSeconds / (double) state.iterations() / copy;
}

void BM_ModelChangeWorstBlock (benchmark::State& state)
{
    static JuceRuntime runtime;
    const bool inline_ = state.range (0) != 0;
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    auto p = makeProcessor (rate, block);
    p->loadIRInAudioThread = inline_;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::Random random (2);
    auto* type = p->getParameterAt (ParamIndex::SpeakerType);
    const int models = p->speakerModelCount;

    double worst = 0.0, total = 0.0;
    int blocks = 0, change = 0;
    for (auto _ : state)
    {
        // One model change per iteration, played until the machine is idle again.
        type->setValueNotifyingHost ((float) (++change % models) / (float) (type->getNumSteps() - 1));
        for (int b = 0; b < 2000; ++b)
        {
            fillNoise (buffer, random);
            const auto start = Clock::now();
            p->processBlock (buffer, midi);
            const double s = std::chrono::duration<double> (Clock::now() - start).count();
            worst = std::max (worst, s);
            total += s;
            ++blocks;
            // Blocks arrive in real time: give the loader thread its share.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
            if (b > 8 && p->getSpeakerIRState() == 0)
                break;
        }
    }
    const double copy = secondsPerCopy (block);
    const double blockSeconds = block / rate;
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["worst_x_block_duration"] = worst / blockSeconds;
    state.counters["worst_x_copy"] = worst / copy;
    state.counters["mean_x_copy"] = total / std::max (1, blocks) / copy;
}
} // namespace

BENCHMARK (BM_ProcessBlock)
    ->ArgsProduct ({ { 441, 480, 960 }, { 32, 128, 512, 2048 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ModelChangeWorstBlock)->Arg (0)->Arg (1)->Iterations (6)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
