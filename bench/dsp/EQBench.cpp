// Cost of the shared EQ and compressor per stereo block, reported as ratios to a plain copy of a
// block of the same size measured in the same run, so the figures compare across machines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Compressor.h"
#include "dsp/FiveBandEQ.h"
#include "processor/TorvoParameters.h"

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
// Automation moves the targets every half block, so with 10 ms ramps every sample is mid-glide.
constexpr int automationStep = blockSize / 2;

struct StereoBlock
{
    std::vector<float> left, right;

    StereoBlock() : left ((size_t) blockSize), right ((size_t) blockSize)
    {
        uint32_t state = 12345u;
        for (int i = 0; i < blockSize; ++i)
        {
            state = state * 1664525u + 1013904223u;
            left[(size_t) i] = 0.5f * ((float) (state >> 8) / 8388608.0f - 1.0f);
            right[(size_t) i] = -left[(size_t) i];
        }
    }
};

void setEq (FiveBandEQ& eq, bool alternate)
{
    const double k = alternate ? 1.0 : 0.0;
    eq.setParameters (40.0 + 60.0 * k, 150.0 + 100.0 * k, 1000.0 + 500.0 * k, 4000.0 + 2000.0 * k, 16000.0 - 4000.0 * k,
                      -6.0 + 12.0 * k, 6.0 - 12.0 * k, 3.0 + 3.0 * k,
                      0.7 + 0.3 * k, 1.0 + k, 2.0 - k, 0.8 + 0.4 * k, 0.71 + 0.5 * k, false);
}

void copyBlock (benchmark::State& state)
{
    StereoBlock source, destination;
    for (auto _ : state)
    {
        std::copy (source.left.begin(), source.left.end(), destination.left.begin());
        std::copy (source.right.begin(), source.right.end(), destination.right.begin());
        benchmark::DoNotOptimize (destination.left.data());
        benchmark::DoNotOptimize (destination.right.data());
        benchmark::ClobberMemory();
    }
}

void eqBlock (benchmark::State& state, bool automated)
{
    torvo::TorvoParameterBool enable ({ "SpeakerEQ Enable", 1 }, true, nullptr, { "off", "on" });
    enable.resetSmoothers (rate);
    FiveBandEQ eq;
    eq.prepare (rate);
    setEq (eq, false);
    eq.snapToTargets();
    StereoBlock source, block;
    bool alternate = false;

    for (auto _ : state)
    {
        // Fresh input each time: filtering the same block over and over would boost it without end.
        block = source;
        for (int start = 0; start < blockSize; start += automationStep)
        {
            if (automated)
                setEq (eq, alternate = ! alternate);
            eq.processBlock (block.left.data() + start, block.right.data() + start, automationStep, &enable);
        }
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
    }
}

void compressorBlock (benchmark::State& state, bool automated)
{
    Compressor compressor (rate, 2 * blockSize);
    compressor.setEnabled (true);
    compressor.enableRamp.snapToTarget();
    compressor.amount.setTargetValue (0.7f);
    compressor.envelope.setTargetValue (0.4f);
    StereoBlock source, block;
    bool alternate = false;

    for (auto _ : state)
    {
        // Fresh input each time, so the level stays that of the source and never decays.
        block = source;
        for (int start = 0; start < blockSize; start += automationStep)
        {
            if (automated)
            {
                alternate = ! alternate;
                compressor.amount.setTargetValue (alternate ? 0.9f : 0.3f);
                compressor.envelope.setTargetValue (alternate ? 0.2f : 0.8f);
            }
            float* l = block.left.data() + start;
            float* r = block.right.data() + start;
            compressor.process (l, r, l, r, automationStep);
        }
        benchmark::DoNotOptimize (block.left.data());
        benchmark::ClobberMemory();
    }
}

// Keeps each benchmark's time per iteration for the ratio table printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, double> medians;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median stands for the benchmark; a loaded machine
        // then disturbs the ratios less.
        for (const auto& run : runs)
        {
            const auto name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
        for (const auto& [name, time] : medians)
            times[name] = time;
        ConsoleReporter::ReportRuns (runs);
    }
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::RegisterBenchmark ("copy stereo block", copyBlock);
    benchmark::RegisterBenchmark ("EQ at rest", [] (benchmark::State& s) { eqBlock (s, false); });
    benchmark::RegisterBenchmark ("EQ all 13 automated", [] (benchmark::State& s) { eqBlock (s, true); });
    benchmark::RegisterBenchmark ("compressor static", [] (benchmark::State& s) { compressorBlock (s, false); });
    benchmark::RegisterBenchmark ("compressor automated", [] (benchmark::State& s) { compressorBlock (s, true); });

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto reference = reporter.times.find ("copy stereo block");
    if (reference == reporter.times.end() || reference->second <= 0.0)
        return 0;

    std::printf ("\nTime per %d-sample stereo block relative to copying one (the EQ and compressor\n"
                 "runs include one such copy to refresh their input):\n", blockSize);
    for (const auto& [name, time] : reporter.times)
        if (name != reference->first)
            std::printf ("  %-24s %10.1f x\n", name.c_str(), time / reference->second);
    benchmark::Shutdown();
    return 0;
}
