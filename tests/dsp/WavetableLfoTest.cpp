#include <gtest/gtest.h>

#include "dsp/WavetableLfo.h"
#include "dsp/WhiteNoise.h"

#include <cmath>
#include <vector>

namespace
{
// The 48-bit linear congruential rule the modulator's table is drawn with, written out
// independently of the library so a change of generator shows up here.
struct ReferenceLcg
{
    uint64_t seed;
    int32_t nextInt()
    {
        seed = (seed * 0x5DEECE66DULL + 11) & 0xffffffffffffULL;
        return (int32_t) (uint32_t) (seed >> 16);
    }
    float nextFloat() { return std::min (0.9999999f, (float) (uint32_t) nextInt() / 4294967296.0f); }
};

// Straight transcription of the modulator: a two-level table per cycle and a 100 Hz one-pole.
std::vector<float> referenceRawValues (int64_t seed, double rate, float hz, int count)
{
    ReferenceLcg lcg { (uint64_t) seed };
    auto level = [&] { return lcg.nextFloat() * 2.0f - 1.0f; };
    float r1 = level(), r2 = level();
    const double a = std::exp (-2.0 * M_PI * 100.0 / rate), b = 1.0 - a;
    const float inc = (float) (1024.0 * hz / rate);
    float phase = 0.0f;
    double g = 0.0;
    std::vector<float> out;
    for (int i = 0; i < count; ++i)
    {
        if (phase >= 1024.0f)
        {
            phase -= 1024.0f;
            r1 = level();
            r2 = level();
        }
        const float v = (int) phase < 512 ? r1 : r2;
        phase += inc;
        g = a * g + b * v;
        out.push_back ((float) ((g + 1.0) / 2.0));
    }
    return out;
}
} // namespace

TEST (WavetableLfo, SeededSequenceFollowsTheTwoLevelRuleAndRefillsOncePerCycle)
{
    // 8.33 Hz at 44.1 kHz: 0.1934 table positions per sample, so two seconds hold 16 refills.
    WavetableLfo lfo (12345);
    lfo.prepare (44100.0);
    lfo.setRate (8.33f);
    EXPECT_NEAR (lfo.getPhaseIncrement(), 0.1934f, 1e-4f);

    const auto expected = referenceRawValues (12345, 44100.0, 8.33f, 88200);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (lfo.nextRawValue(), expected[i], 1e-6f) << "sample " << i;

    // The library generator is the same rule: from seed 1 its first new seed is 0x5DEECE66D + 11.
    juce::Random r (1);
    EXPECT_EQ (r.nextInt(), (int32_t) (uint32_t) ((0x5DEECE66DULL + 11) >> 16));
}

TEST (WavetableLfo, SameSeedRepeatsOtherSeedDiffers)
{
    WavetableLfo a (7), b (7), c (8);
    bool differs = false;
    for (int i = 0; i < 20000; ++i)
    {
        const float va = a.nextValue();
        ASSERT_EQ (va, b.nextValue());
        differs |= va != c.nextValue();
    }
    EXPECT_TRUE (differs);
}

TEST (WavetableLfo, OutputRangeFollowsDepth)
{
    struct Case { float depth; float lo, hi; bool raw; };
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f, true }, { 1.0f, 0.0f, 1.0f, false },
        { 0.0f, 0.0f, 0.0f, true }, { 0.0f, 0.5f, 0.5f, false },
        { 0.5f, 0.0f, 0.5f, true }, { 0.5f, 0.25f, 0.75f, false },
    };
    for (const auto& c : cases)
    {
        WavetableLfo lfo (99);
        lfo.prepare (48000.0);
        lfo.setRate (40.0f);
        lfo.depth.setTargetValue (c.depth);
        lfo.depth.snapToTarget();
        float lo = 2.0f, hi = -2.0f;
        for (int i = 0; i < 48000; ++i)
        {
            const float v = c.raw ? lfo.nextRawValue() : lfo.nextValue();
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
        EXPECT_GE (lo, c.lo - 1e-6f) << c.depth << (c.raw ? " raw" : " centred");
        EXPECT_LE (hi, c.hi + 1e-6f) << c.depth << (c.raw ? " raw" : " centred");
        if (c.depth == 0.0f)
            EXPECT_EQ (lo, hi);
        else
            EXPECT_GT (hi - lo, 0.1f * c.depth); // it actually moves
    }
}

TEST (WavetableLfo, RateSettersFloorAndIgnoreRepeats)
{
    WavetableLfo lfo (1);
    lfo.prepare (44100.0);
    lfo.setRate (0.0f);
    EXPECT_FLOAT_EQ (lfo.getRate(), 0.01f);
    lfo.setRateDirect (-3.0f);
    EXPECT_EQ (lfo.getRate(), 0.0f);
    EXPECT_EQ (lfo.getPhaseIncrement(), 0.0f);
    lfo.setRateDirect (4.15f);
    EXPECT_NEAR (lfo.getPhaseIncrement(), 1024.0f * 4.15f / 44100.0f, 1e-7f);

    // Same rate: the stored state is untouched, so the sequence continues as if nothing happened.
    WavetableLfo ref (1);
    ref.prepare (44100.0);
    ref.setRateDirect (4.15f);
    for (int i = 0; i < 1000; ++i)
    {
        lfo.setRate (4.15f);
        ASSERT_EQ (lfo.nextRawValue(), ref.nextRawValue());
    }
}

TEST (WhiteNoise, FirstDrawAndTriggerProbability)
{
    WhiteNoise noise;
    const auto first = noise.next();
    EXPECT_EQ (first.w1, (int32_t) 0xefcdab89u);
    EXPECT_LT (first.trigger, 0.0f);

    // A threshold near 2 fires with probability (2 − threshold) / 4.
    const double threshold = 1.9;
    const int draws = 400000;
    int fired = 0;
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < draws; ++i)
    {
        const auto d = noise.next();
        fired += 2.0 * (double) WhiteNoise::scale * d.w1 > threshold;
        lo = std::min (lo, d.noise);
        hi = std::max (hi, d.noise);
    }
    EXPECT_NEAR ((double) fired / draws, (2.0 - threshold) / 4.0, 0.002);
    EXPECT_GE (lo, -1.0f);
    EXPECT_LT (hi, 1.0f);

    WhiteNoise a, b;
    a.seed (1, 2);
    b.seed (1, 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (a.next().w2, b.next().w2);
}
