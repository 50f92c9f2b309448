#pragma once

#include "dsp/LinearSmoother.h"
#include "dsp/WavetableLfo.h"

#include <cstdint>
#include <vector>

namespace torvo
{
class EnableControl;
}

// Sine modulator of the warble: (sin(phase) + 1) / 2, phase in radians.
// Threads: whoever owns it (the warble's audio thread).
struct SineLfo
{
    float sampleRate = 44100.0f;
    float frequency = 0.0f;
    float phase = 0.0f;

    float nextValue() noexcept;
};

// Ring of past input samples read with 4-point Hermite interpolation. The first three samples are
// mirrored past the end so the four taps of any read position are contiguous.
// Threads: constructed and resized off the audio thread; push and read on the audio thread.
struct InterpolationRingBuffer
{
    static constexpr int guardSamples = 3;

    int32_t writePosition = 0;
    std::vector<float> storage;
    int32_t length = 0;

    explicit InterpolationRingBuffer (int32_t ringLength);

    void push (float x) noexcept;
    // The signal delaySamples behind the sample about to be pushed (3 ≤ delaySamples ≤ length − 1:
    // a shorter delay would need a tap newer than the newest sample).
    float read (float delaySamples) const noexcept;
    // Allocates; never on the audio thread. Keeps the held history, newest samples last.
    void growTo (int32_t newLength);
    // Silence in the whole ring. Never allocates.
    void clear() noexcept;
};

// Drive type "Warble": wow and flutter of a worn tape. Both channels are read from a short delay
// that follows a sine modulator whose speed wanders randomly between the rate and rate + 10 Hz.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped (it may allocate); the setters and processBlock on the audio thread.
class WarbleDelay
{
public:
    static constexpr int defaultRingLength = 400;
    // The shortest delay: the interpolator's newest tap sits at the last pushed sample.
    static constexpr float minimumDelaySamples = 3.0f;
    static constexpr double maximumDepthSeconds = 0.002;
    static constexpr float wanderHz = 10.0f;

    WarbleDelay();

    // Grows the rings when the rate needs a longer delay than they hold; their content is kept.
    void prepare (double sampleRate);

    // Silence in both rings, the ramps at their targets and the sine at its start. Never allocates.
    void reset() noexcept;

    // The processor gives d1 (depth, 0..1 of the 2 ms maximum) and p2 (rate 0.1 .. 20.1 Hz).
    void setDepth (float x) noexcept;
    void setRate (float x) noexcept;

    void processSample (float* left, float* right) noexcept;
    // The enable crossfade around processSample. With enable resting off the block is left as it
    // is and the modulators hold, while the rings keep recording the input.
    void processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    // Reproducible wander for tests and renders; normally it is seeded from the clock.
    void seedModulator (juce::int64 seed) noexcept { wander.setSeed (seed); }

    int32_t getRingLength() const noexcept { return leftRing.length; }
    int32_t getMaximumDepthSamples() const noexcept { return maximumDepthSamples; }

private:
    SineLfo sine;
    WavetableLfo wander;
    InterpolationRingBuffer leftRing { defaultRingLength };
    InterpolationRingBuffer rightRing { defaultRingLength };
    LinearSmoother modulatorFrequency;
    LinearSmoother depth;
    LinearSmoother rate;
    double sampleRate = 44100.0;
    int32_t maximumDepthSamples = 1;
    float lastRate = 2.0f;
    float lastDepth = 0.5f;
    float delaySamples = minimumDelaySamples;
};
