/*
 * Tests the two lo-fi effects, GSMemulation and InterferenceDrive, and the quantiser function,
 * against properties that hold whatever the random draws are: hold periods, buffer length, limits
 * on dropouts and bit depth. The templated helpers serve both effects: setUp seeds and prepares
 * one at fixed wet and error amounts, render feeds it the test signal, optionally cut to silence,
 * and rmsOf measures a stretch of the result. Effects keep state between samples, so each
 * comparison starts from freshly built objects.
 */
#include <gtest/gtest.h>

#include "dsp/GsmInterference.h"

#include <cmath>
#include <vector>

namespace
{
// A steady, never-silent test signal: two sines, different on each channel.
float signal (int i, double rate, int channel)
{
    // The left channel carries 220 Hz and the right 330 Hz. The peaks add up to at most 0.65, and
    // the 0.05 offset shifts the sum off centre.
    const double t = i / rate;
    return (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * channel) * t)
                    + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 1830.0 * t) + 0.05);
}

// Settings set before and after preparation, as a host that restores a session does, so the
// ramps are already at rest when processing starts.
template <typename Drive>
void setUp (Drive& drive, double rate, float wet, float errors, juce::int64 seed)
{
    // Seeding comes before everything else, so that later random draws can be repeated from the
    // seed.
    drive.seedRandom (seed);
    drive.setWet (wet);
    drive.setErrors (errors);
    drive.prepare (rate, 4096.0);
    drive.setWet (wet);
    drive.setErrors (errors);
}

template <typename Drive>
std::vector<float> render (Drive& drive, double rate, int numSamples, int silenceFrom = -1)
{
    // Frames are interleaved: frame i sits at 2 * i (left) and 2 * i + 1 (right). A negative
    // silenceFrom means that the input never falls silent.
    std::vector<float> out ((size_t) numSamples * 2);
    for (int i = 0; i < numSamples; ++i)
    {
        const bool silent = silenceFrom >= 0 && i >= silenceFrom;
        float l = silent ? 0.0f : signal (i, rate, 0);
        float r = silent ? 0.0f : signal (i, rate, 1);
        drive.processSample (&l, &r);
        out[(size_t) i * 2] = l;
        out[(size_t) i * 2 + 1] = r;
    }
    return out;
}

double rmsOf (const std::vector<float>& stereo, int from, int to)
{
    // The bounds are in frames, hence the doubling. An empty range gives 0, as the divisor is kept
    // at 1 or more.
    double sum = 0.0;
    for (int i = from * 2; i < to * 2; ++i)
        sum += (double) stereo[(size_t) i] * stereo[(size_t) i];
    return std::sqrt (sum / std::max (1, (to - from) * 2));
}
} // namespace

TEST (GsmInterference, HoldLengthFollowsTheRate)
{
    // The hold length counts the extra samples for which a value is kept, so the interference
    // effect's period is one longer: 6 at 44.1 kHz means a new value every 7 samples, or 6300 per
    // second, and 1 at 8 kHz means every 2 samples.
    struct Case { double rate; float gsm; float interference; };
    const Case cases[] = { { 44100.0, 4.0f, 6.0f }, { 8000.0, 0.0f, 1.0f }, { 192000.0, 17.0f, 27.0f } };
    for (const auto& c : cases)
    {
        torvo::GSMemulation gsm;
        torvo::InterferenceDrive interference;
        gsm.prepare (c.rate, 4096.0);
        interference.prepare (c.rate, 4096.0);
        EXPECT_EQ (gsm.getHoldLength(), c.gsm) << c.rate;
        EXPECT_EQ (interference.getHoldLength(), c.interference) << c.rate;
    }
}

TEST (GsmInterference, RepeatLineHoldsTheLongestRepeatAtEveryRate)
{
    // Between about 48.2 and 67.4 kHz a line sized for the base delay alone wrapped the longest
    // repeats onto recent audio.
    for (double rate : { 44100.0, 48000.0, 48200.0, 56000.0, 67400.0, 96000.0, 192000.0 })
    {
        torvo::GSMemulation gsm;
        gsm.prepare (rate, 4096.0);
        // The longest repeat is the base delay plus the whole random spread, turned into samples.
        // The line must hold that and two samples more.
        const double longest = (torvo::GSMemulation::repeatDelaySeconds + torvo::GSMemulation::repeatSpreadSeconds) * rate;
        EXPECT_GE (gsm.getRepeatLineLength(), longest + 2.0) << rate;
    }
}

TEST (GsmInterference, InterferenceTakesANewSampleEveryHoldLengthPlusOne)
{
    // Without an output filter the held, quantised samples reach the output as runs.
    for (double rate : { 44100.0, 8000.0 })
    {
        torvo::InterferenceDrive interference;
        setUp (interference, rate, 1.0f, 0.0f, 5);
        const auto out = render (interference, rate, 4000);
        // Every change of the output falls on the same phase of the hold period.
        const int period = (int) interference.getHoldLength() + 1;
        // The phase stays at -1 until the first change of the output sets it; later changes are
        // held to that one.
        int changes = 0, phase = -1;
        // The first 100 samples are skipped to leave out the start-up.
        for (int i = 100; i < 4000; ++i)
        {
            if (out[(size_t) i * 2] == out[(size_t) (i - 1) * 2])
                continue;
            ++changes;
            if (phase < 0)
                phase = i % period;
            ASSERT_EQ (i % period, phase) << rate << " at " << i;
        }
        // Two neighbouring held values can quantise to the same level and show no change, so half
        // the possible count is enough: for a period of 7, 3900 / 7 / 2 = 278.
        EXPECT_GT (changes, 3900 / period / 2) << rate;
        EXPECT_EQ (interference.getBits(), 10);
    }
}

TEST (GsmInterference, ErrorsAtZeroLeaveNothingToChance)
{
    // No crackle, repeat or dropout: two differently seeded lines give the same output.
    constexpr double rate = 44100.0;
    torvo::GSMemulation gsmA, gsmB;
    setUp (gsmA, rate, 1.0f, 0.0f, 1);
    setUp (gsmB, rate, 1.0f, 0.0f, 99);
    // With errors at 0 the gap is 3 + 4 * (1 - 0) = 7 seconds, by the formula in the dropout test
    // below, so 9 seconds go past it.
    const int n = (int) rate * 9; // past the first gap, where a dropout could start
    std::vector<float> a, b;
    for (int i = 0; i < n; ++i)
    {
        float l1 = signal (i, rate, 0), r1 = signal (i, rate, 1), l2 = l1, r2 = r1;
        gsmA.processSample (&l1, &r1);
        gsmB.processSample (&l2, &r2);
        // ASSERT stops at the first mismatch; EXPECT could report each of almost 400000 samples.
        ASSERT_EQ (l1, l2) << i;
        ASSERT_EQ (r1, r2) << i;
        ASSERT_LE (gsmA.getMuteCounter(), 0) << i;
    }

    torvo::InterferenceDrive intA, intB;
    setUp (intA, rate, 1.0f, 0.0f, 1);
    setUp (intB, rate, 1.0f, 0.0f, 99);
    EXPECT_EQ (render (intA, rate, 44100), render (intB, rate, 44100));
}

TEST (GsmInterference, DropoutsLastAtLeastFiftyMilliseconds)
{
    struct Case { double rate; float errors; };
    const Case cases[] = { { 44100.0, 1.0f }, { 44100.0, 0.5f }, { 8000.0, 1.0f }, { 8000.0, 0.05f } };
    for (const auto& c : cases)
    {
        torvo::GSMemulation gsm;
        setUp (gsm, c.rate, 1.0f, c.errors, 11);
        // 50 ms is 2205 samples at 44.1 kHz and 400 at 8 kHz. The last case is the tight one: 0.05
        // * 8000 is also just 400, and the upper bound below is then 1401.
        const int minimum = (int) (0.05 * c.rate);
        // More errors mean shorter gaps: 3 s at 1.0, 5 s at 0.5 and 6.8 s at 0.05. The 45 s run
        // leaves room for the two dropouts asked for at the end.
        const double gapSeconds = 3.0 + 4.0 * (1.0 - c.errors);
        const int n = (int) (c.rate * 45.0);
        int dropouts = 0, previousStart = -1;
        int32_t previous = gsm.getMuteCounter();
        for (int i = 0; i < n; ++i)
        {
            float l = signal (i, c.rate, 0), r = signal (i, c.rate, 1);
            gsm.processSample (&l, &r);
            const int32_t m = gsm.getMuteCounter();
            // A dropout starts where the counter goes from zero or below to a positive value. Read
            // right after that sample, the counter still holds nearly the full length.
            if (m > 0 && previous <= 0)
            {
                ++dropouts;
                EXPECT_GE (m, minimum) << c.rate << " " << c.errors;
                EXPECT_LE (m, (int) (c.errors * c.rate + 1000.0) + 1) << c.rate << " " << c.errors;
                // Measured from start to start, which needs an earlier dropout; -1 marks that
                // there has been none.
                if (previousStart >= 0)
                    EXPECT_GT (i - previousStart, (int) (gapSeconds * c.rate)) << c.rate << " " << c.errors;
                previousStart = i;
            }
            previous = m;
        }
        EXPECT_GE (dropouts, 2) << c.rate << " " << c.errors;
    }
}

TEST (GsmInterference, APauseReplaysEarlierRepeats)
{
    constexpr double rate = 44100.0;
    const int pause = (int) rate, n = pause + (int) (0.1 * rate);
    // Measuring starts 50 ms into the pause, so that what the effect still rings with has died
    // away and sound found there comes from repeats.
    const int quietFrom = pause + (int) (0.05 * rate);

    torvo::GSMemulation gsmOn, gsmOff;
    setUp (gsmOn, rate, 1.0f, 1.0f, 21);
    setUp (gsmOff, rate, 1.0f, 0.0f, 21);
    EXPECT_GT (rmsOf (render (gsmOn, rate, n, pause), quietFrom, n), 0.01);
    EXPECT_LT (rmsOf (render (gsmOff, rate, n, pause), quietFrom, n), 1.0e-4);

    // The interference ring is only 1024 samples long, so its replay fits in the pause's first 23 ms.
    const int ringEnd = pause + 1024, tailFrom = pause + 32;
    torvo::InterferenceDrive intOn, intOff;
    setUp (intOn, rate, 1.0f, 1.0f, 21);
    setUp (intOff, rate, 1.0f, 0.0f, 21);
    EXPECT_GT (rmsOf (render (intOn, rate, n, pause), tailFrom, ringEnd), 0.01);
    EXPECT_LT (rmsOf (render (intOff, rate, n, pause), tailFrom, ringEnd), 1.0e-4);
}

TEST (GsmInterference, InterferenceBitDepthWandersWithErrors)
{
    constexpr double rate = 44100.0;
    torvo::InterferenceDrive interference;
    setUp (interference, rate, 1.0f, 1.0f, 8);
    // Both start outside the expected range of 2 to 10, so the first reading replaces them.
    int lowest = 24, highest = 0;
    for (int i = 0; i < (int) rate * 3; ++i)
    {
        float l = signal (i, rate, 0), r = signal (i, rate, 1);
        interference.processSample (&l, &r);
        lowest = std::min (lowest, interference.getBits());
        highest = std::max (highest, interference.getBits());
    }
    EXPECT_GE (lowest, 2);
    EXPECT_LE (highest, 10);
    EXPECT_LT (lowest, highest);
}

TEST (GsmInterference, QuantiserRoundsHalfStepsAwayFromZero)
{
    // The expected values follow from shifting x up by 1, scaling by levels, rounding and undoing
    // both: 0.1 with 3 levels gives 1.1 * 3 = 3.3, then 3, then 3 / 3 - 1 = 0. On the shifted,
    // positive scale both half steps go up, so the negative one ends at 0 and not at -1 / 1023.
    struct Case { float x; int32_t levels; float expected; };
    const Case cases[] = {
        { 0.1f, 3, 0.0f },           // 3.3 → 3
        { -0.9f, 3, -1.0f },         // 0.3 → 0
        { 0.0f, 1023, 0.0f },        // silence stays silence
        { 0.5f / 1023.0f, 1023, 1.0f / 1023.0f }, // a half step rounds up
        { -0.5f / 1023.0f, 1023, 0.0f },          // 1022.5 → 1023
    };
    for (const auto& c : cases)
        EXPECT_NEAR (torvo::quantiseToLevels (c.x, c.levels), c.expected, 1.0e-6f) << c.x;
}
