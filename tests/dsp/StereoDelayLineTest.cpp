#include <gtest/gtest.h>

#include <vector>

#include "dsp/StereoDelayLine.h"

namespace
{
// A line prepared at 44.1 kHz and resting at the given delay and feedback.
void settle (StereoDelayLine& line, float delaySamples, float feedback)
{
    line.prepare (44100.0);
    line.delay.setTargetValue (delaySamples);
    line.delay.snapToTarget();
    line.feedback.setTargetValue (feedback);
    line.feedback.snapToTarget();
}

// Runs an impulse into both channels and returns the left output; checks the right matches.
std::vector<float> impulseResponse (StereoDelayLine& line, int length)
{
    std::vector<float> out ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = l;
        line.processSample (&l, &r);
        EXPECT_EQ (l, r);
        out[(size_t) i] = l;
    }
    return out;
}
} // namespace

TEST (StereoDelayLine, BufferIsThePowerOfTwoAboveTheRequestedLength)
{
    EXPECT_EQ (StereoDelayLine (96010).getBufferLength(), 131072);
    EXPECT_EQ (StereoDelayLine (12520).getBufferLength(), 16384);
}

TEST (StereoDelayLine, ImpulseResponsesOfWholeAndFractionalDelays)
{
    struct Case { float delay; std::vector<std::pair<int, float>> taps; };
    const Case cases[] = {
        { 0.0f, { { 0, 1.0f } } },                    // transparent
        { 10.5f, { { 10, 0.5f }, { 11, 0.5f } } },    // split between the neighbours
        { 37.25f, { { 37, 0.75f }, { 38, 0.25f } } },
    };

    for (const auto& c : cases)
    {
        StereoDelayLine line (1000);
        settle (line, c.delay, 0.0f);
        const auto out = impulseResponse (line, 200);
        std::vector<float> expected (200, 0.0f);
        for (auto [at, value] : c.taps)
            expected[(size_t) at] = value;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_FLOAT_EQ (out[i], expected[i]) << "delay " << c.delay << " sample " << i;
    }
}

TEST (StereoDelayLine, FeedbackEchoesRecirculateOneSampleLongerThanTheDelay)
{
    StereoDelayLine line (1000);
    settle (line, 100.0f, 0.5f);
    const auto out = impulseResponse (line, 700);

    // The loop adds the previous sample's output, so echoes follow 101 samples apart.
    const std::pair<int, float> echoes[] = { { 100, 1.0f }, { 201, 0.5f }, { 302, 0.25f }, { 403, 0.125f }, { 504, 0.0625f } };
    std::vector<float> expected (out.size(), 0.0f);
    for (auto [at, value] : echoes)
        expected[(size_t) at] = value;
    for (size_t i = 0; i < 600; ++i)
        EXPECT_FLOAT_EQ (out[i], expected[i]) << "sample " << i;
}

TEST (StereoDelayLine, DelayChangeGlidesOverATenthOfASecond)
{
    StereoDelayLine line (1000);
    settle (line, 100.0f, 0.0f);

    // With a rising ramp as input, input minus output is the read delay in use.
    float n = 0.0f;
    for (; n < 500.0f; n += 1.0f)
    {
        float l = n, r = n;
        line.processSample (&l, &r);
    }

    line.delay.setTargetValue (200.0f);
    float previous = 100.0f;
    for (int i = 1; i <= 5000; ++i, n += 1.0f)
    {
        float l = n, r = n;
        line.processSample (&l, &r);
        const float readDelay = n - l;
        EXPECT_GE (readDelay, previous - 1.0e-3f) << i;
        // The smoother lands exactly on its target, absorbing the rounding of its 4410 steps.
        EXPECT_LE (readDelay - previous, 1.5f * 100.0f / 4410.0f) << "jump at sample " << i;
        if (i < 4410)
            EXPECT_LT (readDelay, 200.0f) << i;
        else
            EXPECT_NEAR (readDelay, 200.0f, 1.0e-3f) << i;
        previous = readDelay;
    }
}

TEST (StereoDelayLine, WritePositionStaysInsideTheBufferAcrossManyWraps)
{
    StereoDelayLine line (1000);
    settle (line, 321.0f, 0.0f);
    const int length = line.getBufferLength();

    // Several full trips around the buffer, then an impulse that straddles the wrap point.
    for (int i = 0; i < 5 * length + 7; ++i)
    {
        float l = 0.0f, r = 0.0f;
        line.processSample (&l, &r);
        ASSERT_GE (line.writePosition, 0);
        ASSERT_LE (line.writePosition, line.mask);
    }
    line.writePosition = 100; // the next 321 samples wrap through index 0
    const auto out = impulseResponse (line, 400);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ (out[i], i == 321 ? 1.0f : 0.0f) << i;
}

TEST (StereoDelayLine, LongestDelayReadsWithoutWrapping)
{
    StereoDelayLine line (96010);
    settle (line, 131070.0f, 0.0f);
    const auto out = impulseResponse (line, 131072);
    EXPECT_EQ (out[131070], 1.0f);
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_EQ (out[131071], 0.0f);
}

TEST (StereoDelayLine, NonFiniteDelayTargetFallsBackToTheNewestSample)
{
    StereoDelayLine line (1000);
    settle (line, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    const auto out = impulseResponse (line, 4);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], 0.0f);
}
