// Creating and destroying an instance, as hosts do on every scan, undo and track duplication,
// against an empty JUCE processor with the same buses created and destroyed in the same run:
// "x reference" is the plug-in's time per instance over the empty processor's.
// "BM_CreatePrepareDestroy" also prepares the instance once, which starts its loader threads.
// One instance stays alive throughout, as in a host with the plug-in already on a track: the
// process-wide skin images and model pictures are then built once, not per instance.

#include "BenchSupport.h"

#include "processor/KlangmorAudioProcessor.h"
#include "tests/EmptyProcessor.h"

#include <cstdlib>

namespace
{
struct JuceRuntime
{
    JuceRuntime()
    {
        // Never the user's own settings, presets or samples.
        const auto folder = juce::File::createTempFile ("klangmor-bench");
        folder.createDirectory();
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    juce::ScopedJuceInitialiser_GUI init;
    std::unique_ptr<KlangmorAudioProcessor> resident = std::make_unique<KlangmorAudioProcessor>();
};

// The reference: an empty processor with the plug-in's buses.
struct StereoEmptyProcessor : EmptyProcessor
{
    StereoEmptyProcessor()
        : EmptyProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }
};

void BM_EmptyProcessor (benchmark::State& state)
{
    static JuceRuntime runtime;
    for (auto _ : state)
    {
        auto p = std::make_unique<StereoEmptyProcessor>();
        benchmark::DoNotOptimize (p.get());
        p.reset();
    }
}
BENCHMARK (BM_EmptyProcessor)->Unit (benchmark::kMillisecond);

void BM_CreateDestroy (benchmark::State& state)
{
    static JuceRuntime runtime;
    for (auto _ : state)
    {
        auto p = std::make_unique<KlangmorAudioProcessor>();
        benchmark::DoNotOptimize (p.get());
        p.reset();
    }
}
BENCHMARK (BM_CreateDestroy)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_CreatePrepareDestroy (benchmark::State& state)
{
    static JuceRuntime runtime;
    for (auto _ : state)
    {
        auto p = std::make_unique<KlangmorAudioProcessor>();
        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        p.reset();
    }
}
BENCHMARK (BM_CreatePrepareDestroy)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    return bench::runWithRatios (argc, argv, "BM_EmptyProcessor", 1.0);
}
