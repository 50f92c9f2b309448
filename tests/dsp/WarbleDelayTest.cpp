#include <gtest/gtest.h>

#include "dsp/EnableControl.h"
#include "dsp/WarbleDelay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
const double rates[] = { 44100.0, 96000.0, 192000.0, 384000.0, 768000.0 };

struct Switch : torvo::EnableControl
{
    LinearSmoother ramp;
    explicit Switch (double rate) { ramp.reset (rate); ramp.setTargetValue (1.0f); ramp.snapToTarget(); }
    LinearSmoother& getValueSmoother() noexcept override { return ramp; }
};
} // namespace

TEST (WarbleDelay, DepthZeroIsExactlyAThreeSampleDelay)
{
    for (double rate : rates)
    {
        WarbleDelay warble;
        warble.setDepth (0.0f);
        warble.setRate (0.7f);
        warble.prepare (rate);

        std::vector<float> in (5000), left (5000), right (5000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = std::sin (0.37f * (float) i) * (i % 7 == 0 ? -1.0f : 0.5f);
        for (size_t i = 0; i < in.size(); ++i)
        {
            left[i] = in[i];
            right[i] = -in[i];
            warble.processSample (&left[i], &right[i]);
        }
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = i < 3 ? 0.0f : in[i - 3];
            ASSERT_EQ (left[i], expected) << rate << " at " << i;
            ASSERT_EQ (right[i], -expected) << rate << " at " << i;
        }
    }
}

TEST (WarbleDelay, DelayStaysWithinTwoMillisecondsAtEveryRate)
{
    // Hermite interpolation is exact on a straight line, so a ramp input reveals the delay of every
    // output sample: n − y/k. A read outside the written history would break the line.
    for (double rate : rates)
    {
        WarbleDelay warble;
        warble.seedModulator (7);
        warble.setDepth (1.0f);
        warble.setRate (1.0f);
        warble.prepare (rate);

        const int maxDepth = (int) (0.002 * rate);
        ASSERT_EQ (warble.getMaximumDepthSamples(), maxDepth);
        ASSERT_GE (warble.getRingLength(), 3 + maxDepth + 1);

        const int n = (int) (0.25 * rate);
        const double k = 1.0 / n;
        double longest = 0.0, shortest = 1.0e9;
        for (int i = 0; i < n; ++i)
        {
            float l = (float) (k * i), r = (float) (k * i);
            warble.processSample (&l, &r);
            ASSERT_EQ (l, r);
            if (i < maxDepth + 8)
                continue;
            const double delay = i - l / k;
            longest = std::max (longest, delay);
            shortest = std::min (shortest, delay);
        }
        const double slack = 0.1 + 4.0e-7 * n; // float resolution of the ramp
        EXPECT_GE (shortest, 3.0 - slack) << rate;
        EXPECT_LE (longest, 3.0 + maxDepth + slack) << rate;
        EXPECT_GT (longest, 3.0 + 0.9 * maxDepth) << rate; // the full depth is actually used
    }
}

TEST (WarbleDelay, HistorySurvivesAPreparationThatGrowsTheRing)
{
    WarbleDelay warble;
    warble.setDepth (0.0f);
    warble.prepare (44100.0);
    const int before = warble.getRingLength();

    // An impulse on the last sample before the preparation comes out three samples later.
    for (int i = 0; i < 500; ++i)
    {
        float l = i == 499 ? 1.0f : 0.0f, r = l;
        warble.processSample (&l, &r);
    }
    warble.prepare (768000.0);
    ASSERT_GT (warble.getRingLength(), before);

    for (int i = 0; i < 5; ++i)
    {
        float l = 0.0f, r = 0.0f;
        warble.processSample (&l, &r);
        EXPECT_EQ (l, i == 2 ? 1.0f : 0.0f) << i;
    }
}

TEST (WarbleDelay, SilenceAfterSoundPlaysOutTheRing)
{
    WarbleDelay warble;
    warble.seedModulator (3);
    warble.setDepth (1.0f);
    warble.setRate (0.5f);
    warble.prepare (44100.0);
    for (int i = 0; i < 4410; ++i)
    {
        float l = 0.8f, r = 0.8f;
        warble.processSample (&l, &r);
    }
    int audible = 0;
    for (int i = 0; i < 200; ++i)
    {
        float l = 0.0f, r = 0.0f;
        warble.processSample (&l, &r);
        if (l != 0.0f)
            audible = i + 1;
    }
    // Between 3 and 3 + 88 samples of tail, plus the interpolator's reach of one sample.
    EXPECT_GE (audible, 3);
    EXPECT_LE (audible, 3 + 88 + 2);
}

TEST (WarbleDelay, SwitchingOnFadesIntoTheLiveSignalNotIntoOldAudio)
{
    // The drive plays a tone, fades off and rests off for a while, then fades on again. Whatever
    // played before it went off must not come back: in silence the fade-in stays silent, and with
    // no modulation the fade-in is exactly the live input crossfaded into itself 3 samples late.
    constexpr double rate = 44100.0;
    constexpr int block = 256;
    struct Case { float depth; bool silentWhenSwitchedOn; };
    for (const auto c : { Case { 1.0f, true }, Case { 0.0f, false } })
    {
        WarbleDelay warble;
        warble.seedModulator (11);
        warble.setDepth (c.depth);
        warble.setRate (0.3f);
        warble.prepare (rate);
        Switch enable (rate);

        std::vector<float> in (200 * block);
        for (size_t i = 0; i < in.size(); ++i)
        {
            const bool sounding = ! c.silentWhenSwitchedOn || i < 60 * block;
            in[i] = sounding ? 0.8f * std::sin (0.06f * (float) i) : 0.0f;
        }

        double worst = 0.0;
        std::vector<float> l (block), r (block);
        for (int b = 0; b < 200; ++b)
        {
            if (b == 50)
                enable.ramp.setTargetValue (0.0f);
            if (b == 150)
                enable.ramp.setTargetValue (1.0f);

            auto e = enable.ramp; // the ramp the block will follow, sample by sample
            const size_t pos = (size_t) b * block;
            std::copy (in.begin() + (long) pos, in.begin() + (long) pos + block, l.begin());
            r = l;
            warble.processBlock (l.data(), r.data(), block, &enable);

            if (b < 150 || b > 153)
                continue;
            for (int i = 0; i < block; ++i)
            {
                const float g = e.getNextValue();
                const size_t n = pos + (size_t) i;
                const double expected = c.silentWhenSwitchedOn ? 0.0 : (1.0 - g) * in[n] + g * in[n - 3];
                worst = std::max (worst, std::abs (l[(size_t) i] - expected));
                ASSERT_EQ (l[(size_t) i], r[(size_t) i]);
            }
        }
        EXPECT_LT (worst, 1e-6) << "depth " << c.depth;
    }
}
