/*
 * Checks the five-band equaliser from outside: exact pass-through, measured band gains, setting
 * limits, glides, the enable crossfade, a falling sample rate and step-free pass bands. The
 * helpers build on each other: settle prepares an equaliser, forces a set of values in and ends
 * the glides, so a test starts from rest, and a later unforced apply starts the glide or fade
 * under study. Each test makes its own equalisers, so no filter state passes between tests, and
 * the noise comes from fixed seeds, so runs repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/FiveBandEQ.h"
#include "processor/TorvoParameters.h"

namespace
{
// The parameter defaults, in setParameters order.
struct Settings
{
    // An untouched Settings is the neutral state: peak gains at 0 dB and both pass bands at the
    // ends of their range. Tests change just the fields they study.
    double hpFreq = 20.0, b1Freq = 181.8, b2Freq = 1268.75, b3Freq = 4817.2, lpFreq = 20000.0;
    double b1Gain = 0.0, b2Gain = 0.0, b3Gain = 0.0;
    double hpQ = 0.71, b1Q = 0.71, b2Q = 0.71, b3Q = 0.71, lpQ = 0.71;
};

void apply (FiveBandEQ& eq, const Settings& s, bool force = false)
{
    // All thirteen values are doubles, so a swapped pair would still compile; the order here must
    // follow the fields above.
    eq.setParameters (s.hpFreq, s.b1Freq, s.b2Freq, s.b3Freq, s.lpFreq, s.b1Gain, s.b2Gain, s.b3Gain,
                      s.hpQ, s.b1Q, s.b2Q, s.b3Q, s.lpQ, force);
}

// As the processor's preparation does it: no glides afterwards.
void settle (FiveBandEQ& eq, double rate, const Settings& s)
{
    eq.prepare (rate);
    apply (eq, s, true);
    // Comes last because it moves the smoothed values to the targets that the forced call has just
    // set.
    eq.snapToTargets();
}

double sineGainDb (FiveBandEQ& eq, double rate, double hz)
{
    // The first half second is run but not measured, so the filter's start-up transient does not
    // count; the next full second is.
    const int settleSamples = (int) rate / 2, measured = (int) rate;
    double inSquares = 0.0, outSquares = 0.0;
    for (int i = 0; i < settleSamples + measured; ++i)
    {
        const float x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        float l = x, r = x;
        eq.processSample (&l, &r);
        // Both channels get the same input, so a difference here means that one channel's state or
        // coefficients differ from the other's.
        EXPECT_EQ (l, r);
        if (i >= settleSamples)
        {
            inSquares += (double) x * x;
            outSquares += (double) l * l;
        }
    }
    // The factor is 10 rather than 20 because these are sums of squares: half the power gives 10 *
    // log10 (0.5) = -3.0103 dB.
    return 10.0 * std::log10 (outSquares / inSquares);
}

std::vector<float> noise (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = random.nextFloat() * 2.0f - 1.0f;
    return v;
}
} // namespace

TEST (FiveBandEQ, DefaultSettingsPassTheInputUnchanged)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        FiveBandEQ eq;
        settle (eq, rate, {});
        // Different seeds per channel make swapped or mixed channels show up as a mismatch.
        auto l = noise (4096, 1), r = noise (4096, 2);
        const auto dryL = l, dryR = r;
        for (size_t i = 0; i < l.size(); ++i)
            eq.processSample (&l[i], &r[i]);
        EXPECT_EQ (l, dryL) << rate;
        EXPECT_EQ (r, dryR) << rate;
    }
}

TEST (FiveBandEQ, BandResponsesAtTheirFrequencies)
{
    // A peak band reaches its full gain at its centre frequency. A second-order pass band has a
    // magnitude equal to its Q at the cutoff, so Q = 1 / sqrt (2) gives 20 * log10 (0.7071) =
    // -3.0103 dB.
    struct Case { const char* name; Settings settings; double hz; double expectedDb; };
    Settings boost2;
    boost2.b2Gain = 12.0;
    Settings cut1;
    cut1.b1Gain = -9.0;
    Settings highPass;
    highPass.hpFreq = 1000.0;
    highPass.hpQ = 1.0 / std::sqrt (2.0);
    Settings lowPass;
    lowPass.lpFreq = 3000.0;
    lowPass.lpQ = 1.0 / std::sqrt (2.0);
    const Case cases[] = {
        { "band 2 at +12 dB", boost2, 1268.75, 12.0 },
        { "band 1 at -9 dB", cut1, 181.8, -9.0 },
        { "high-pass", highPass, 1000.0, -3.0103 },
        { "low-pass", lowPass, 3000.0, -3.0103 },
    };

    for (const auto& c : cases)
    {
        FiveBandEQ eq;
        settle (eq, 44100.0, c.settings);
        EXPECT_NEAR (sineGainDb (eq, 44100.0, c.hz), c.expectedDb, 0.05) << c.name;
    }
}

TEST (FiveBandEQ, SettingsAreClampedToTheirRanges)
{
    // The upper frequency limit is the lower of 20000 Hz and half the rate less 0.5 Hz. At 48 kHz
    // the second is 23999.5, so 20000 wins; at 32 kHz it is 15999.5, which wins.
    struct Case { const char* name; double rate; FiveBandEQ::Setting setting; double requested; float expected; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "frequency below 20 Hz", 44100.0, FiveBandEQ::band1Freq, 10.0, 20.0f },
        { "frequency above the limit at 48 kHz", 48000.0, FiveBandEQ::band3Freq, 30000.0, 20000.0f },
        { "frequency above the limit at 32 kHz", 32000.0, FiveBandEQ::lowPassFreq, 30000.0, 15999.5f },
        { "gain above 24 dB", 44100.0, FiveBandEQ::band2Gain, 30.0, 24.0f },
        { "gain below -24 dB", 44100.0, FiveBandEQ::band2Gain, -30.0, -24.0f },
        { "Q below 0.1", 44100.0, FiveBandEQ::band1Q, 0.05, 0.1f },
        { "Q above 10", 44100.0, FiveBandEQ::lowPassQ, 25.0, 10.0f },
        { "NaN keeps the previous target", 44100.0, FiveBandEQ::band2Gain, nan, 0.0f },
    };

    for (const auto& c : cases)
    {
        FiveBandEQ eq;
        settle (eq, c.rate, {});
        Settings s;
        // Indexed by FiveBandEQ::Setting, so the pointers must stand in the order of that enum,
        // which is not the order of the fields in Settings.
        double* fields[] = { &s.hpQ, &s.hpFreq, &s.b1Gain, &s.b1Freq, &s.b2Gain, &s.b2Freq, &s.b3Gain,
                             &s.b3Freq, &s.lpQ, &s.lpFreq, &s.b1Q, &s.b2Q, &s.b3Q };
        *fields[c.setting] = c.requested;
        // Not forced and not followed by samples: the clamp shows in the target at once, before
        // any glide has moved the current value.
        apply (eq, s);
        EXPECT_EQ (eq.getSetting (c.setting).targetValue, c.expected) << c.name;
    }
}

TEST (FiveBandEQ, GainGlideRedesignsEverySampleAndLandsAfterTenMilliseconds)
{
    FiveBandEQ eq;
    settle (eq, 48000.0, {});
    Settings s;
    s.b2Gain = 12.0;
    apply (eq, s);

    // Held by value, because the loop compares it with the coefficients after the next sample.
    auto previous = eq.getCoefficients (FiveBandEQ::peak2Band);
    for (int i = 1; i <= 480; ++i)
    {
        // Silence is enough, as the glide advances with each processed sample whatever its level.
        float l = 0.0f, r = 0.0f;
        eq.processSample (&l, &r);
        const auto& now = eq.getCoefficients (FiveBandEQ::peak2Band);
        EXPECT_NE (now.coefficients[0], previous.coefficients[0]) << "sample " << i;
        previous = now;
        // Compares two truths: the gain equals 12 exactly at sample 480 (10 ms at 48 kHz) and at
        // no earlier sample.
        EXPECT_EQ (eq.getSetting (FiveBandEQ::band2Gain).currentValue == 12.0f, i == 480) << "sample " << i;
    }

    // The peak design takes a linear gain, so 12 dB becomes 10^(12 / 20), about 3.98. A match
    // shows that the last redesign used the landed gain, not the one from a step before.
    const auto expected = juce::IIRCoefficients::makePeakFilter (48000.0, 1268.75, 0.71, std::pow (10.0, 12.0 / 20.0));
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ (previous.coefficients[k], expected.coefficients[k]) << k;
}

TEST (FiveBandEQ, DisabledAtRestPassesBitExactAndSwitchingOffCrossfades)
{
    torvo::TorvoParameterBool enable ({ "SpeakerEQ Enable", 1 }, true, nullptr, { "off", "on" });
    enable.resetSmoothers (44100.0);
    FiveBandEQ eq;
    Settings s;
    s.b1Gain = 10.0;
    s.lpFreq = 2000.0;
    settle (eq, 44100.0, s);

    enable.setValue (0.0f);
    auto l = noise (1000, 3), r = noise (1000, 4);
    auto dryL = l, dryR = r;
    eq.processBlock (l.data(), r.data(), 1000, &enable);
    EXPECT_NE (l[100], dryL[100]); // still partly wet during the 441-sample ramp
    // Index 440 is the 441st sample, where the 10 ms ramp ends; from there on the output must be
    // the dry signal bit for bit.
    for (size_t i = 440; i < l.size(); ++i)
        EXPECT_EQ (l[i], dryL[i]) << i;

    // The switch is now at rest in the off position, so this block must be dry from its very first
    // sample.
    l = noise (1000, 5), r = noise (1000, 6);
    dryL = l, dryR = r;
    eq.processBlock (l.data(), r.data(), 1000, &enable);
    EXPECT_EQ (l, dryL);
    EXPECT_EQ (r, dryR);
}

TEST (FiveBandEQ, FallingSampleRateKeepsTheFiltersStable)
{
    FiveBandEQ eq;
    Settings s;
    s.lpFreq = 20000.0;
    s.b3Freq = 19000.0;
    s.b3Gain = 6.0;
    settle (eq, 96000.0, s);
    // Called without new settings: 20000 and 19000 Hz both lie above the new half rate of 16000
    // Hz, so prepare itself has to bring the kept targets back into range.
    eq.prepare (32000.0);

    auto l = noise (32000, 7), r = noise (32000, 8);
    for (size_t i = 0; i < l.size(); ++i)
        eq.processSample (&l[i], &r[i]);
    EXPECT_EQ (eq.getSetting (FiveBandEQ::lowPassFreq).targetValue, 15999.5f);
    // An unstable filter grows without bound over this second of noise, so a bounded last sample
    // is evidence enough.
    EXPECT_LT (std::abs (l.back()), 10.0f);
    EXPECT_TRUE (std::isfinite (r.back()));
}

// A pass band dropping out at the end of its range, or coming back, must not step the waveform:
// the largest sample-to-sample move after the change stays that of the sine at full level. Cut
// away at once, the high-pass leaving at 20 Hz thumps with the 40 Hz it was phase-shifting, and a
// low-pass started from silence ticks.
TEST (FiveBandEQ, PassBandsLeaveAndComeBackWithoutAStep)
{
    // The two low-pass returns differ in rate and changeAt, so the change meets the sine at
    // different points of its cycle.
    struct Case { const char* name; double rate, hz, hpFrom, hpTo, lpFrom, lpTo; int changeAt; };
    const Case cases[] = {
        { "high-pass leaves", 44100.0, 40.0, 100.0, 20.0, 20000.0, 20000.0, 20000 },
        { "high-pass comes back", 44100.0, 40.0, 20.0, 100.0, 20000.0, 20000.0, 20000 },
        { "low-pass comes back", 48000.0, 1000.0, 20.0, 20.0, 20000.0, 19000.0, 20000 },
        { "low-pass comes back, other phase", 44100.0, 1000.0, 20.0, 20.0, 20000.0, 19000.0, 4000 },
        { "low-pass leaves", 44100.0, 1000.0, 20.0, 20.0, 10000.0, 20000.0, 20000 },
    };

    for (const auto& c : cases)
    {
        FiveBandEQ eq;
        Settings s;
        s.hpFreq = c.hpFrom;
        s.lpFreq = c.lpFrom;
        settle (eq, c.rate, s);

        const float amplitude = 0.5f;
        // The largest move between neighbouring samples of a sine is 2 * A * sin (pi * f / rate);
        // for 1000 Hz at 44.1 kHz and A = 0.5 that is about 0.0712.
        const double fullLevelStep = 2.0 * amplitude * std::sin (juce::MathConstants<double>::pi * c.hz / c.rate);
        double largestStep = 0.0;
        float previous = 0.0f;
        for (int i = 0; i < c.changeAt + (int) c.rate / 2; ++i)
        {
            // The new settings go in before sample changeAt is processed, so the move from the
            // last old sample to the first new one is measured too.
            if (i == c.changeAt)
            {
                s.hpFreq = c.hpTo;
                s.lpFreq = c.lpTo;
                apply (eq, s);
            }
            float l = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * c.hz * i / c.rate), r = l;
            eq.processSample (&l, &r);
            if (i >= c.changeAt)
                largestStep = std::max (largestStep, (double) std::abs (l - previous));
            previous = l;
        }
        EXPECT_LT (largestStep, 1.05 * fullLevelStep) << c.name;
    }
}
