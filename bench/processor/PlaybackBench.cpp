// Cost of the noise player per stereo frame, as the chain calls it (channel 0 then 1), against
// a plain looped linear-interpolation read of the same buffer measured in the same run: compare
// BM_Playback's time per frame with BM_InterpolatedRead's, not across machines.

#include <benchmark/benchmark.h>

#include "processor/Playback.h"

#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int fileFrames = 44100 * 4;
// The same step drives the baseline's read position and the player's setPitch, so change it here
// for both.
constexpr double increment = 1.37;

std::vector<float> loopSignal()
{
    std::vector<float> x ((size_t) fileFrames);
    for (int k = 0; k < fileFrames; ++k)
        x[(size_t) k] = 0.3f * std::sin (0.01f * (float) k);
    return x;
}

void BM_InterpolatedRead (benchmark::State& state)
{
    const auto source = loopSignal();
    std::vector<float> left (blockSize), right (blockSize);
    // Each channel keeps its own position, so a frame costs two full reads, matching the player's
    // two calls per frame.
    double position[2] = { 1.0, 1.0 };

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const double p = position[c];
                const int a = (int) p;
                // The last frame interpolates towards the first: at a = 176399, b is 0 rather than
                // one past the end.
                const int b = a + 1 < fileFrames ? a + 1 : 0;
                const auto f = (float) (p - a);
                (c == 0 ? left : right)[(size_t) i] += source[(size_t) a] * (1.0f - f) + source[(size_t) b] * f;
                // Wrapping keeps the position below fileFrames, so a stays a valid index: 176399.5
                // + 1.37 = 176400.87 becomes 0.87.
                position[c] = std::fmod (p + increment, (double) fileFrames);
            }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    // An item is one stereo frame, not one sample, in both benchmarks, so their rates compare
    // directly.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_Playback (benchmark::State& state)
{
    const auto file = juce::File::createTempFile ("klangmor-bench.wav");
    {
        // The writer owns the stream, and its destruction at the end of this scope completes and
        // closes the WAV before the player is asked to load it.
        const auto source = loopSignal();
        juce::AudioBuffer<float> buffer (2, fileFrames);
        buffer.copyFrom (0, 0, source.data(), fileFrames);
        buffer.copyFrom (1, 0, source.data(), fileFrames);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, fileFrames);
    }

    torvo::Playback player;
    player.prepare (44100.0);
    player.requestFile (file.getFullPathName(), 44100.0);
    // Timing starts only after the load state reads 0; until then one frame is pulled per
    // millisecond, channel 0 first.
    while (player.getLoadState() != 0)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        player.getNextSample (0);
        player.getNextSample (1);
    }
    player.setPitch (increment);
    player.setBalance (0.4f);

    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Adding into the buffer, as the baseline does, gives both loops the same load and
            // store cost.
            left[(size_t) i] += player.getNextSample (0);
            right[(size_t) i] += player.getNextSample (1);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    file.deleteFile();
}
} // namespace

BENCHMARK (BM_InterpolatedRead);
BENCHMARK (BM_Playback);

BENCHMARK_MAIN();
