#include <gtest/gtest.h>

#include "dsp/ClicksDrops.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

// The processor's mapping for normalised parameters p1, p2 (d = p²).
void applyClicks (torvo::ClicksGenerator& clicks, float p1, float p2)
{
    const float d1 = p1 * p1, d2 = p2 * p2;
    clicks.setAmplitude (d1);
    clicks.setClickThreshold (2.0f - 0.00642f * d2 * d2);
}

void applyDrops (torvo::DropsEmulation& drops, float p1, float p2)
{
    drops.setFloorLevel (1.0f - p1);
    drops.setModulationDepth (p1);
    drops.setRateControl (p2 * p2);
}

// Number of samples of a steady non-silent input that the generator replaces.
int countClicks (torvo::ClicksGenerator& clicks, int numSamples)
{
    int count = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        float l = 0.25f, r = 0.3f;
        clicks.processSample (&l, &r);
        if (l != 0.25f || r != 0.3f)
        {
            EXPECT_EQ (l, r);
            ++count;
        }
    }
    return count;
}
} // namespace

TEST (ClicksGenerator, FiresAtTheRateItsThresholdGives)
{
    // Probability per sample is (2 − T) / 4; the noise source starts from its fixed seed, so the
    // counts are reproducible. Tolerance: five binomial standard deviations.
    const float p2Values[] = { 1.0f, 0.8f, 0.6f };
    constexpr int n = 4000000;

    for (float p2 : p2Values)
    {
        torvo::ClicksGenerator clicks;
        applyClicks (clicks, 1.0f, p2);
        clicks.prepare (rate, 4096.0);
        const float d2 = p2 * p2;
        const double p = 0.00642 * d2 * d2 / 4.0;
        const double expected = p * n;
        const int count = countClicks (clicks, n);
        EXPECT_NEAR (count, expected, 5.0 * std::sqrt (expected * (1.0 - p)) + 1.0) << "p2 " << p2;
    }
}

TEST (ClicksGenerator, ThresholdExtremes)
{
    struct Case { float threshold; double minShare, maxShare; };
    const Case cases[] = {
        { 2.0f, 0.0, 0.0 },   // the trigger stays below 2: never
        { 0.0f, 0.45, 0.55 }, // half of the triggers are positive
    };
    for (const auto& c : cases)
    {
        torvo::ClicksGenerator clicks;
        clicks.setAmplitude (1.0f);
        clicks.setClickThreshold (c.threshold);
        clicks.prepare (rate, 4096.0);
        const int n = 100000;
        const double share = countClicks (clicks, n) / (double) n;
        EXPECT_GE (share, c.minShare) << c.threshold;
        EXPECT_LE (share, c.maxShare) << c.threshold;
    }
}

TEST (ClicksGenerator, LeavesSilenceAndZeroAmplitudeUntouched)
{
    struct Case { const char* what; float p1; float left; float right; };
    const Case cases[] = {
        { "silence", 1.0f, 0.0f, 0.0f },
        { "near silence", 1.0f, 0.0004f, 0.0005f },
        { "cancelling channels", 1.0f, 0.5f, -0.5f },
        { "amplitude 0", 0.0f, 0.4f, 0.3f },
    };
    for (const auto& c : cases)
    {
        torvo::ClicksGenerator clicks;
        clicks.setAmplitude (c.p1 * c.p1);
        clicks.setClickThreshold (0.0f); // fires on every other sample where allowed
        clicks.prepare (rate, 4096.0);
        for (int i = 0; i < 20000; ++i)
        {
            float l = c.left, r = c.right;
            clicks.processSample (&l, &r);
            ASSERT_EQ (l, c.left) << c.what << " at " << i;
            ASSERT_EQ (r, c.right) << c.what << " at " << i;
        }
    }
}

TEST (ClicksGenerator, ClickHeightFollowsAmplitude)
{
    torvo::ClicksGenerator clicks;
    applyClicks (clicks, 0.5f, 1.0f);
    clicks.prepare (rate, 4096.0);
    float largest = 0.0f;
    for (int i = 0; i < 2000000; ++i)
    {
        float l = 0.25f, r = 0.25f;
        clicks.processSample (&l, &r);
        if (l != 0.25f)
            largest = std::max (largest, std::abs (l));
    }
    // Up to ±1.4 × amplitude, amplitude d1 = 0.25.
    EXPECT_LE (largest, 1.4f * 0.25f);
    EXPECT_GT (largest, 0.5f * 0.25f);
}

// The click pattern is fixed from construction, so a reset (a transport restart, a bounce) must
// start it again: two bounces of the same passage then click at the same places.
TEST (ClicksGenerator, ResetStartsThePatternAgainLikeAFreshGenerator)
{
    auto play = [] (torvo::ClicksGenerator& clicks) {
        std::vector<float> out;
        for (int i = 0; i < 200000; ++i)
        {
            float l = 0.25f * std::sin (0.01f * (float) i), r = l;
            clicks.processSample (&l, &r);
            out.push_back (l);
        }
        return out;
    };
    for (bool seeded : { false, true })
    {
        torvo::ClicksGenerator used, fresh;
        for (auto* c : { &used, &fresh })
        {
            if (seeded)
                c->seedNoise (0x12345678u, 0x9abcdef0u);
            applyClicks (*c, 1.0f, 1.0f);
            c->prepare (rate, 4096.0);
        }
        play (used);
        used.reset();
        const auto again = play (used);
        const auto reference = play (fresh);
        EXPECT_TRUE (again == reference) << (seeded ? "seeded" : "construction seed");
        int clicked = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            clicked += reference[i] != 0.25f * std::sin (0.01f * (float) i) ? 1 : 0;
        EXPECT_GT (clicked, 100); // the pattern has clicks to compare
    }
}

TEST (DropsEmulation, FullDepthSwingsTheLevelBetweenSilenceAndUnity)
{
    torvo::DropsEmulation drops;
    drops.seedModulator (1234);
    applyDrops (drops, 1.0f, 0.5f);
    drops.prepare (rate, 4096.0);
    for (int i = 0; i < 1000; ++i)
    {
        float l = 1.0f, r = 1.0f;
        drops.processSample (&l, &r);
    }
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < (int) rate * 2; ++i)
    {
        float l = 1.0f, r = 1.0f;
        drops.processSample (&l, &r);
        ASSERT_EQ (l, r);
        lowest = std::min (lowest, l);
        highest = std::max (highest, l);
    }
    EXPECT_GE (lowest, 0.0f);
    EXPECT_LE (highest, 1.0f);
    EXPECT_LT (lowest, 0.25f);
    EXPECT_GT (highest, 0.75f);
}
