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

// Moving the threshold across a held note fades the note in or out instead of cutting it within
// one sample. A constant input makes the output the gate's gain itself.
TEST (RadioGate, ThresholdChangesGlideInsteadOfCutting)
{
    const float level = juce::Decibels::decibelsToGain (-30.0f);
    struct Move { float fromDb, toDb; };
    for (const Move m : { Move { -40.0f, -20.0f }, Move { -20.0f, -40.0f } })
    {
        SCOPED_TRACE (std::to_string (m.fromDb) + " dB to " + std::to_string (m.toDb) + " dB");
        auto settled = [level] (torvo::RadioGate& gate, int samples) {
            float l = 0.0f, r = 0.0f;
            for (int i = 0; i < samples; ++i)
            {
                l = r = level;
                gate.processSample (&l, &r);
            }
            return l;
        };

        torvo::RadioGate gate, reference;
        gate.setThresholdDb (m.fromDb);
        reference.setThresholdDb (m.toDb);
        gate.prepare (rate, 4096.0);
        reference.prepare (rate, 4096.0);
        float previous = settled (gate, 4410);
        const float target = settled (reference, 4410);
        // One end is the full note, the other a gain 90 dB down.
        ASSERT_GT (std::abs (target - previous), 0.99f * level);

        gate.setThresholdDb (m.toDb);
        float largestStep = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            const float y = settled (gate, 1);
            largestStep = std::max (largestStep, std::abs (y - previous));
            previous = y;
        }
        // One step of a 10 ms glide moves the gain by well under a tenth.
        EXPECT_LT (largestStep, 0.1f * level);
        EXPECT_NEAR (previous, target, 1.0e-3f * level);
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

namespace
{
// Magnitude of one frequency in a block, by correlation.
double magnitudeAt (const std::vector<float>& x, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / sampleRate;
        re += x[i] * std::cos (phase);
        im += x[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) x.size();
}

// Telecom at drive d1, tone d2, prepared after the settings so nothing ramps.
void setUpTelecom (torvo::TelecomDrive& telecom, float d1, float d2)
{
    telecom.setDrive (d1);
    telecom.setTone (d2);
    telecom.prepare (rate, 4096.0);
}
} // namespace

TEST (TelecomDrive, FullDriveRectifiesBothHalfWaves)
{
    torvo::TelecomDrive telecom;
    setUpTelecom (telecom, 1.0f, 1.0f);
    // 32 samples per period, above the high-pass: no alias of an even harmonic can land on the
    // fundamental, so whatever shows there would be a real odd-symmetric leftover.
    const double hz = rate / 32.0;
    const int settle = 32 * 200, n = settle + 32 * 600;
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
    {
        const float x = 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        float l = x, r = -x;
        telecom.processSample (&l, &r);
        ASSERT_EQ (l, r) << i; // the curve sees only the magnitude
        if (i >= settle)
            out.push_back (l);
    }
    const double fundamental = magnitudeAt (out, hz, rate);
    const double second = magnitudeAt (out, 2.0 * hz, rate);
    EXPECT_GT (second, 0.05);
    EXPECT_LT (fundamental, 1.0e-3 * second);
}

TEST (TelecomDrive, DarkestToneLeavesAThinBand)
{
    // Tone 0 puts a 500 Hz low-pass under the 1 kHz high-pass; tone 1 opens it to 10 kHz.
    juce::Random noise (42);
    std::vector<float> input ((size_t) rate);
    for (auto& x : input)
        x = noise.nextFloat() * 2.0f - 1.0f;

    double power[2] = {};
    for (int tone = 0; tone < 2; ++tone)
    {
        torvo::TelecomDrive telecom;
        setUpTelecom (telecom, 1.0f, (float) tone);
        for (size_t i = 0; i < input.size(); ++i)
        {
            float l = input[i], r = input[i];
            telecom.processSample (&l, &r);
            if (i > input.size() / 10)
                power[tone] += (double) l * l;
        }
    }
    EXPECT_LT (power[0], 0.1 * power[1]);
}
