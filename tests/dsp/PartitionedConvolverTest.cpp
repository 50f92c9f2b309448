/*
 * Compares the partitioned convolvers with a plain time-domain convolution. DoubleConvolver
 * computes the late part of the response in place and Convolver does so on a background thread,
 * and both must give the same result with no delay, however the input is cut into calls. The tests
 * pass seeded noise through runInCalls and judge the output by relativeError against
 * directConvolution. Edge cases cover a single-sample response, a silent one, and a reset in
 * mid-stream.
 */
#include "dsp/PartitionedConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int headSize = 32;
constexpr int tailSize = 256;

std::vector<float> noise (size_t n, unsigned seed, float scale = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-scale, scale);
    std::vector<float> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

std::vector<float> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    // Input before the first sample counts as silence, which is why j stops at i. Summing in
    // double keeps the reference's own rounding well below the 1e-5 tolerance.
    std::vector<float> y (x.size(), 0.0f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        double acc = 0.0;
        for (size_t j = 0; j < h.size() && j <= i; ++j)
            acc += (double) h[j] * x[i - j];
        y[i] = (float) acc;
    }
    return y;
}

// Feeds the whole input through the convolver in calls of the given sizes, cycling through them.
template <typename ConvolverType>
std::vector<float> runInCalls (ConvolverType& conv, const std::vector<float>& x, const std::vector<int>& calls)
{
    std::vector<float> y (x.size(), 0.0f);
    size_t pos = 0;
    for (size_t c = 0; pos < x.size(); ++c)
    {
        // The last call is cut to what is left, so the input length need not fit the call pattern.
        const int n = (int) std::min ((size_t) calls[c % calls.size()], x.size() - pos);
        conv.process (x.data() + pos, y.data() + pos, n);
        pos += (size_t) n;
    }
    return y;
}

double relativeError (const std::vector<float>& y, const std::vector<float>& ref)
{
    double err = 0.0, peak = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        err = std::max (err, (double) std::abs (y[i] - ref[i]));
        peak = std::max (peak, (double) std::abs (ref[i]));
    }
    // The worst error is taken relative to the reference's peak, so the limit does not depend on
    // level; the floor avoids a division by zero for a silent reference.
    return err / std::max (peak, 1e-30);
}

std::vector<int> randomCalls (unsigned seed)
{
    std::mt19937 rng (seed);
    // Up to 768 samples, so that one call can cross several tail block boundaries.
    std::uniform_int_distribution<int> dist (1, 3 * tailSize);
    std::vector<int> calls (40);
    for (auto& c : calls)
        c = dist (rng);
    return calls;
}

struct IRCase
{
    const char* name;
    int length;       // samples with content
    int paddedLength; // total length handed over, trailing zeros included
};
} // namespace

// Exact convolution with no latency for every stage combination and call pattern, both with the
// rest computed in place and on the background thread.
TEST (PartitionedConvolver, MatchesDirectConvolution)
{
    // The lengths sit around the points where another stage is needed: 256 and 257 either side of
    // one tail block, 549 past two, 1283 past five. The padded case has 266 samples of content in
    // 769.
    const IRCase irCases[] = {
        { "head only, up to the tail block", tailSize, tailSize },
        { "just past the tail block", tailSize + 1, tailSize + 1 },
        { "beyond twice the tail block", 2 * tailSize + 37, 2 * tailSize + 37 },
        { "zero-padded past three tail blocks", tailSize + 10, 3 * tailSize + 1 },
        { "several tail partitions", 5 * tailSize + 3, 5 * tailSize + 3 },
    };
    // Single samples, a size that fits no block, exactly one head block, just over one tail block,
    // and a random mix.
    const std::vector<std::vector<int>> callCases = {
        { 1 }, { 37 }, { headSize }, { tailSize + 5 }, randomCalls (3),
    };

    const auto x = noise (7 * tailSize + 11, 1);

    for (const auto& irCase : irCases)
    {
        auto ir = noise ((size_t) irCase.paddedLength, 2, 0.5f);
        std::fill (ir.begin() + irCase.length, ir.end(), 0.0f);
        const auto ref = directConvolution (x, ir);

        for (const auto& calls : callCases)
        {
            SCOPED_TRACE (std::string (irCase.name) + ", first call " + std::to_string (calls[0]));

            torvo::DoubleConvolver inPlace;
            inPlace.init (headSize, tailSize, ir.data(), (int) ir.size());
            // Trailing zeros must be dropped: for the padded case this is 266, not 769.
            EXPECT_EQ (inPlace.getIRLength(), irCase.length);
            EXPECT_LT (relativeError (runInCalls (inPlace, x, calls), ref), 1e-5);

            torvo::Convolver threaded;
            threaded.init (headSize, tailSize, ir.data(), (int) ir.size());
            // The same input and reference as in place, so a late or lost background result shows
            // up as an error.
            EXPECT_LT (relativeError (runInCalls (threaded, x, calls), ref), 1e-5);
        }
    }
}

TEST (PartitionedConvolver, UnitImpulseReproducesInput)
{
    // A response of one sample is shorter than the head block; a delay of even one sample would
    // fail the comparison below.
    const float impulse[] = { 1.0f };
    const auto x = noise (3 * tailSize, 4);
    for (int call : { 1, 37, tailSize + 5 })
    {
        torvo::Convolver conv;
        conv.init (headSize, tailSize, impulse, 1);
        const auto y = runInCalls (conv, x, { call });
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (y[i], x[i], 1e-6f) << "call " << call << ", sample " << i;
    }
}

TEST (PartitionedConvolver, SilentImpulseResponseIsNeverReadyAndLeavesOutput)
{
    // Values this small count as silence. The negative one checks that magnitude decides, not
    // sign.
    std::vector<float> ir (3 * tailSize, 0.9e-6f);
    ir[10] = -0.9e-6f;
    torvo::Convolver conv;
    // A silent response is not a failure: init still returns true, and just isReady tells that
    // there is nothing to convolve.
    EXPECT_TRUE (conv.init (headSize, tailSize, ir.data(), (int) ir.size()));
    EXPECT_FALSE (conv.isReady());

    const auto x = noise (100, 5);
    // A marker value that is neither silence nor the input, so that any write to the output is
    // seen.
    std::vector<float> y (100, 0.25f);
    conv.process (x.data(), y.data(), 100);
    for (float v : y)
        EXPECT_EQ (v, 0.25f);
}

// After a reset the output is the convolution of the new input alone, also when the reset falls
// right after a hand-over while the background step is still running.
TEST (PartitionedConvolver, ResetLetsNothingEarlierThrough)
{
    const auto ir = noise (4 * tailSize, 6, 0.5f);
    // Two whole tail blocks, so the last call ends on a block boundary for both call sizes: 512 =
    // 13 * 37 + 31, and 2 * 256.
    const auto before = noise (2 * tailSize, 7);
    const auto after = noise (5 * tailSize, 8);
    // Built from the second input alone; anything kept from the first would add to the error.
    const auto ref = directConvolution (after, ir);

    for (int call : { 37, tailSize })
    {
        SCOPED_TRACE (call);
        torvo::DoubleConvolver inPlace;
        torvo::Convolver threaded;
        inPlace.init (headSize, tailSize, ir.data(), (int) ir.size());
        threaded.init (headSize, tailSize, ir.data(), (int) ir.size());

        runInCalls (inPlace, before, { call });
        runInCalls (threaded, before, { call });
        inPlace.reset();
        threaded.reset();
        // A reset clears the signal history but keeps the loaded response, so no new init is
        // needed.
        EXPECT_TRUE (threaded.isReady());

        EXPECT_LT (relativeError (runInCalls (inPlace, after, { call }), ref), 1e-5);
        EXPECT_LT (relativeError (runInCalls (threaded, after, { call }), ref), 1e-5);
    }
}
