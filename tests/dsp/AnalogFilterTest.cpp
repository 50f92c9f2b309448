#include <gtest/gtest.h>

#include "dsp/AnalogFilter.h"

#include <cmath>
#include <vector>

using HalvornTorvo::AnalogFilter;

namespace
{
constexpr double rate = 44100.0;

AnalogFilter makeFilter (int type, double cutoffHz)
{
    AnalogFilter f;
    f.setSampleRate (rate);
    f.setup (type, cutoffHz, 1.0);
    return f;
}

// Steady-state gain in dB of a sine (or of DC when hz is 0), measured over the second second.
double gainDb (AnalogFilter& f, double hz)
{
    double in = 0.0, out = 0.0;
    for (int i = 0; i < 2 * (int) rate; ++i)
    {
        const float x = hz == 0.0 ? 1.0f : (float) std::sin (2.0 * M_PI * hz * i / rate);
        const float y = f.processSample (x);
        if (i >= (int) rate)
        {
            in += (double) x * x;
            out += (double) y * y;
        }
    }
    return 10.0 * std::log10 (out / in);
}
} // namespace

// Cookbook responses with Q 1: unity in the pass band and gain Q (0 dB) at the cutoff.
TEST (AnalogFilter, CookbookResponses)
{
    struct Case
    {
        int type;
        double cutoffHz, probeHz, expectedDb, toleranceDb;
    };
    const Case cases[] = {
        { AnalogFilter::lowPass, 1000.0, 0.0, 0.0, 1e-3 },
        { AnalogFilter::lowPass, 1000.0, 1000.0, 0.0, 0.01 },
        { AnalogFilter::highPass, 1000.0, 1000.0, 0.0, 0.01 },
        { AnalogFilter::highPass, 100.0, 10000.0, 0.0, 0.01 },
        { AnalogFilter::highPass, 100.0, 0.0, -300.0, 200.0 },  // DC is gone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " fc " << c.cutoffHz << " at " << c.probeHz);
        auto f = makeFilter (c.type, c.cutoffHz);
        EXPECT_NEAR (gainDb (f, c.probeHz), c.expectedDb, c.toleranceDb);
    }
}

TEST (AnalogFilter, NearNyquistTheFilterStepsAside)
{
    // 21600 Hz is above 22050 − 500: the low-pass passes, the high-pass is silent.
    auto lp = makeFilter (AnalogFilter::lowPass, 21600.0);
    auto hp = makeFilter (AnalogFilter::highPass, 21600.0);
    EXPECT_TRUE (lp.isBypassed());
    for (float x : { 0.3f, -0.7f, 1.0f, 0.0f, 0.25f })
    {
        EXPECT_EQ (lp.processSample (x), x);
        EXPECT_EQ (hp.processSample (x), 0.0f);
    }

    // Moving the cutoff back down filters again; a cutoff of 0 is raised to 0.1 Hz.
    lp.setCutoff (21500.0f);
    EXPECT_FALSE (lp.isBypassed());
    lp.setCutoff (0.0f);
    EXPECT_EQ (lp.getCutoff(), 0.1f);
}

TEST (AnalogFilter, DecayStopsShortOfDenormals)
{
    for (int type : { (int) AnalogFilter::lowPass, (int) AnalogFilter::highPass })
    {
        auto f = makeFilter (type, type == AnalogFilter::lowPass ? 20.0 : 32.0);
        for (int i = 0; i < 4410; ++i)
            f.processSample ((i / 20) % 2 ? 1.0f : -1.0f);
        float y = 1.0f;
        for (int i = 0; i < 20 * (int) rate; ++i)
        {
            y = f.processSample (0.0f);
            ASSERT_NE (std::fpclassify (y), FP_SUBNORMAL) << type << " at " << i;
        }
        EXPECT_LT (std::abs (y), 1e-12f);
    }
}

// Block processing after a large cutoff jump starts on the old filter's answer and blends into
// the new one by the end of the block.
TEST (AnalogFilter, BlockCrossfadesAfterALargeJump)
{
    auto f = makeFilter (AnalogFilter::lowPass, 200.0);
    // The first change after a set-up has nothing to fade from; use it up.
    f.setCutoff (200.0f);
    auto oldOnly = f;
    std::vector<float> warm (256, 0.5f);
    for (float x : warm)
    {
        f.processSample (x);
        oldOnly.processSample (x);
    }

    f.setCutoff (5000.0f);
    auto newOnly = f;
    std::vector<float> block (64, 0.5f);
    f.setBlockLength ((int) block.size());
    f.process (block.data());

    EXPECT_EQ (block[0], oldOnly.processSample (0.5f));
    std::vector<float> fresh (64, 0.5f);
    newOnly.setBlockLength (64);
    for (auto& x : fresh)
        x = newOnly.processSample (x);
    EXPECT_NEAR (block.back(), fresh.back(), 0.02f * std::abs (fresh.back()));

    // The next block is the new filter alone.
    std::vector<float> next (64, 0.5f), nextFresh (64, 0.5f);
    f.process (next.data());
    for (auto& x : nextFresh)
        x = newOnly.processSample (x);
    EXPECT_EQ (next, nextFresh);
}
