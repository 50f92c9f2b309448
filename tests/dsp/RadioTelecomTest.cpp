#include <gtest/gtest.h>

#include "dsp/RadioTelecom.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

// Peak of the last quarter of a 1 kHz sine at the given level, run through the gate.
float gatedPeak (torvo::RadioGate& gate, float levelDb)
{
    const float amplitude = juce::Decibels::decibelsToGain (levelDb);
    const int n = (int) rate;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        float l = amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / (float) rate);
        float r = l;
        gate.processSample (&l, &r);
        if (i > 3 * n / 4)
            peak = std::max (peak, std::abs (l));
    }
    return peak;
}

// The processor's settings for normalised parameters p1, p2 (d = p²).
void applyGate (torvo::RadioGate& gate, float p1, float p2)
{
    gate.setReleaseMs (0.01f + 250.0f * p1 * p1);
    gate.setThresholdDb (-50.0f * (1.0f - p2 * p2));
}
} // namespace

TEST (RadioGate, PassesLoudAndCutsQuietAtTheLowestThreshold)
{
    struct Case { float levelDb; float minGainDb; float maxGainDb; };
    const Case cases[] = {
        { -20.0f, -0.1f, 0.1f },   // well above −50 dB: untouched
        { -60.0f, -200.0f, -40.0f } // 10 dB below: the ratio-10 expander takes it far down
    };

    for (const auto& c : cases)
    {
        torvo::RadioGate gate;
        gate.prepare (rate, 4096.0);
        applyGate (gate, 0.5f, 0.0f);
        const float peak = gatedPeak (gate, c.levelDb);
        const float gainDb = juce::Decibels::gainToDecibels (peak, -300.0f) - c.levelDb;
        EXPECT_GE (gainDb, c.minGainDb) << c.levelDb;
        EXPECT_LE (gainDb, c.maxGainDb) << c.levelDb;
    }
}

TEST (RadioGate, ClampsItsOutputToTwo)
{
    torvo::RadioGate gate;
    gate.prepare (rate, 4096.0);
    applyGate (gate, 0.0f, 0.0f);
    for (float x : { 5.0f, -7.0f, 1.5f, -1e9f })
    {
        float l = x, r = -x;
        gate.processSample (&l, &r);
        EXPECT_LE (std::abs (l), 2.0f);
        EXPECT_LE (std::abs (r), 2.0f);
    }
}
