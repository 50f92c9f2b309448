// Cost of each drive type per sample, as a ratio to a plain copy of the same stereo block
// measured in the same run. Each iteration refreshes the block from a fixed noise input (the
// curves would otherwise run away on their own output), so a type's own cost is its ratio − 1.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "dsp/ClippingDrives.h"
#include "dsp/TapeSaturation.h"
#include "dsp/ValveDrive.h"
#include "dsp/WaveshaperEffects.h"
#include "processor/TorvoParameters.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 44100.0;
// Middle settings: p1 = p2 = 0.5, so d1 = d2 = 0.25.
constexpr float p1 = 0.5f, p2 = 0.5f, d1 = p1 * p1, d2 = p2 * p2;

// inLeft and inRight keep the noise untouched after construction; left and right are the working
// copies that the drives overwrite.
struct Block
{
    std::vector<float> inLeft, inRight, left, right;

    Block() : inLeft (blockSize), inRight (blockSize), left (blockSize), right (blockSize)
    {
        // The fixed seed gives every benchmark here the same input, and drawing left and right in
        // turn makes the channels differ.
        std::mt19937 gen (1);
        std::uniform_real_distribution<float> dist (-0.8f, 0.8f);
        for (int i = 0; i < blockSize; ++i)
        {
            inLeft[(size_t) i] = dist (gen);
            inRight[(size_t) i] = dist (gen);
        }
    }

    void refresh()
    {
        std::copy (inLeft.begin(), inLeft.end(), left.begin());
        std::copy (inRight.begin(), inRight.end(), right.begin());
    }
};

// Each benchmark run builds its own parameter, switched on, so nothing in it carries over from one
// drive to the next. It must outlive the loop, because processBlock receives its address.
struct Enable
{
    Enable() : param ({ "Drive Enable", 1 }, true, nullptr, { "off", "on" }) { param.resetSmoothers (rate); }
    torvo::TorvoParameterBool param;
};

// Calls process once per iteration with pointers to two channels of blockSize samples, to be
// changed in place. Whatever the caller builds beforehand stays outside the timed loop.
template <typename Process>
void runBlocks (benchmark::State& state, Process&& process)
{
    Block b;
    for (auto _ : state)
    {
        b.refresh();
        process (b.left.data(), b.right.data());
        // Exposing both pointers and then clobbering memory keeps the compiler from dropping the
        // writes to the block as unused.
        benchmark::DoNotOptimize (b.left.data());
        benchmark::DoNotOptimize (b.right.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// For drives whose prepare takes two arguments; those called with the rate alone spell out the
// same steps in their own benchmark. map runs once, before prepare, and the targets are not
// touched again.
template <typename Effect, typename Map>
void runEffect (benchmark::State& state, Map&& map)
{
    Effect effect;
    map (effect);
    effect.prepare (rate, 4096.0);
    Enable enable;
    runBlocks (state, [&] (float* l, float* r) { effect.processBlock (l, r, blockSize, &enable.param); });
}

void BM_BufferCopy (benchmark::State& state)
{
    // The empty process leaves only the refresh and the loop's own overhead, which is what the
    // other drives are divided by.
    runBlocks (state, [] (float*, float*) {});
}

void BM_CarbonMic (benchmark::State& state)
{
    runEffect<torvo::CarbonMicDrive> (state, [] (auto& e) {
        // Blend 0.6 * 0.25 = 0.15, with a pre-gain of 0.5.
        e.blend.setTargetValue (0.6f * d1);
        e.preGain.setTargetValue (p2);
    });
}

void BM_Classic (benchmark::State& state)
{
    ClassicDrive drive;
    drive.setAmount (d1);
    // 2 + 48 * 0.25 = 14.
    drive.setDrive (2.0f + 48.0f * d2);
    drive.prepare (rate);
    Enable enable;
    runBlocks (state, [&] (float* l, float* r) { drive.processBlock (l, r, blockSize, &enable.param); });
}

void BM_DiodeClipper (benchmark::State& state)
{
    DiodeClipper clipper;
    // Input gain 1.75 and output gain 1.49 at these settings.
    clipper.inputGain.setTargetValue (1.0f + 3.0f * d1);
    clipper.outputGain.setTargetValue (1.24f + d2);
    clipper.prepare (rate);
    Enable enable;
    runBlocks (state, [&] (float* l, float* r) { clipper.processBlock (l, r, blockSize, &enable.param); });
}

void BM_Foldover (benchmark::State& state)
{
    runEffect<torvo::SineFoldover> (state, [] (auto& e) {
        // Gain 1 + 19 * 0.25 = 5.75; scale 0.5 - 0.37 * 0.75 = 0.2225.
        e.gain.setTargetValue (1.0f + 19.0f * d1);
        e.scale.setTargetValue (0.5f + 0.37f * (d2 - 1.0f));
    });
}

void BM_SoftDrive (benchmark::State& state)
{
    runEffect<torvo::SoftDrive> (state, [] (auto& e) {
        e.threshold.setTargetValue (1.0f - p1);
        e.gain.setTargetValue (1.0f + p2);
    });
}

void BM_Tape (benchmark::State& state)
{
    runEffect<torvo::TapeSaturation> (state, [] (auto& e) {
        // Drive 1.5, output level 0.972 and emphasis 0.25.
        e.drive.setTargetValue (1.0f + 2.0f * d1);
        e.outputLevel.setTargetValue (1.0f - 0.112f * d1);
        e.emphasis.setTargetValue (d2);
    });
}

void BM_Valve (benchmark::State& state)
{
    ValveDrive valve;
    valve.prepare (rate);
    // Set after prepare, unlike the other drives. The cast drops any fraction: d1 = 0.25 gives
    // exactly 85, while p1 = 0.45 would give 84.05 and so 84.
    valve.setParameter (ValveDrive::driveSetting, (int) (80.0f + 20.0f * d1));
    Enable enable;
    runBlocks (state, [&] (float* l, float* r) { valve.processBlock (l, r, blockSize, &enable.param); });
}

void BM_BitCrusher (benchmark::State& state)
{
    runEffect<torvo::SimpleCrusher> (state, [] (auto& e) {
        // Both controls take the unsquared 0.5.
        e.bitsControl.setTargetValue (p1);
        e.holdControl.setTargetValue (p2);
    });
}

BENCHMARK (BM_BufferCopy);
BENCHMARK (BM_CarbonMic);
BENCHMARK (BM_Classic);
BENCHMARK (BM_DiodeClipper);
BENCHMARK (BM_Foldover);
BENCHMARK (BM_SoftDrive);
BENCHMARK (BM_Tape);
BENCHMARK (BM_Valve);
BENCHMARK (BM_BitCrusher);
} // namespace

int main (int argc, char** argv)
{
    // The ratio table needs a result under exactly this name. Dividing by blockSize turns time per
    // iteration into time per stereo sample.
    return bench::runWithRatios (argc, argv, "BM_BufferCopy", blockSize);
}
