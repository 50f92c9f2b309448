#pragma once

#include "dsp/LinearSmoother.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Slow random-step modulator: each cycle holds two random levels, half a cycle each, and a 100 Hz
// one-pole turns the steps into ramps of a few milliseconds so the effects it drives never click.
// Threads: constructed on the thread that owns the effect; prepare, the setters and the value
// calls on the audio thread only.
class WavetableLfo
{
public:
    static constexpr int tableSize = 1024;
    static constexpr double smoothingHz = 100.0;

    // Seeded from the clock so two instances never move in step.
    WavetableLfo();

    // Deterministic sequence, for tests and for anyone who needs reproducible modulation.
    explicit WavetableLfo (juce::int64 seed);

    void prepare (double sampleRate) noexcept;

    // The usual setter: a rate of 0 would freeze the modulator on one level forever, so it is
    // floored at 0.01 Hz (a level change every 50 s).
    void setRate (float hz) noexcept;

    // For effects that switch between fixed rates sample by sample; no floor (negative rates are
    // treated as 0 so the phase can never run backwards out of the table).
    void setRateDirect (float hz) noexcept;

    // Restarts the random source and refills the table from it; the phase and smoothing state stay.
    void setSeed (juce::int64 seed) noexcept;

    float nextRawValue() noexcept;  // 0 … depth
    float nextValue() noexcept;     // centred: (1 − depth)/2 … (1 + depth)/2

    float getRate() const noexcept { return rate; }
    float getPhaseIncrement() const noexcept { return increment; }
    float getLastOutput() const noexcept { return lastOutput; }

    LinearSmoother depth;

private:
    void updateIncrement() noexcept;
    void refillTable() noexcept;
    float nextStep() noexcept;

    double a = 0.0, b = 1.0, g = 0.0;
    float phase = 0.0f;
    float lastOutput = 0.0f;
    float rate = 1.0f;
    double sampleRate = 44100.0;
    float increment = 0.0f;
    std::array<float, tableSize + 1> table {};
    juce::Random random;
};
