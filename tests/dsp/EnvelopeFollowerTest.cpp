/*
 * Drives one envelope follower per case with constant inputs and checks the level it reaches.
 * Expected values rest on one law: after the set time, 1% of the distance to the input level is
 * left. The remaining cases cover clamped times, a setup in mid-signal and non-finite samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/EnvelopeFollower.h"

TEST (EnvelopeFollower, AttackAndReleaseCoverNinetyNinePercentInTheirTimes)
{
    struct Case { int sampleRate; double attackMs, releaseMs; float input; int attackSamples, releaseSamples; };
    const Case cases[] = {
        { 48000, 5.0, 100.0, 1.0f, 240, 4800 },
        { 44100, 10.0, 50.0, -1.0f, 441, 2205 }, // the sign of the input does not matter
    };

    for (const auto& c : cases)
    {
        EnvelopeFollower f;
        f.setup (c.sampleRate, c.attackMs, c.releaseMs, 1.0);
        for (int i = 0; i < c.attackSamples; ++i)
            f.process (c.input);
        EXPECT_NEAR (f.getEnvelope(), 0.99, 1.0e-9) << c.sampleRate;

        for (int i = 0; i < c.releaseSamples; ++i)
            f.process (0.0f);
        // Release starts from the 0.99 reached above, not from 1, so 1% of that is left: 0.0099.
        EXPECT_NEAR (f.getEnvelope(), 0.99 * 0.01, 1.0e-9) << c.sampleRate;
    }
}

TEST (EnvelopeFollower, NonPositiveTimesFallToTheShortestTime)
{
    EnvelopeFollower f;
    f.setup (44100, 0.0, -3.0, 1.0);
    EXPECT_EQ (f.getAttackMs(), 0.01);
    EXPECT_EQ (f.getReleaseMs(), 0.01);
    // 0.01 ms at 44100 Hz is 0.441 samples, which gives about 2.9e-5; one step from 0 towards 0.5
    // therefore lands near 0.499985.
    EXPECT_NEAR (f.getAttackCoefficient(), std::pow (0.01, 1.0 / 0.441), 1.0e-12);
    EXPECT_LT (f.getAttackCoefficient(), 3.0e-5);
    EXPECT_GT (f.process (0.5f), 0.4999f);
}

TEST (EnvelopeFollower, EnvelopeSurvivesANewSetup)
{
    EnvelopeFollower f;
    for (int i = 0; i < 1000; ++i)
        f.process (0.8f);
    const double before = f.getEnvelope();
    f.setup (96000, 1.0, 1000.0, 1.0);
    // Exact equality: setup may change the coefficients but must leave the running level alone.
    EXPECT_EQ (f.getEnvelope(), before);
}

// One stray NaN or infinity must not hold the envelope for good: the ducked noise would stay
// muted (or turn to NaN) until the plug-in is reloaded.
TEST (EnvelopeFollower, NonFiniteInputDoesNotStickInTheEnvelope)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity() })
    {
        EnvelopeFollower f;
        f.setup (44100, 1.0, 100.0, 1.0);
        for (int i = 0; i < 441; ++i)
            f.process (0.5f);
        f.process (bad);
        // 4410 samples are just one 100 ms release time, so 1% of any excess above 0.5 would
        // remain and miss the tolerance.
        for (int i = 0; i < 4410; ++i)
            f.process (0.5f);
        EXPECT_NEAR (f.getEnvelope(), 0.5, 1.0e-6) << bad;
    }
}
