#pragma once

#include <cmath>
#include <cstdint>

// The one ramp type of the plug-in: a value that moves in a straight line to its target over a
// fixed number of samples and lands on it exactly.
// Threads: advanced by exactly one thread (the audio thread while processing); it has no
// synchronisation of its own, so owners that set targets from elsewhere hand them over first.
struct LinearSmoother
{
    static constexpr double defaultRampSeconds = 0.01;

    double sampleRate = 44100.0;
    float currentValue = 0.01f;
    float targetValue = 0.01f;
    float step = 0.0f;
    int32_t countdown = -1;
    int32_t stepsToTarget = 441;

    void reset (double newSampleRate, double rampSeconds = defaultRampSeconds) noexcept
    {
        sampleRate = newSampleRate;
        stepsToTarget = (int32_t) std::floor (newSampleRate * rampSeconds);
        currentValue = targetValue;
        countdown = -1;
    }

    void setTargetValue (float value) noexcept
    {
        // A NaN never compares equal, so it restarts the ramp like any other new value.
        if (value == targetValue)
            return;

        targetValue = value;
        countdown = stepsToTarget;

        if (countdown > 0)
            step = (value - currentValue) / (float) countdown;
        else
            currentValue = value;
    }

    // Jumps to the target and ends any ramp.
    void snapToTarget() noexcept
    {
        currentValue = targetValue;
        countdown = -1;
    }

    bool isRamping() const noexcept { return countdown > 0; }

    float getNextValue() noexcept
    {
        if (countdown <= 0)
            return targetValue;

        --countdown;

        if (countdown > 0)
            currentValue += step;
        else
            currentValue = targetValue;

        return currentValue;
    }

    void applyGain (float* left, float* right, int numSamples) noexcept
    {
        if (countdown <= 0)
        {
            const float g = targetValue;
            if (g == 1.0f)
                return;
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] *= g;
                right[i] *= g;
            }
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const float g = getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }
};
