#include <gtest/gtest.h>

#include "BlockRunner.h"
#include "dsp/FFTeffect.h"
#include "processor/TorvoParameters.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>
#include <vector>

// Counts heap allocations made while a test has armed the counter, to show the audio path allocates
// nothing even across size changes.
static std::atomic<bool> countAllocations { false };
static std::atomic<int> allocationCount { 0 };

void* operator new (std::size_t size)
{
    if (countAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
constexpr double rate = 44100.0;

LinearSmoother restingEnable (float value)
{
    LinearSmoother s;
    s.reset (rate);
    s.setTargetValue (value);
    s.snapToTarget();
    return s;
}

std::vector<float> noise (int n, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = d (gen);
    return v;
}

// The left output of a block run; the right one too when asked for.
std::vector<float> run (FFTeffect& fx, const std::vector<float>& in, int block, LinearSmoother& enable,
                        std::vector<float>* rightOut = nullptr)
{
    auto out = runInBlocks (in, block, [&] (juce::AudioBuffer<float>& b, int n) { fx.processWithMix (b, n, enable); });
    if (rightOut != nullptr)
        *rightOut = std::move (out.right);
    return std::move (out.left);
}

FFTeffect& makeEffect (FFTeffect& fx, int mode, float p1, float p2, int block = 512)
{
    fx.setMode (mode);
    fx.prepare (rate, block);
    fx.setSizeFromParameter (p2);
    fx.setMix (p1);
    return fx;
}
} // namespace

TEST (FFTeffect, SizeAndLatencyFollowParameterTwo)
{
    struct Case { float p2; int size; };
    for (const auto c : { Case { 0.0f, 32 }, Case { 0.14f, 32 }, Case { 0.15f, 64 }, Case { 0.5f, 256 },
                          Case { 0.99f, 2048 }, Case { 1.0f, 4096 } })
    {
        FFTeffect fx;
        EXPECT_EQ (fx.getLatencySamples(), 32);
        fx.setSizeFromParameter (c.p2);
        EXPECT_EQ (fx.getLatencySamples(), c.size) << c.p2;

        // The engine picks the size up at the next block.
        fx.prepare (rate, 64);
        juce::AudioBuffer<float> b (2, 64);
        b.clear();
        auto on = restingEnable (1.0f);
        fx.processWithMix (b, 64, on);
        EXPECT_EQ (fx.getFftSize(), c.size);
        EXPECT_EQ (fx.getHopSize(), c.size / 4);
    }
}

TEST (FFTeffect, MixZeroIsTheInputDelayedByTheLatencyBitForBit)
{
    // Block sizes that do and do not divide the hop, and a host block larger than the prepared one.
    struct Case { int mode; float p2; int block; int preparedBlock; };
    const Case cases[] = { { 0, 0.0f, 64, 64 }, { 2, 0.5f, 100, 100 }, { 0, 1.0f, 512, 512 }, { 2, 1.0f, 1500, 256 } };
    for (const auto& c : cases)
    {
        FFTeffect fx;
        makeEffect (fx, c.mode, 0.0f, c.p2, c.preparedBlock);
        auto on = restingEnable (1.0f);
        const auto in = noise (20000, 3);
        // Let the mix ramp from its initial value reach 0 before comparing.
        std::vector<float> right;
        const auto out = run (fx, in, c.block, on, &right);
        const int latency = fx.getLatencySamples();
        for (size_t i = 2000; i < in.size(); ++i)
        {
            const float expected = i >= (size_t) latency ? in[i - (size_t) latency] : 0.0f;
            ASSERT_EQ (out[i], expected) << "mode " << c.mode << " size " << latency << " at " << i;
            ASSERT_EQ (right[i], -0.5f * expected);
        }
    }
}

TEST (FFTeffect, DryShareLinesUpWithTheWetShareAtEveryMix)
{
    // A click through the mix: with an undelayed dry share a copy of it would come out at once.
    const int clickAt = 1000;
    for (int mode : { 0, 2 })
        for (float m : { 0.25f, 0.5f, 1.0f })
            for (float p2 : { 0.0f, 0.5f, 1.0f })
            {
                FFTeffect fx;
                makeEffect (fx, mode, m, p2);
                auto on = restingEnable (1.0f);
                std::vector<float> in (12000, 0.0f);
                in[clickAt] = 1000.0f;
                const auto out = run (fx, in, 256, on);
                const int latency = fx.getLatencySamples();

                for (int i = 0; i <= clickAt; ++i)
                    ASSERT_NEAR (out[(size_t) i], 0.0f, 1e-3f) << "mode " << mode << " mix " << m << " at " << i;

                if (mode == FFTeffect::quantizationMode)
                {
                    size_t peak = 0;
                    for (size_t i = 0; i < out.size(); ++i)
                        if (std::abs (out[i]) > std::abs (out[peak]))
                            peak = i;
                    EXPECT_EQ ((int) peak, clickAt + latency) << "mix " << m << " size " << latency;
                }
            }
}

TEST (STFT, UntouchedSpectrumComesBackDoubledAfterExactlyNSamples)
{
    for (int size : { 32, 256, 4096 })
    {
        STFT engine (2);
        engine.requestSettings (size, 4, STFT::hammingWindow);
        const auto in = noise (3 * size + 4096, 9);
        std::vector<float> left = in, right = in;
        float* data[2] = { left.data(), right.data() };
        engine.process (data, nullptr, (int) in.size());

        // The symmetric Hamming window at four-fold overlap sums to a constant within about 1 %.
        double err = 0.0, ref = 0.0;
        for (size_t i = 2 * (size_t) size; i < in.size(); ++i)
        {
            const double d = left[i] - 2.0 * in[i - (size_t) size];
            err += d * d;
            ref += 4.0 * in[i - (size_t) size] * in[i - (size_t) size];
            ASSERT_EQ (left[i], right[i]);
        }
        EXPECT_LT (std::sqrt (err / ref), 0.02) << size;
    }
}

TEST (FFTeffect, RobotisedNoiseBuzzesAtRateOverHop)
{
    for (float p2 : { 0.5f, 1.0f })
    {
        FFTeffect fx;
        makeEffect (fx, FFTeffect::robotizationMode, 1.0f, p2);
        auto on = restingEnable (1.0f);
        const auto out = run (fx, noise (30 * 4096, 5), 512, on);
        const int hop = fx.getLatencySamples() / 4;

        auto correlation = [&] (int lag) {
            double xy = 0.0, xx = 0.0;
            for (size_t i = 8192; i + (size_t) lag < out.size(); ++i)
            {
                xy += out[i] * out[i + (size_t) lag];
                xx += out[i] * out[i];
            }
            return xy / xx;
        };
        // A pulse every hop samples: strong correlation at the hop, none half-way between pulses.
        EXPECT_GT (correlation (hop), 0.5) << hop;
        EXPECT_LT (std::abs (correlation (hop / 2)), 0.1) << hop;
    }
}

TEST (FFTeffect, QuietInputLosesEveryEvenBinAndKeepsOnlyTheSineParts)
{
    // Below 1 every real part truncates to 0, so each frame keeps only its imaginary (odd, sine)
    // part: a quiet constant has almost none of it, quiet noise keeps about half of its energy.
    FFTeffect quiet, loud;
    makeEffect (quiet, FFTeffect::quantizationMode, 1.0f, 0.5f);
    makeEffect (loud, FFTeffect::quantizationMode, 1.0f, 0.5f);
    auto on1 = restingEnable (1.0f), on2 = restingEnable (1.0f);
    const std::vector<float> dc (8192, 1.0e-3f);
    const auto outQuiet = run (quiet, dc, 512, on1);
    const auto in = noise (8192, 4, 1.0e-3f);
    const auto outNoise = run (loud, in, 512, on2);

    double eQuiet = 0.0, eNoise = 0.0, eIn = 0.0;
    for (size_t i = 1024; i < dc.size(); ++i)
    {
        eQuiet += outQuiet[i] * outQuiet[i];
        eNoise += outNoise[i] * outNoise[i];
        eIn += in[i] * in[i];
    }
    // The symmetric window is not exactly even about the frame start, hence a small residue for
    // the constant.
    EXPECT_LT (eQuiet, 1e-3 * eIn);
    EXPECT_GT (eNoise, 0.5 * eIn);
}

TEST (FFTeffect, EnableRestingOffLeavesTheBlockUntouchedAndRampsLandOnSteadyStates)
{
    const auto in = noise (30000, 11);
    const int block = 480;

    FFTeffect steady, switched;
    makeEffect (steady, FFTeffect::quantizationMode, 0.6f, 0.5f, block);
    makeEffect (switched, FFTeffect::quantizationMode, 0.6f, 0.5f, block);

    auto alwaysOn = restingEnable (1.0f);
    auto enable = restingEnable (0.0f);
    juce::AudioBuffer<float> a (2, block), b (2, block);

    for (size_t pos = 0, blockIndex = 0; pos + (size_t) block <= in.size(); pos += (size_t) block, ++blockIndex)
    {
        if (blockIndex == 20)
            enable.setTargetValue (1.0f); // ramp on, 441 steps across a block boundary
        if (blockIndex == 40)
            enable.setTargetValue (0.0f);

        const bool restingOff = ! enable.isRamping() && enable.targetValue == 0.0f;
        const bool restingOn = ! enable.isRamping() && enable.targetValue == 1.0f;
        const float eStart = enable.currentValue;

        for (int i = 0; i < block; ++i)
        {
            a.setSample (0, i, in[pos + (size_t) i]);
            a.setSample (1, i, in[pos + (size_t) i]);
        }
        b.makeCopyOf (a);
        steady.processWithMix (a, block, alwaysOn);
        switched.processWithMix (b, block, enable);

        for (int i = 0; i < block; ++i)
        {
            const float x = in[pos + (size_t) i];
            if (restingOff)
                ASSERT_EQ (b.getSample (0, i), x) << "block " << blockIndex;
            else if (restingOn)
                ASSERT_EQ (b.getSample (0, i), a.getSample (0, i)) << "block " << blockIndex;
        }

        // Inside the ramp: a straight crossfade between the input and the steady mixed output.
        if (blockIndex == 20)
        {
            const float e = eStart + 1.0f / 441.0f * 100.0f;
            EXPECT_NEAR (b.getSample (0, 99), (1.0f - e) * in[pos + 99] + e * a.getSample (0, 99), 1e-5f);
        }
    }
}

TEST (FFTeffect, AudioPathAllocatesNothingAcrossSizeChangesAndLargeBlocks)
{
    FFTeffect fx;
    makeEffect (fx, FFTeffect::robotizationMode, 0.5f, 0.0f, 256);
    auto on = restingEnable (1.0f);
    juce::AudioBuffer<float> buffer (2, 4096);
    const auto in = noise (4096, 2);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, in.data(), 4096);

    // The counter itself must see an allocation, or a zero below would prove nothing.
    countAllocations = true;
    auto probe = std::make_unique<int> (1);
    countAllocations = false;
    ASSERT_GT (allocationCount.load(), 0);

    allocationCount = 0;
    countAllocations = true;
    for (float p2 : { 0.0f, 1.0f, 0.3f, 0.7f, 1.0f, 0.0f })
    {
        fx.setSizeFromParameter (p2);
        fx.processWithMix (buffer, 4096, on);
    }
    countAllocations = false;
    EXPECT_EQ (allocationCount.load(), 0);
}

TEST (FFTeffect, SettingsFromAnotherThreadArriveWhole)
{
    // State restore writes the settings from the message thread while the audio thread runs.
    FFTeffect fx;
    makeEffect (fx, FFTeffect::robotizationMode, 0.5f, 0.0f, 128);
    auto on = restingEnable (1.0f);
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            fx.setSizeFromParameter ((float) (i % 8) / 7.0f);
            fx.setMix ((float) (i % 5) / 4.0f);
        }
    });
    juce::AudioBuffer<float> buffer (2, 128);
    bool finite = true;
    for (int blockIndex = 0; blockIndex < 2000; ++blockIndex)
    {
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        fx.processWithMix (buffer, 128, on);
        const int size = fx.getFftSize();
        finite &= std::isfinite (buffer.getSample (0, 127)) && size >= 32 && size <= 4096 && (size & (size - 1)) == 0;
    }
    stop = true;
    writer.join();
    EXPECT_TRUE (finite);
}

TEST (FFTeffect, DriveEnableParameterDrivesTheCrossfade)
{
    torvo::TorvoParameterBool param ({ "Drive Enable", 1 }, true, nullptr, { "off", "on" });
    param.resetSmoothers (rate);
    param.setValue (0.0f);

    FFTeffect fx;
    makeEffect (fx, FFTeffect::robotizationMode, 1.0f, 0.0f, 1024);
    juce::AudioBuffer<float> buffer (2, 1024);
    const auto in = noise (1024, 8);
    for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data(), 1024);
        fx.processWithMix (buffer, 1024, &param);
    }
    // Ramped off by now: the input passes bit for bit.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (0, i), in[(size_t) i]);
}
