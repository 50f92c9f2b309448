/*
 * Pins down the linear ramp: its initial value, the exact sample on which it lands, when a new
 * target restarts it, and that the block gain equals stepping it sample by sample.
 */
#include <gtest/gtest.h>

#include "dsp/LinearSmoother.h"

TEST (LinearSmoother, FreshSmootherReadsItsInitialValue)
{
    LinearSmoother s;
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (s.getNextValue(), 0.01f);
}

TEST (LinearSmoother, RampLandsExactlyOnTargetAfterStepsToTarget)
{
    LinearSmoother s;
    s.reset (48000.0, 0.01);
    ASSERT_EQ (s.stepsToTarget, 480);
    s.setTargetValue (0.73f);
    float v = 0.0f;
    for (int i = 0; i < 479; ++i)
    {
        // The first 479 steps stay off the target. The 480th must equal it exactly, so a sum of
        // rounded increments would not do.
        v = s.getNextValue();
        EXPECT_NE (v, 0.73f);
    }
    EXPECT_EQ (s.getNextValue(), 0.73f);
    EXPECT_FALSE (s.isRamping());
}

TEST (LinearSmoother, ZeroStepsJumpsAndSameTargetDoesNotRestart)
{
    LinearSmoother s;
    s.reset (44100.0, 0.0);
    s.setTargetValue (0.4f);
    EXPECT_EQ (s.currentValue, 0.4f);

    LinearSmoother r;
    // Without a reset the ramp takes 441 steps. Repeating the target must not restart it, or a
    // caller that sets it again and again would never let it land.
    r.setTargetValue (0.5f);
    for (int i = 0; i < 100; ++i)
        r.getNextValue();
    const int left = r.countdown;
    r.setTargetValue (0.5f);
    EXPECT_EQ (r.countdown, left);
    r.setTargetValue (0.6f);
    EXPECT_EQ (r.countdown, 441);
}

TEST (LinearSmoother, ApplyGainMatchesPerSampleRamp)
{
    LinearSmoother a, b;
    a.reset (1000.0, 0.01);
    b.reset (1000.0, 0.01);
    a.setTargetValue (2.0f);
    b.setTargetValue (2.0f);
    // The ramp takes 10 steps, so 23 samples cover both the ramp and the rest after it.
    float l[23], r[23];
    for (int i = 0; i < 23; ++i)
        l[i] = r[i] = 1.0f + (float) i;
    a.applyGain (l, r, 23);
    for (int i = 0; i < 23; ++i)
    {
        const float g = b.getNextValue();
        EXPECT_EQ (l[i], (1.0f + (float) i) * g);
        EXPECT_EQ (r[i], l[i]);
    }
}
