/*
 * Checks a stereo filter by what it does to known signals: sine gain at the cutoff, constant
 * input, noise followed by silence, and a switch from filtered to dry. Most tests bring a filter
 * to rest with settle(), so that no ramp disturbs the measurement, then feed it in place through
 * processBlock. Others read the smoothers, coefficients and state directly, which lets them demand
 * exact equality where a signal would allow only a tolerance. The last test drives two filters on
 * the same noise, one through the enable section and one without it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/StateVariableFilter.h"
#include "processor/TorvoParameters.h"

namespace
{
constexpr double rate = 44100.0;

// A filter prepared at 44.1 kHz and resting at the given settings.
void settle (StateVariableFilter& f, int type, float cutoffHz, float resonance)
{
    // The rate comes first because the cutoff clamp depends on it. The reset comes last: the glide
    // test reads g and r from a filter that has processed no sample, so reset (true) has to leave
    // the coefficients matching the new targets.
    f.prepare (rate);
    f.type = type;
    f.setCutoff (cutoffHz);
    f.setResonance (resonance);
    f.reset (true);
}

// Gain in dB of a sine at hz through the stages in series, measured after the transient.
double sineGainDb (std::vector<StateVariableFilter*> stages, double hz)
{
    // One second is measured after half a second of settling. At 1000 Hz that is 1000 whole
    // periods, so no partial cycle skews the sums of squares.
    const int settleSamples = 22050, measured = 44100;
    double inSquares = 0.0, outSquares = 0.0;
    for (int i = 0; i < settleSamples + measured; ++i)
    {
        const float x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        float l = x, r = x;
        // Each stage overwrites l and r, so the next one filters its output and the gains in dB
        // add up.
        for (auto* s : stages)
            s->processBlock (&l, &r, 1);
        if (i >= settleSamples)
        {
            inSquares += (double) x * x;
            outSquares += (double) l * l;
        }
    }
    // The sums are powers, hence the factor 10: half the amplitude is a quarter of the power,
    // 10·log10 (0.25) = -6.0206 dB.
    return 10.0 * std::log10 (outSquares / inSquares);
}
} // namespace

TEST (StateVariableFilter, ResponseAtTheCutoffFrequency)
{
    struct Case { const char* name; int type; float resonance; int stages; double expectedDb; double toleranceDb; };
    // A low-pass at resonance 0 halves the amplitude at its cutoff, and a second stage halves it
    // again: 0.25, or -12.0412 dB. The two-stage rows get a wider tolerance because the error of
    // both stages adds up.
    const Case cases[] = {
        { "2-pole low-pass, resonance 0", StateVariableFilter::lowPass, 0.0f, 1, -6.0206, 0.02 },
        { "4-pole low-pass, resonance 0", StateVariableFilter::lowPass, 0.0f, 2, -12.0412, 0.03 },
        { "2-pole low-pass, resonance 0.5", StateVariableFilter::lowPass, 0.5f, 1, 0.0, 0.02 },
        { "2-pole high-pass, resonance 0", StateVariableFilter::highPass, 0.0f, 1, -6.0206, 0.02 },
        { "band-pass", StateVariableFilter::normalisedBandPass, 0.0f, 1, 0.0, 0.02 },
        { "4-pole band-pass", StateVariableFilter::normalisedBandPass, 0.5f, 2, 0.0, 0.03 },
        { "all-pass", StateVariableFilter::allPass, 0.3f, 1, 0.0, 0.02 },
    };

    for (const auto& c : cases)
    {
        StateVariableFilter a, b;
        settle (a, c.type, 1000.0f, c.resonance);
        settle (b, c.type, 1000.0f, c.resonance);
        std::vector<StateVariableFilter*> stages { &a };
        if (c.stages == 2)
            stages.push_back (&b);
        EXPECT_NEAR (sineGainDb (stages, 1000.0), c.expectedDb, c.toleranceDb) << c.name;
    }
}

TEST (StateVariableFilter, NotchNullsItsCutoffAndPassesDc)
{
    StateVariableFilter notch;
    settle (notch, StateVariableFilter::notch, 1000.0f, 0.0f);
    // Below -60 dB means less than a thousandth of the input amplitude is left.
    EXPECT_LT (sineGainDb ({ &notch }, 1000.0), -60.0);

    // Types that subtract a band-pass from the input keep DC whole.
    for (int type : { (int) StateVariableFilter::notch, (int) StateVariableFilter::allPass })
    {
        StateVariableFilter f;
        settle (f, type, 1000.0f, 0.3f);
        float l = 0.0f, r = 0.0f;
        // The input is written anew for each sample because processing replaces it; otherwise the
        // filter would be fed its own output.
        for (int i = 0; i < 20000; ++i)
        {
            l = r = 1.0f;
            f.processBlock (&l, &r, 1);
        }
        EXPECT_NEAR (l, 1.0f, 1.0e-4f) << "type " << type;
        EXPECT_NEAR (r, 1.0f, 1.0e-4f) << "type " << type;
    }
}

TEST (StateVariableFilter, CutoffAndResonanceTargetsAreClamped)
{
    struct Case { double sampleRate; float requestedHz; float expectedHz; };
    // The expected values fit a floor of 1 Hz and a ceiling that is the smaller of 22000 Hz and
    // half the rate less 1 Hz. At 32000 Hz that is 16000 - 1 = 15999; at 44100 Hz, 22049 is above
    // 22000, so 22000 holds. NaN has to land on the floor.
    const Case cases[] = {
        { 44100.0, 0.5f, 1.0f },
        { 44100.0, 30000.0f, 22000.0f },
        { 32000.0, 30000.0f, 15999.0f },
        { 44100.0, std::numeric_limits<float>::quiet_NaN(), 1.0f },
    };
    for (const auto& c : cases)
    {
        StateVariableFilter f;
        f.prepare (c.sampleRate);
        f.setCutoff (c.requestedHz);
        EXPECT_EQ (f.cutoffSmoother.targetValue, c.expectedHz) << c.sampleRate << " " << c.requestedHz;
    }

    // No prepare() here: the resonance limits of 0 and 1 do not depend on the sample rate.
    StateVariableFilter f;
    f.setResonance (1.5f);
    EXPECT_EQ (f.resonanceSmoother.targetValue, 1.0f);
    f.setResonance (-0.5f);
    EXPECT_EQ (f.resonanceSmoother.targetValue, 0.0f);
}

TEST (StateVariableFilter, CutoffGlideEndsOnTheNewCoefficients)
{
    StateVariableFilter gliding, fixed;
    settle (gliding, StateVariableFilter::lowPass, 1000.0f, 0.2f);
    settle (fixed, StateVariableFilter::lowPass, 4000.0f, 0.2f);

    gliding.setCutoff (4000.0f);
    float l = 0.0f, r = 0.0f;
    // 441 samples are 10 ms at 44.1 kHz, the full length of the ramp. The input is silence, so the
    // glide has to advance with the sample count and not with the signal.
    for (int i = 0; i < 441; ++i)
        gliding.processBlock (&l, &r, 1);

    // Exact equality catches coefficients left one step behind the smoother, which a tolerance
    // could hide.
    EXPECT_FALSE (gliding.cutoffSmoother.isRamping());
    EXPECT_EQ (gliding.cutoff, 4000.0f);
    EXPECT_EQ (gliding.g, fixed.g);
    EXPECT_EQ (gliding.r, fixed.r);
}

TEST (StateVariableFilter, SilenceStaysSilentAfterReset)
{
    StateVariableFilter f;
    // A resonance close to the upper limit makes the filter ring long after the noise, so state
    // that survived the reset would show in the output.
    settle (f, StateVariableFilter::lowPass, 800.0f, 0.98f);
    juce::Random random (7);
    for (int i = 0; i < 4096; ++i)
    {
        float l = random.nextFloat() * 2.0f - 1.0f, r = -l;
        f.processBlock (&l, &r, 1);
    }

    f.reset (true);
    for (int i = 0; i < 4096; ++i)
    {
        float l = 0.0f, r = 0.0f;
        f.processBlock (&l, &r, 1);
        ASSERT_EQ (l, 0.0f) << i;
        ASSERT_EQ (r, 0.0f) << i;
    }
}

// The enable section against a twin filter that always processes in full.
TEST (StateVariableFilter, EnableCrossfadeAndBitExactRestOff)
{
    torvo::TorvoParameterBool enable ({ "Filter Enable", 1 }, true, nullptr, { "off", "on" });
    enable.resetSmoothers (rate);

    StateVariableFilter f, twin;
    settle (f, StateVariableFilter::lowPass, 500.0f, 0.4f);
    settle (twin, StateVariableFilter::lowPass, 500.0f, 0.4f);

    constexpr int blockSize = 300; // the 441-step ramp ends inside the second block
    juce::Random random (3);
    // Left and right get independent noise, so a mix-up of the channels cannot go unnoticed.
    auto makeBlock = [&] (std::vector<float>& l, std::vector<float>& r) {
        for (int i = 0; i < blockSize; ++i)
        {
            l[(size_t) i] = random.nextFloat() - 0.5f;
            r[(size_t) i] = random.nextFloat() - 0.5f;
        }
    };
    std::vector<float> l (blockSize), r (blockSize), wl, wr, dl, dr;

    // At rest on: the same as plain processing.
    makeBlock (l, r);
    // The copies are taken before processing, which works in place. Both filters must receive the
    // same input in each block, or their states drift apart and later comparisons mean nothing.
    wl = l, wr = r;
    f.processBlockWithEnable (l.data(), r.data(), blockSize, &enable);
    twin.processBlock (wl.data(), wr.data(), blockSize);
    EXPECT_EQ (l, wl);
    EXPECT_EQ (r, wr);

    // Switching off: a linear crossfade from filtered to dry over 441 samples.
    enable.setValue (0.0f);
    int sample = 0;
    for (int block = 0; block < 2; ++block)
    {
        makeBlock (l, r);
        dl = wl = l, dr = wr = r;
        f.processBlockWithEnable (l.data(), r.data(), blockSize, &enable);
        twin.processBlock (wl.data(), wr.data(), blockSize);
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            // The ramp steps before it is applied, hence sample + 1: sample 0 already has e =
            // 440/441, and sample 440, at index 140 of the second block, has e = 0. From there on
            // the output must equal the dry input exactly.
            const float e = sample + 1 >= 441 ? 0.0f : 1.0f - (float) (sample + 1) / 441.0f;
            const size_t k = (size_t) i;
            EXPECT_NEAR (l[k], (1.0f - e) * dl[k] + e * wl[k], 1.0e-5f) << sample;
            EXPECT_NEAR (r[k], (1.0f - e) * dr[k] + e * wr[k], 1.0e-5f) << sample;
            if (sample + 1 >= 441)
                EXPECT_EQ (l[k], dl[k]) << sample;
        }
    }

    // At rest off: bit-identical and the filter state stands still.
    const float s1 = f.s1[0], s2 = f.s2[1];
    makeBlock (l, r);
    dl = l, dr = r;
    f.processBlockWithEnable (l.data(), r.data(), blockSize, &enable);
    EXPECT_EQ (l, dl);
    EXPECT_EQ (r, dr);
    EXPECT_EQ (f.s1[0], s1);
    EXPECT_EQ (f.s2[1], s2);

    // A block of 0 samples does nothing, not even to the ramp.
    enable.setValue (1.0f);
    f.processBlockWithEnable (l.data(), r.data(), 0, &enable);
    EXPECT_EQ (enable.getValueSmoother().countdown, 441);
}
