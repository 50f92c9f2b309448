#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/LinearSmoother.h"

namespace torvo
{
class EnableControl;
}

// The general two-channel filter: a trapezoidal (topology-preserving) state-variable filter with
// smoothed cutoff, resonance and boost gain, so it can be swept at audio rate without zipper noise.
// Threads: construction on the owner's thread; prepare and reset while processing is stopped;
// setters, `type` and all processing on the audio thread.
class StateVariableFilter
{
public:
    enum Type : int32_t
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        normalisedBandPass = 3,
        bandBoost = 4,
        notch = 5,
        allPass = 6,
        lowMinusHigh = 7
    };

    static constexpr float rampSecondsDefault = 0.01f;
    static constexpr float highestCutoffHz = 22000.0f;
    static constexpr float lowestCutoffHz = 1.0f;

    StateVariableFilter();

    void prepare (const double& newSampleRate) noexcept;
    void reset (bool updateNow) noexcept;

    void setCutoff (float hz) noexcept { cutoffSmoother.setTargetValue (clampCutoff (hz)); }
    void setResonance (float newResonance) noexcept { resonanceSmoother.setTargetValue (clampResonance (newResonance)); }
    void setGain (float newGain) noexcept { gainSmoother.setTargetValue (newGain); }
    void setType (int newType) noexcept { type = newType; }

    // Take effect at once; the coefficients follow at the next updateCoefficients.
    void setCutoffNow (float hz) noexcept;
    void setResonanceNow (float newResonance) noexcept;

    void updateCoefficients() noexcept;

    float processSample (float x, int channel) noexcept
    {
        float& z1 = s1[channel];
        float& z2 = s2[channel];
        const float hp = (x - (2.0f * r + g) * z1 - z2) * denominatorInverse;
        const float bp = g * hp + z1;
        z1 = bp + g * hp;
        const float lp = g * bp + z2;
        z2 = g * bp + lp;

        switch (type)
        {
            case lowPass:            return lp;
            case bandPass:           return bp;
            case highPass:           return hp;
            case normalisedBandPass: return 2.0f * r * bp;
            case bandBoost:          return x + boost * 2.0f * r * bp;
            case notch:              return x - 2.0f * r * bp;
            case allPass:            return x - 4.0f * r * bp;
            case lowMinusHigh:       return lp - hp;
            default:                 return 0.0f;
        }
    }

    float processSampleSmoothed (float x, int channel) noexcept
    {
        if (channel == 0)
            advanceSmoothers();
        return processSample (x, channel);
    }

    void processBlock (float* left, float* right, int numSamples) noexcept;

    // The Filter module's enable section: crossfades between the input and the filtered signal
    // while the enable ramp moves, filters in full at rest on, and leaves the block bit-identical
    // (the filter state standing still) at rest off.
    void processBlockWithEnable (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    int32_t type = lowPass;
    float cutoff = 1000.0f;
    float resonance = 0.5f;
    float q = 1.0f;
    float gain = 0.0f;
    double sampleRate = 44100.0;
    float g = 1.0f, r = 1.0f, boost = 0.0f;
    float s1[2] = { 0.0f, 0.0f };
    float s2[2] = { 0.0f, 0.0f };
    LinearSmoother cutoffSmoother, resonanceSmoother, gainSmoother;
    float cutoffLimit = highestCutoffHz;
    float rampTime = rampSecondsDefault;

private:
    // Cached 1 / (1 + 2rg + g²), the per-sample division of the structure moved to coefficient time.
    float denominatorInverse = 1.0f / 4.0f;

    static float qFromResonance (float res) noexcept { return (float) (1.0 / ((1.0 - (double) res) * 2.0)); }

    float clampCutoff (float hz) const noexcept
    {
        // A NaN would poison the integrators for good, so it falls to the lowest cutoff.
        if (! (hz >= lowestCutoffHz))
            return lowestCutoffHz;
        return hz < cutoffLimit ? hz : cutoffLimit;
    }

    static float clampResonance (float res) noexcept
    {
        if (! (res >= 0.0f))
            return 0.0f;
        return res < 1.0f ? res : 1.0f;
    }

    void retimeAndSnap() noexcept;

    void advanceSmoothers() noexcept
    {
        if (cutoffSmoother.isRamping())
            cutoff = cutoffSmoother.getNextValue();
        else if (! resonanceSmoother.isRamping() && ! gainSmoother.isRamping())
            return;
        else
            cutoff = cutoffSmoother.targetValue;

        resonance = resonanceSmoother.getNextValue();
        q = qFromResonance (resonance);
        gain = gainSmoother.getNextValue();
        updateCoefficients();
    }
};

// Two filters in series under one enable crossfade, (1 − e) · input + e · second (first (input)),
// so the pair switches as smoothly as a single filter whatever the block size.
void processSeriesWithEnable (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                              int numSamples, torvo::EnableControl* enable) noexcept;

// Adds channels 0 and 1 of source into those of destination.
void addStereoBuffer (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numSamples) noexcept;
