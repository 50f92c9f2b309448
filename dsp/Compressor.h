#pragma once

#include <array>

#include "dsp/LinearSmoother.h"

// The Compressor module: stereo-linked and feed-forward, with a tilted side chain (bass cut, treble
// lift, so low end pumps less and sibilance is caught), a mean-square detector, an infinite-ratio
// soft knee, a release built from four followers of growing length (short bursts recover fast,
// sustained compression slowly), parallel mixing and a 150 ms enable crossfade.
// Threads: construction and destruction in preparation; the targets of
// `amount`, `envelope` and `enableRamp`, setEnabled and process on the audio thread.
class Compressor
{
public:
    // A transposed direct form II biquad; the compressor designs only the two shelves with it.
    struct Biquad
    {
        enum Type : int32_t { lowPass = 0, highPass, bandPass, notch, peak, lowShelf, highShelf };

        float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        float fc = 0.0f; // frequency / sample rate
        float q = 0.7071068f;
        float gainDb = 0.0f;
        float z1 = 0.0f, z2 = 0.0f;
        int32_t type = lowShelf;

        void designShelf() noexcept;

        float process (float x) noexcept
        {
            const float y = a0 * x + z1;
            z1 = a1 * x + z2 - b1 * y;
            z2 = a2 * x - b2 * y;
            return y;
        }
    };

    // One-pole smoothing with separate rise and fall times; a time of 0 follows at once.
    struct Follower
    {
        int32_t sampleRate = 44100;
        float state = 0.0f;
        float attackCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;

        void setTimes (float attackMs, float releaseMs) noexcept;

        float process (float x) noexcept
        {
            const float c = x > state ? attackCoefficient : releaseCoefficient;
            state = (state - x) * c + x;
            return state;
        }
    };

    static constexpr float silenceDb = -144.5f;
    static constexpr float detectorMs = 5.0f;
    static constexpr float enableRampSeconds = 0.15f;

    // bufferSize is the processor's prepared block length (twice its block size). Processing runs
    // sample by sample without work buffers, so no block is too long and nothing grows while playing.
    Compressor (double sampleRate, int bufferSize);

    // Back to a fresh compressor's state: the detector, shelves and followers at rest, every ramp
    // at its target. Never allocates.
    void reset() noexcept;

    // in and out may be the same buffers.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    // The enable flag and the crossfade target move together.
    void setEnabled (bool on) noexcept
    {
        enabled = on;
        enableRamp.setTargetValue (on ? 1.0f : 0.0f);
    }

    // For a level in dB, the gain reduction in dB of the current curve.
    float reductionDb (float levelDb) const noexcept;

    // exp(-1 / (ms × rate / 1000)), the per-sample coefficient of a one-pole with that time.
    static float timeCoefficient (float ms, double sampleRate) noexcept;

    double sampleRate = 44100.0;
    float detectorCoefficient = 0.0f;
    float meanSquare = 0.0f;
    Biquad lowShelf, highShelf;
    Follower finalFollower;
    std::array<Follower, 4> releaseStages;
    float threshold = 0.0f, knee = 0.0f, mix = 0.0f, makeup = 0.0f, kneeFactor = 0.0f, envelopeOffset = 0.0f;
    LinearSmoother amount, envelope;
    bool enabled = false;
    LinearSmoother enableRamp;

private:
    void updateAmount (float a) noexcept;
    void updateEnvelope (float e) noexcept;
    void updateMakeup() noexcept { makeup = envelopeOffset + 0.5f * reductionDb (0.0f); }
    // One sample of the side chain: the final reduction D in dB for this stereo input.
    float nextReduction (float left, float right) noexcept;
};
