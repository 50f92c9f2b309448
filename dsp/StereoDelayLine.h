#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/LinearSmoother.h"

// A two-channel circular delay with feedback and a gliding, linearly interpolated read position.
// The buffer is a power of two long so every index is a mask, never a bounds test; the write
// position always stays inside it, so a session of any length never overflows a counter.
// Threads: construction and ensureCapacity (the only allocations) on the owner's thread; prepare
// while processing is stopped; the targets of `delay` and `feedback`, setDelaySeconds and processing on the audio thread.
class StereoDelayLine
{
public:
    static constexpr float delayRampSecondsDefault = 0.1f;

    explicit StereoDelayLine (int maxDelaySamples);

    // Grows the buffer (silent) when it is shorter than maxDelaySamples needs; a long enough buffer
    // is kept as it is. The interpolated read takes the sample past the delay too, so a delay of d
    // needs d + 2. Allocates: preparation only, never on the audio thread.
    void ensureCapacity (int maxDelaySamples);

    // Re-times both ramps to the rate, snaps them and forgets the feedback memory; the buffer keeps
    // its content, so an echo that was ringing goes on after a host restart.
    void prepare (double newSampleRate) noexcept;

    // Silence in the line, the ramps at their targets: as a fresh line. Never allocates.
    void reset() noexcept;

    void setDelaySeconds (float seconds) noexcept { delay.setTargetValue (seconds * (float) sampleRate); }

    void processSample (float* left, float* right) noexcept
    {
        const float f = feedback.getNextValue();

        writePosition = (writePosition - 1) & mask;
        float* const l = buffer.getWritePointer (0);
        float* const r = buffer.getWritePointer (1);
        // A non-finite sample enters as silence: once in the line, even a feedback of 0 would
        // multiply it back in forever.
        l[writePosition] = (std::isfinite (*left) ? *left : 0.0f) + f * lastOutput[0];
        r[writePosition] = (std::isfinite (*right) ? *right : 0.0f) + f * lastOutput[1];

        const float d = safeDelay (delay.getNextValue());
        const int whole = (int) d;
        const float frac = d - (float) whole;
        const int i0 = (writePosition + whole) & mask;
        const int i1 = (i0 + 1) & mask;

        lastOutput[0] = (1.0f - frac) * l[i0] + frac * l[i1];
        lastOutput[1] = (1.0f - frac) * r[i0] + frac * r[i1];
        *left = lastOutput[0];
        *right = lastOutput[1];
    }

    void processBlock (float* left, float* right, int numSamples) noexcept;

    int getBufferLength() const noexcept { return mask + 1; }

    juce::AudioBuffer<float> buffer;
    int32_t mask = 0;
    // Always in [0, mask]: it steps down one sample at a time and wraps.
    int32_t writePosition = 0;
    double sampleRate = 44100.0;
    float delayRampSeconds = delayRampSecondsDefault;
    LinearSmoother feedback;
    float lastOutput[2] = { 0.0f, 0.0f };
    LinearSmoother delay; // in samples

private:
    // Delays longer than the buffer read modulo its length, as the mask implies; the cap only keeps
    // the float-to-int conversion defined, and a NaN or negative target reads the newest sample.
    static float safeDelay (float d) noexcept
    {
        constexpr float largestDelay = 1.0e9f;
        if (! (d > 0.0f))
            return 0.0f;
        return d < largestDelay ? d : largestDelay;
    }
};
