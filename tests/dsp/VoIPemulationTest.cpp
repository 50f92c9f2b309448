/*
 * Drives an effect that sends audio through a lossy speech codec and mixes it with a delayed dry
 * signal, and checks its timing, packet loss, switching and behaviour on the audio thread. Most
 * tests configure the effect with setUp(), build noise with voiceNoise() and push it through in
 * host-sized blocks, together with an enable smoother that processBlock advances. Exact comparison
 * is used where dry or repeatable output is expected, correlation where the codec alters the
 * waveform. Replacements for the C allocation functions count calls on an armed thread, which one
 * test uses to show that processing does not touch the heap.
 */
#include <gtest/gtest.h>

#include "BlockRunner.h"
#include "dsp/VoIPemulation.h"
#include "processor/TorvoParameters.h"

#include <atomic>
#include <memory>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

// Counts every heap allocation (C and C++, so the codec and resampler libraries are covered too)
// made by the thread that armed the counter. Sanitizers own malloc themselves, so their builds
// leave it alone and skip the allocation check.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KLANGMOR_COUNT_MALLOC 0
#else
 #define KLANGMOR_COUNT_MALLOC 1
#endif

// Being thread-local, the flag arms the counter for one thread only, so allocations made elsewhere
// in the process do not disturb the count.
static thread_local bool countingHere = false;
static std::atomic<int> allocations { 0 };
// An allocation stored in a global outlives its statement, so the compiler cannot drop it as it
// may drop an unused local one.
static std::unique_ptr<int> counterProbe;

#if KLANGMOR_COUNT_MALLOC
// These are glibc's own entry points. The replacements below forward to them, since calling malloc
// again would recurse without end. Memory still comes from glibc's heap, so the ordinary free()
// matches it.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* malloc (size_t n)
{
    if (countingHere)
        allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_malloc (n);
}
extern "C" void* calloc (size_t a, size_t b)
{
    if (countingHere)
        allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_calloc (a, b);
}
// A realloc call counts even when the block could be resized in place.
extern "C" void* realloc (void* p, size_t n)
{
    if (countingHere)
        allocations.fetch_add (1, std::memory_order_relaxed);
    return __libc_realloc (p, n);
}
#endif

namespace
{
// Snapping after setting the target leaves the smoother with no ramp, so a test starts fully on or
// fully off.
LinearSmoother restingEnable (double rate, float value)
{
    LinearSmoother s;
    s.reset (rate);
    s.setTargetValue (value);
    s.snapToTarget();
    return s;
}

// Speech-band noise: the codec at 10 kb/s keeps little above 4 kHz, so the alignment is judged on
// what survives it.
std::vector<float> voiceNoise (int n, unsigned seed)
{
    std::mt19937 gen (seed);
    std::normal_distribution<float> d (0.0f, 0.15f);
    std::vector<float> v ((size_t) n);
    float a = 0.0f, b = 0.0f;
    for (auto& x : v)
    {
        // Two one-pole low-passes in series remove the highs; subtracting the slower b from a then
        // cancels what they share at low frequencies, constant offsets included.
        a = 0.85f * a + 0.15f * d (gen);
        b = 0.85f * b + 0.15f * a;
        x = a - b;
    }
    return v;
}

struct RunResult
{
    std::vector<float> left, right;
};

// The enable smoother is taken by reference and moves on with each block, so two runs that are to
// be compared need one each. The right channel carries the input at -0.5 times the left, as the
// expected values of the bit-for-bit test show.
RunResult run (VoIPemulation& fx, const std::vector<float>& in, int block, LinearSmoother& enable)
{
    auto out = runInBlocks (in, block, [&] (juce::AudioBuffer<float>& b, int n) { fx.processBlock (b, n, enable); });
    return { std::move (out.left), std::move (out.right) };
}

// The fixed seed makes the pattern of lost packets repeatable. The block argument is the size
// announced to prepare(); several tests later send larger blocks on purpose.
void setUp (VoIPemulation& fx, double rate, float wet, int loss, int block = 512)
{
    fx.setRandomSeed (42);
    fx.setWet (wet);
    fx.setPacketLossPercentage (loss);
    fx.prepare (rate, block);
}

// Normalised correlation: 1 for the same shape at any level, about 0 for unrelated signals. The
// start index must not be below the lag, or in[i - lag] would be read far out of range. The tiny
// constant turns a silent output into 0 instead of 0/0.
double correlationAtLag (const std::vector<float>& out, const std::vector<float>& in, int lag, size_t from)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = from; i < out.size(); ++i)
    {
        const double x = in[i - (size_t) lag], y = out[i];
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xy / std::sqrt (xx * yy + 1e-30);
}
} // namespace

TEST (VoIPemulation, LatencyIs65MsAtTheHostRate)
{
    struct Case { double rate; int latency; };
    // Fractions are dropped: 0.065 · 44100 = 2866.5 gives 2866, and 0.065 · 22050 = 1433.25 gives
    // 1433.
    for (const auto c : { Case { 44100.0, 2866 }, Case { 48000.0, 3120 }, Case { 96000.0, 6240 }, Case { 22050.0, 1433 } })
    {
        VoIPemulation fx;
        fx.prepare (c.rate, 256);
        EXPECT_EQ (fx.getLatencySamples(), c.latency) << c.rate;
        EXPECT_TRUE (fx.isCodecReady()) << c.rate;
    }
}

TEST (VoIPemulation, WetZeroIsTheInputDelayedByTheLatencyBitForBit)
{
    struct Case { double rate; int block; int preparedBlock; };
    for (const auto c : { Case { 44100.0, 512, 512 }, Case { 48000.0, 37, 64 }, Case { 96000.0, 5000, 256 } })
    {
        VoIPemulation fx;
        // A loss of 30 percent stays set, so damage on the codec path would show up if any of it
        // leaked into the output at wet 0.
        setUp (fx, c.rate, 0.0f, 30, c.preparedBlock);
        auto on = restingEnable (c.rate, 1.0f);
        const auto in = voiceNoise (20000, 1);
        const auto out = run (fx, in, c.block, on);
        const size_t latency = (size_t) fx.getLatencySamples();
        // From 1000 samples on the wet ramp from its initial value has settled at 0.
        for (size_t i = 1000; i < in.size(); ++i)
        {
            // Until the delay has filled, the output has to be silence.
            const float expected = i >= latency ? in[i - latency] : 0.0f;
            ASSERT_EQ (out.left[i], expected) << c.rate << " at " << i;
            ASSERT_EQ (out.right[i], -0.5f * expected) << c.rate << " at " << i;
        }
    }
}

TEST (VoIPemulation, WetPathLinesUpWithTheDryPathAndNeverUnderruns)
{
    // Host blocks of every kind, including ones larger than the preparation announced.
    struct Case { double rate; int block; int preparedBlock; };
    for (const auto c : { Case { 44100.0, 512, 512 }, Case { 48000.0, 37, 64 }, Case { 96000.0, 4096, 4096 },
                          Case { 44100.0, 8192, 256 }, Case { 88200.0, 1, 1 } })
    {
        VoIPemulation fx;
        setUp (fx, c.rate, 1.0f, 0, c.preparedBlock);
        auto on = restingEnable (c.rate, 1.0f);
        const auto in = voiceNoise ((int) (c.rate * 1.5), 2);

        RunResult out;
        juce::AudioBuffer<float> buffer (2, c.block);
        bool underrun = false;
        // The blocks are fed by hand because the underrun flag is read after each one; the |=
        // keeps an underrun that a later block would no longer report.
        for (size_t pos = 0; pos < in.size(); pos += (size_t) c.block)
        {
            // The last block may be short: 66150 samples at 44.1 kHz make 129 blocks of 512 and
            // one of 102.
            const int n = (int) std::min<size_t> ((size_t) c.block, in.size() - pos);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, in.data() + pos, n);
            fx.processBlock (buffer, n, on);
            underrun |= fx.hasOutputUnderrun();
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        EXPECT_FALSE (underrun) << c.rate << " / " << c.block;

        // Silence while the path primes, then the codec's output.
        const int latency = fx.getLatencySamples();
        EXPECT_GE (fx.getPrimingSamples(), 2048);
        for (int i = 0; i < fx.getPrimingSamples(); ++i)
            ASSERT_EQ (out.left[(size_t) i], 0.0f) << c.rate << " at " << i;

        int bestLag = 0;
        double best = -1.0;
        // The lag with the highest correlation is taken as the real delay. Starting 4000 samples
        // past the latency skips the onset and keeps each index valid up to the largest lag tried.
        for (int lag = latency - 40; lag <= latency + 40; ++lag)
        {
            const double r = correlationAtLag (out.left, in, lag, (size_t) (latency + 4000));
            if (r > best)
            {
                best = r;
                bestLag = lag;
            }
        }
        // The codec's real delay sits a couple of 48 kHz samples under the look-ahead it reports.
        EXPECT_NEAR (bestLag, latency, 4) << c.rate << " / " << c.block;
        // At 10 kb/s the waveform survives only roughly; a misaligned path would correlate near 0.
        EXPECT_GT (best, 0.2) << c.rate << " / " << c.block;
    }
}

TEST (VoIPemulation, PacketLossFollowsTheSetPercentage)
{
    // "Drive Parameter 2" → trunc(90·p2); a packet is lost with probability percentage / 99.
    for (float p2 : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        // The cast truncates, so 0.25 gives 22.5 and then 22, for an expected loss rate of 22/99 =
        // 0.222.
        const int loss = (int) (90.0f * p2);
        VoIPemulation fx;
        setUp (fx, 48000.0, 1.0f, loss);
        auto on = restingEnable (48000.0, 1.0f);
        const auto in = voiceNoise (48000 * 40, 3); // 2000 packets
        const auto out = run (fx, in, 1024, on);

        // For independent draws over 2000 packets the spread is largest near one half: at 45/99
        // the standard deviation is about 0.011, so the tolerance of 0.035 is some three of them.
        const double measured = (double) fx.getLostPacketCount() / (double) fx.getPacketCount();
        EXPECT_GT (fx.getPacketCount(), 1990);
        if (loss == 0)
            EXPECT_EQ (fx.getLostPacketCount(), 0);
        else
            EXPECT_NEAR (measured, loss / 99.0, 0.035) << loss;

        // Losses that repeat old packets wreck the match with the input.
        const double r = correlationAtLag (out.left, in, fx.getLatencySamples(), 10000);
        // Only the two extremes have a bound on the match; the settings between them are judged by
        // the packet count alone.
        if (loss == 0)
            EXPECT_GT (r, 0.25);
        if (loss == 90)
            EXPECT_LT (r, 0.15);
    }
}

TEST (VoIPemulation, SameSeedGivesTheSameOutput)
{
    const auto in = voiceNoise (48000, 4);
    VoIPemulation a, b;
    setUp (a, 44100.0, 1.0f, 45);
    setUp (b, 44100.0, 1.0f, 45);
    auto e1 = restingEnable (44100.0, 1.0f), e2 = restingEnable (44100.0, 1.0f);
    const auto outA = run (a, in, 300, e1);
    const auto outB = run (b, in, 300, e2);
    EXPECT_EQ (outA.left, outB.left);
    // Equal counts show that both instances drew the same number of losses, besides producing the
    // same samples.
    EXPECT_EQ (a.getLostPacketCount(), b.getLostPacketCount());
}

TEST (VoIPemulation, EnableRestingOffIsBitExactAndRampsLandOnSteadyStates)
{
    const double rate = 48000.0;
    const int block = 500;
    const auto in = voiceNoise (60000, 5);

    VoIPemulation steady, switched;
    setUp (steady, rate, 0.7f, 20, block);
    setUp (switched, rate, 0.7f, 20, block);
    auto alwaysOn = restingEnable (rate, 1.0f);
    auto enable = restingEnable (rate, 0.0f);
    juce::AudioBuffer<float> a (2, block), b (2, block);

    // The input makes 120 blocks. The ramp takes 480 samples at 48 kHz, less than one block, so
    // only blocks 30 and 80 are in transition; 31 to 79 rest on, the others rest off.
    for (size_t pos = 0, index = 0; pos + (size_t) block <= in.size(); pos += (size_t) block, ++index)
    {
        if (index == 30)
            enable.setTargetValue (1.0f);
        if (index == 80)
            enable.setTargetValue (0.0f);

        // The state is read before processing because processBlock advances the smoother: after
        // block 30 the ramp is already over and the block would pass for resting on.
        const bool restingOff = ! enable.isRamping() && enable.targetValue == 0.0f;
        const bool restingOn = ! enable.isRamping() && enable.targetValue == 1.0f;
        const float eStart = enable.currentValue;

        for (int ch = 0; ch < 2; ++ch)
            a.copyFrom (ch, 0, in.data() + pos, block);
        b.makeCopyOf (a);
        steady.processBlock (a, block, alwaysOn);
        // From block 31 on, this output must equal that of the instance that was on throughout.
        // That works only if the codec path keeps running, with the same packet losses, while the
        // effect is switched off.
        switched.processBlock (b, block, enable);

        for (int i = 0; i < block; ++i)
        {
            // Resting off returns the input of this very block, without the latency delay.
            if (restingOff)
                ASSERT_EQ (b.getSample (0, i), in[pos + (size_t) i]) << "block " << index;
            else if (restingOn)
                ASSERT_EQ (b.getSample (0, i), a.getSample (0, i)) << "block " << index;
        }
        if (index == 30)
        {
            // After 200 of 480 steps e is 0.4167, so sample 199 is 0.5833 of the undelayed input
            // plus 0.4167 of the full effect. The right channel is checked here, the left one
            // above.
            const float e = eStart + 200.0f / 480.0f;
            EXPECT_NEAR (b.getSample (1, 199), (1.0f - e) * in[pos + 199] + e * a.getSample (1, 199), 1e-5f);
        }
    }
}

TEST (VoIPemulation, DriveEnableOffThroughTheParameterLeavesTheBlockAlone)
{
    torvo::TorvoParameterBool param ({ "Drive Enable", 1 }, true, nullptr, { "off", "on" });
    param.resetSmoothers (44100.0);
    // Set after the smoothers were reset, the new value starts a ramp. At 44.1 kHz it takes 441
    // samples, so it ends within the first block of 1024.
    param.setValue (0.0f);
    VoIPemulation fx;
    setUp (fx, 44100.0, 1.0f, 0, 1024);
    const auto in = voiceNoise (1024, 6);
    juce::AudioBuffer<float> buffer (2, 1024);
    for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
    {
        // The buffer is refilled for each pass, so the check after the loop sees the third block
        // only, when the ramp is long over.
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), 1024);
        fx.processBlock (buffer, 1024, &param);
    }
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (0, i), in[(size_t) i]);
}

TEST (VoIPemulation, UnusableRateFallsBackToTheDelayedDry)
{
    // 100 Hz asks the resampler for a ratio of 480, beyond what it can do: no garbage, just dry.
    VoIPemulation fx;
    setUp (fx, 100.0, 1.0f, 0, 64);
    EXPECT_FALSE (fx.isCodecReady());
    // 0.065 · 100 = 6.5, truncated to 6. Although wet is fully up, the output must be the input 6
    // samples late.
    EXPECT_EQ (fx.getLatencySamples(), 6);
    auto on = restingEnable (100.0, 1.0f);
    const auto in = voiceNoise (2000, 7);
    const auto out = run (fx, in, 64, on);
    for (size_t i = 6; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], in[i - 6]);
}

TEST (VoIPemulation, AudioPathAllocatesNothing)
{
    // A run-time test on the macro keeps the body compiled in sanitizer builds and reports the
    // test as skipped rather than passed.
    if (! KLANGMOR_COUNT_MALLOC)
        GTEST_SKIP() << "the sanitizer runtime owns malloc";

    // Everything that needs the heap, from the effect to the buffer of the largest block size, is
    // created before the counter is armed.
    VoIPemulation fx;
    setUp (fx, 44100.0, 0.8f, 60, 256);
    auto on = restingEnable (44100.0, 1.0f);
    const auto in = voiceNoise (8192, 8);
    juce::AudioBuffer<float> buffer (2, 8192);

    // The counter itself must see an allocation, or a zero below would prove nothing.
    countingHere = true;
    counterProbe = std::make_unique<int> (1);
    countingHere = false;
    ASSERT_GT (allocations.load(), 0);

    allocations = 0;
    countingHere = true;
    // The effect was prepared for 256 samples, so 4096 and 8192 exceed that by 16 and 32 times and
    // would expose buffers that grow on demand. The loss setting changes inside the counted
    // section too: 256 % 91 = 74, 4096 % 91 = 1.
    for (int block : { 32, 256, 4096, 8192, 1 })
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), block);
        fx.setPacketLossPercentage (block % 91);
        fx.processBlock (buffer, block, on);
    }
    // Disarmed before the check, so that allocations by the test framework are not counted.
    countingHere = false;
    EXPECT_EQ (allocations.load(), 0);
}

TEST (VoIPemulation, SettingsFromAnotherThreadArriveWhole)
{
    VoIPemulation fx;
    setUp (fx, 48000.0, 0.5f, 10, 256);
    auto on = restingEnable (48000.0, 1.0f);
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        // The writer cycles through the full ranges, wet 0 to 1 in tenths and loss 0 to 90, as
        // fast as it can while the main thread processes.
        for (int i = 0; ! stop.load(); ++i)
        {
            fx.setWet ((float) (i % 11) / 10.0f);
            fx.setPacketLossPercentage (i % 91);
        }
    });
    juce::AudioBuffer<float> buffer (2, 256);
    const auto in = voiceNoise (256, 9);
    // Results are collected instead of asserted in the loop: a failing ASSERT returns at once, and
    // destroying a thread that is still joinable ends the whole program.
    bool finite = true;
    for (int blockIndex = 0; blockIndex < 400; ++blockIndex)
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data(), 256);
        fx.processBlock (buffer, 256, on);
        for (int i = 0; i < 256; ++i)
            finite &= std::isfinite (buffer.getSample (0, i)) && std::abs (buffer.getSample (0, i)) < 4.0f;
    }
    // The flag has to be set before the join, which would otherwise wait forever.
    stop = true;
    writer.join();
    EXPECT_TRUE (finite);
}

TEST (VoIPemulation, ANonFiniteInputSampleDoesNotPoisonTheCodecPath)
{
    VoIPemulation fx;
    setUp (fx, 44100.0, 1.0f, 0, 512);
    auto on = restingEnable (44100.0, 1.0f);
    auto in = voiceNoise (44100, 10);
    // The bad samples come early, so a filter or codec state that took them in would spoil nearly
    // the whole second that follows.
    in[100] = std::numeric_limits<float>::quiet_NaN();
    in[101] = std::numeric_limits<float>::infinity();
    const auto out = run (fx, in, 512, on);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i])) << i;
    // A muted output would pass the check for finite values, so at least one of two later samples
    // must be non-zero.
    EXPECT_GT (std::abs (out.left.back()) + std::abs (out.left[out.left.size() / 2]), 0.0f);
}
