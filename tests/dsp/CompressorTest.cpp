#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Compressor.h"

namespace
{
constexpr double rate = 44100.0;
constexpr int enableRampSamples = 6615; // floor(0.15 × 44100)

// Switched on at rest, ramping to the given controls as a fresh compressor after preparation does.
std::unique_ptr<Compressor> makeCompressor (float amount, float envelope, int bufferSize = 1024)
{
    auto c = std::make_unique<Compressor> (rate, bufferSize);
    c->setEnabled (true);
    c->enableRamp.snapToTarget();
    c->amount.setTargetValue (amount);
    c->envelope.setTargetValue (envelope);
    return c;
}

std::vector<float> noise (int n, int seed, float level = 0.5f)
{
    uint32_t state = (uint32_t) seed * 2654435761u + 1u;
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = level * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

void processInPlace (Compressor& c, std::vector<float>& l, std::vector<float>& r, int blockSize)
{
    for (int start = 0; start < (int) l.size(); start += blockSize)
    {
        const int n = std::min (blockSize, (int) l.size() - start);
        c.process (l.data() + start, r.data() + start, l.data() + start, r.data() + start, n);
    }
}
} // namespace

// A steady DC input: the side chain passes it at the low shelf's -12.1 dB, so the detected level is
// known exactly and the output follows from the curve formulas.
TEST (Compressor, StaticCurveOnASteadyLevel)
{
    struct Case { float amount, envelope, levelDb, mix, gainDb; };
    const Case cases[] = {
        { 1.0f, 0.0f, -10.0f, 0.92f, 16.5f - 23.0f },     // above the knee: held at the threshold
        { 0.5f, 0.5f, -16.5f, 0.61f, 6.75f - 0.8125f },   // at the threshold, inside the knee
        { 1.0f, 0.0f, -40.0f, 0.92f, 16.5f },             // below the knee: makeup only
    };

    for (const auto& c : cases)
    {
        auto comp = makeCompressor (c.amount, c.envelope);
        const float x = std::pow (10.0f, (c.levelDb + 12.1f) / 20.0f);
        std::vector<float> l (88200, x), r (88200, x);
        processInPlace (*comp, l, r, 512);

        const float expected = x * (1.0f + c.mix * (std::pow (10.0f, c.gainDb / 20.0f) - 1.0f));
        EXPECT_NEAR (20.0f * std::log10 (l.back() / expected), 0.0f, 0.05f) << "level " << c.levelDb;
        EXPECT_EQ (l.back(), r.back());
        EXPECT_FLOAT_EQ (comp->mix, c.mix);
    }

    auto full = makeCompressor (1.0f, 0.0f);
    std::vector<float> l (1000, 0.0f), r (1000, 0.0f);
    processInPlace (*full, l, r, 512);
    EXPECT_FLOAT_EQ (full->threshold, -33.0f);
    EXPECT_FLOAT_EQ (full->knee, 0.5f);
    EXPECT_FLOAT_EQ (full->makeup, 16.5f);
}

TEST (Compressor, AmountZeroAndSilencePassUnchanged)
{
    auto none = makeCompressor (0.0f, 0.4f);
    auto l = noise (20000, 1), r = noise (20000, 2);
    const auto dryL = l, dryR = r;
    processInPlace (*none, l, r, 441); // the first block is the amount's 10 ms ramp
    EXPECT_EQ (std::vector<float> (l.begin() + 441, l.end()), std::vector<float> (dryL.begin() + 441, dryL.end()));
    EXPECT_EQ (std::vector<float> (r.begin() + 441, r.end()), std::vector<float> (dryR.begin() + 441, dryR.end()));

    auto full = makeCompressor (1.0f, 1.0f);
    std::vector<float> sl (5000, 0.0f), sr (5000, 0.0f);
    processInPlace (*full, sl, sr, 256);
    for (size_t i = 0; i < sl.size(); ++i)
        ASSERT_TRUE (sl[i] == 0.0f && sr[i] == 0.0f) << i;
}

// Against a twin that stays on: switching off blends linearly to the dry input over 150 ms, and
// from then on blocks pass bit for bit with the detector standing still.
TEST (Compressor, EnableOffCrossfadesLinearlyToDry)
{
    auto off = makeCompressor (0.8f, 0.3f), on = makeCompressor (0.8f, 0.3f);
    auto warmL = noise (22050, 3), warmR = noise (22050, 4);
    auto warmL2 = warmL, warmR2 = warmR;
    processInPlace (*off, warmL, warmR, 256);
    processInPlace (*on, warmL2, warmR2, 256);

    off->setEnabled (false);
    const int length = enableRampSamples + 1000;
    const auto dryL = noise (length, 5), dryR = noise (length, 6);
    auto l = dryL, r = dryR, wetL = dryL, wetR = dryR;
    processInPlace (*off, l, r, 256);
    processInPlace (*on, wetL, wetR, 256);

    for (int i = 0; i < length; ++i)
    {
        const size_t k = (size_t) i;
        const float v = i + 1 >= enableRampSamples ? 0.0f : 1.0f - (float) (i + 1) / (float) enableRampSamples;
        // The ramp's 6615 float steps may drift by about 1e-4 before it lands on 0 exactly.
        ASSERT_NEAR (l[k], dryL[k] + (wetL[k] - dryL[k]) * v, 1.0e-4f * std::abs (wetL[k] - dryL[k]) + 1.0e-6f) << i;
        ASSERT_NEAR (r[k], dryR[k] + (wetR[k] - dryR[k]) * v, 1.0e-4f * std::abs (wetR[k] - dryR[k]) + 1.0e-6f) << i;
        if (i + 1 >= enableRampSamples)
        {
            ASSERT_EQ (l[k], dryL[k]) << i;
        }
    }
    EXPECT_NE (wetL[100], dryL[100]);

    const float detector = off->meanSquare;
    const auto in = noise (512, 7);
    std::vector<float> outL (512, 9.0f), outR (512, 9.0f);
    off->process (in.data(), in.data(), outL.data(), outR.data(), 512);
    EXPECT_EQ (outL, in);
    EXPECT_EQ (outR, in);
    EXPECT_EQ (off->meanSquare, detector);
}

TEST (Compressor, BlocksLongerThanTheBufferAreProcessedInPasses)
{
    auto whole = makeCompressor (0.7f, 0.6f, 64), pieces = makeCompressor (0.7f, 0.6f, 64);
    std::vector<float> settleL (1000, 0.0f), settleR (1000, 0.0f);
    processInPlace (*whole, settleL, settleR, 64);
    processInPlace (*pieces, settleL, settleR, 64);

    auto l = noise (5000, 8), r = noise (5000, 9);
    auto l2 = l, r2 = r;
    processInPlace (*whole, l, r, 5000);
    processInPlace (*pieces, l2, r2, 50);
    EXPECT_EQ (l, l2);
    EXPECT_EQ (r, r2);
}

// A jump of Amount on a steady level: the gain glides from the old curve's to the new one's. The
// makeup and the reduction it offsets move together, so no block size lifts the level above
// where it started on the way (a one-block lag of the reduction behind the makeup would), and
// every block size gives the same output.
TEST (Compressor, AmountChangeGlidesTheSameAtAnyBlockSize)
{
    const float x = std::pow (10.0f, (-10.0f + 12.1f) / 20.0f); // detected at -10 dB
    const int change = 40960, length = change + 22050;
    std::vector<float> reference;

    for (int block : { 64, 512, 2048 })
    {
        auto c = makeCompressor (0.3f, 0.0f, 2 * block);
        std::vector<float> l ((size_t) length, x), r ((size_t) length, x);
        for (int start = 0; start < length; start += block)
        {
            if (start == change)
                c->amount.setTargetValue (0.9f);
            const int n = std::min (block, length - start);
            c->process (l.data() + start, r.data() + start, l.data() + start, r.data() + start, n);
        }

        const float beforeDb = 20.0f * std::log10 (l[(size_t) change - 1] / x);
        const float afterDb = 20.0f * std::log10 (l.back() / x);
        float highestDb = -100.0f;
        for (int i = change; i < length; ++i)
            highestDb = std::max (highestDb, 20.0f * std::log10 (l[(size_t) i] / x));

        EXPECT_GT (beforeDb, afterDb + 5.0f) << block; // more amount, more reduction at this level
        // The final follower's 1 ms attack lets the reduction trail the 10 ms makeup ramp a little.
        EXPECT_LT (highestDb, beforeDb + 1.0f) << block;
        if (reference.empty())
            reference = l;
        else
            EXPECT_EQ (l, reference) << block;
    }
}
