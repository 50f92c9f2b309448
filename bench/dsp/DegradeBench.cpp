/*
 * Times each effect on one fixed 512-sample stereo block and prints the results through the shared
 * ratio report. runDrive holds the common loop: it configures and prepares the effect, then in
 * each iteration refills the block and processes it in place. BM_Warble writes out a similar loop
 * of its own, and BM_Copy runs the refill alone, a cost that every other benchmark here contains
 * too.
 */
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "dsp/ClicksDrops.h"
#include "dsp/GsmInterference.h"
#include "dsp/RadioTelecom.h"
#include "dsp/WarbleDelay.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <cstring>
#include <vector>

// Cost of the degradation drive types per stereo block, fully on, at 44.1 kHz. The reference is a
// plain copy of the same two channels, measured in the same run: compare each type's time per
// sample with BM_Copy's, not across machines.
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr float p1 = 0.7f, p2 = 0.6f;
// Squaring gives d1 = 0.49 and d2 = 0.36.
constexpr float d1 = p1 * p1, d2 = p2 * p2;

struct Signal
{
    std::vector<float> left, right, sourceLeft, sourceRight;

    Signal() : left (blockSize), right (blockSize), sourceLeft (blockSize), sourceRight (blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // 0.031 rad per sample is about 218 Hz at 44.1 kHz and 0.047 about 330 Hz, so the two
            // channels carry different signals.
            sourceLeft[(size_t) i] = 0.5f * std::sin (0.031f * (float) i);
            sourceRight[(size_t) i] = 0.4f * std::sin (0.047f * (float) i);
        }
    }

    // The effects overwrite left and right, so without this each iteration would process the
    // previous one's output.
    void refill() noexcept
    {
        std::memcpy (left.data(), sourceLeft.data(), sizeof (float) * blockSize);
        std::memcpy (right.data(), sourceRight.data(), sizeof (float) * blockSize);
    }
};

torvo::TorvoParameterBool& enableOn()
{
    // Constructed on the first call and then shared by the benchmarks that follow, while
    // resetSmoothers runs again on every call.
    static torvo::TorvoParameterBool param ({ "Drive Enable", 1 }, true, nullptr, { "off", "on" });
    param.resetSmoothers (rate);
    return param;
}

template <typename Effect, typename Setup>
void runDrive (benchmark::State& state, Setup&& setup)
{
    Effect effect;
    // setup runs on both sides of prepare: the settings are there while it works and are applied
    // again afterwards, so a setup lambda must tolerate being called twice.
    setup (effect);
    effect.prepare (rate, 4096.0);
    setup (effect);
    auto& enable = enableOn();
    Signal signal;
    for (auto _ : state)
    {
        signal.refill();
        effect.processBlock (signal.left.data(), signal.right.data(), blockSize, &enable);
        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }
    // Counts stereo frames: 512 per iteration, not 1024.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

static void BM_Copy (benchmark::State& state)
{
    Signal signal;
    for (auto _ : state)
    {
        signal.refill();
        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

static void BM_Clicks (benchmark::State& state)
{
    runDrive<torvo::ClicksGenerator> (state, [] (auto& e) {
        e.setAmplitude (d1);
        // d2 * d2 is 0.1296 here, so the threshold lands just below 2, at about 1.99917.
        e.setClickThreshold (2.0f - 0.00642f * d2 * d2);
    });
}

static void BM_Drops (benchmark::State& state)
{
    runDrive<torvo::DropsEmulation> (state, [] (auto& e) {
        e.setFloorLevel (1.0f - p1);
        e.setModulationDepth (p1);
        e.setRateControl (d2);
    });
}

static void BM_GSM (benchmark::State& state)
{
    runDrive<torvo::GSMemulation> (state, [] (auto& e) {
        e.setWet (p1);
        e.setErrors (d2);
    });
}

static void BM_Interference (benchmark::State& state)
{
    runDrive<torvo::InterferenceDrive> (state, [] (auto& e) {
        e.setWet (p1);
        // Takes p2 itself, 0.6, where BM_GSM passes the squared 0.36.
        e.setErrors (p2);
    });
}

static void BM_RadioGate (benchmark::State& state)
{
    runDrive<torvo::RadioGate> (state, [] (auto& e) {
        // Works out to 0.01 + 250 * 0.49 = 122.51 ms, and the threshold below to -50 * 0.64 = -32
        // dB.
        e.setReleaseMs (0.01f + 250.0f * d1);
        e.setThresholdDb (-50.0f * (1.0f - d2));
    });
}

static void BM_Telecom (benchmark::State& state)
{
    runDrive<torvo::TelecomDrive> (state, [] (auto& e) {
        e.setDrive (d1);
        e.setTone (d2);
    });
}

static void BM_Warble (benchmark::State& state)
{
    WarbleDelay warble;
    warble.setDepth (d1);
    warble.setRate (p2);
    // prepare gets the rate alone here, unlike the call in runDrive, and the settings are made
    // once, before it.
    warble.prepare (rate);
    auto& enable = enableOn();
    Signal signal;
    for (auto _ : state)
    {
        signal.refill();
        warble.processBlock (signal.left.data(), signal.right.data(), blockSize, &enable);
        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_Copy);
BENCHMARK (BM_Clicks);
BENCHMARK (BM_Drops);
BENCHMARK (BM_GSM);
BENCHMARK (BM_Interference);
BENCHMARK (BM_RadioGate);
BENCHMARK (BM_Telecom);
BENCHMARK (BM_Warble);

int main (int argc, char** argv)
{
    // The name must match the registered function: if a filter leaves BM_Copy out, no ratio table
    // is printed.
    return bench::runWithRatios (argc, argv, "BM_Copy", blockSize);
}
