/*
 * Steps through a table of two random levels and smooths the result with a one-pole filter. Both
 * value calls take one table step, advance the depth ramp and update the shared filter state g, so
 * a call to either is one sample of time. prepare and the rate setters keep the phase increment
 * matched to the rate and sample rate.
 */
#include "dsp/WavetableLfo.h"

#include <algorithm>
#include <cmath>

WavetableLfo::WavetableLfo() : WavetableLfo (juce::Time::currentTimeMillis()) {}

WavetableLfo::WavetableLfo (juce::int64 seed) : random (seed)
{
    depth.targetValue = depth.currentValue = 1.0f;
    prepare (sampleRate);
    refillTable();
}

void WavetableLfo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    updateIncrement();
    // At 44100 Hz a is about 0.986 and b about 0.014; they add up to 1, so a held level passes at
    // unity gain.
    a = std::exp (-2.0 * juce::MathConstants<double>::pi * smoothingHz / sampleRate);
    b = 1.0 - a;
    depth.reset (sampleRate, LinearSmoother::defaultRampSeconds);
}

void WavetableLfo::setRate (float hz) noexcept
{
    if (hz == rate)
        return;

    rate = std::max (hz, 0.01f);
    updateIncrement();
}

void WavetableLfo::setRateDirect (float hz) noexcept
{
    if (hz == rate)
        return;

    rate = std::max (hz, 0.0f);
    updateIncrement();
}

void WavetableLfo::setSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
    refillTable();
}

void WavetableLfo::updateIncrement() noexcept
{
    increment = (float) (tableSize * (double) rate / sampleRate);
}

void WavetableLfo::refillTable() noexcept
{
    const float r1 = random.nextFloat() * 2.0f - 1.0f;
    const float r2 = random.nextFloat() * 2.0f - 1.0f;
    std::fill (table.begin(), table.begin() + tableSize / 2, r1);
    std::fill (table.begin() + tableSize / 2, table.end(), r2);
}

float WavetableLfo::nextStep() noexcept
{
    // The wrap is tested before the read, so the first sample of a new cycle already sees the
    // fresh levels.
    if (phase >= (float) tableSize)
    {
        // fmod equals one subtraction for every sane rate and keeps absurd ones inside the table.
        phase = std::fmod (phase, (float) tableSize);
        refillTable();
    }

    const int index = std::min ((int) phase, tableSize);
    phase += increment;
    return table[(size_t) index];
}

float WavetableLfo::nextRawValue() noexcept
{
    const float v = nextStep();
    const float d = depth.getNextValue();
    g = a * g + b * (double) v;
    lastOutput = (float) (d * (g + 1.0) * 0.5);
    return lastOutput;
}

float WavetableLfo::nextValue() noexcept
{
    const float v = nextStep();
    const float d = depth.getNextValue();
    g = a * g + b * (double) (d * v);
    // Depth 0 rests at 0.5 here, where nextRawValue gives 0.
    lastOutput = (float) ((1.0 - d) * 0.5 + d * (g + 1.0) * 0.5);
    return lastOutput;
}
