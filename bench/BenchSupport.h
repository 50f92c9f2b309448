#pragma once

// The benchmarks' shared report: Google Benchmark's own table, then every benchmark's time per
// sample as a multiple of a reference benchmark (a plain copy of the same block) from the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench
{
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter (std::string referenceName, double samplesPerIteration)
        : reference (std::move (referenceName)), samples (samplesPerIteration) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            // With --benchmark_repetitions the median stands for the benchmark; a loaded machine
            // then disturbs the ratios less. CPU time keeps figures comparable under load.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && ! median)
                continue;
            const auto name = run.run_name.function_name;
            const double ns = run.GetAdjustedCPUTime() / samples;
            auto found = std::find_if (results.begin(), results.end(), [&] (auto& r) { return r.first == name; });
            if (found == results.end())
                results.emplace_back (name, ns);
            else if (median)
                found->second = ns;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double referenceNs = 0.0;
        for (const auto& [name, ns] : results)
            if (name == reference)
                referenceNs = ns;
        if (referenceNs <= 0.0)
            return;
        std::printf ("\n%-28s %12s %12s\n", "benchmark", "ns/sample", "x reference");
        for (const auto& [name, ns] : results)
            std::printf ("%-28s %12.3f %12.1f\n", name.c_str(), ns, ns / referenceNs);
    }

private:
    std::string reference;
    double samples;
    std::vector<std::pair<std::string, double>> results;
};

inline int runWithRatios (int argc, char** argv, const std::string& referenceName, double samplesPerIteration)
{
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter (referenceName, samplesPerIteration);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
} // namespace bench
