/*
 * Keeps the coefficients of the two-channel filter in step with its smoothed controls and runs it
 * over blocks, alone or as a pair in series. Both channels share one set of smoothers and
 * coefficients, while each has its own integrator pair in s1 and s2. The smoothers must therefore
 * advance once per sample pair, which is why channel 0 is processed before channel 1 throughout.
 */
#include "dsp/StateVariableFilter.h"

#include "dsp/EffectProcessor.h"

StateVariableFilter::StateVariableFilter() = default;

void StateVariableFilter::retimeAndSnap() noexcept
{
    cutoffSmoother.reset (sampleRate, (double) rampTime);
    resonanceSmoother.reset (sampleRate, (double) rampTime);
    gainSmoother.reset (sampleRate, (double) rampTime);

    // The target may have been set for a faster rate, so it is clamped again to this one's limit.
    const float target = cutoffSmoother.targetValue;
    // For example, 22000 Hz chosen at 48 kHz becomes 15999 Hz at 32 kHz. A negative target becomes
    // 0, and a NaN fails the first comparison and lands on the limit.
    cutoff = target < cutoffLimit ? (target > 0.0f ? target : 0.0f) : cutoffLimit;
    cutoffSmoother.targetValue = cutoffSmoother.currentValue = cutoff;
}

void StateVariableFilter::prepare (const double& newSampleRate) noexcept
{
    // A new session starts from silence, whether or not the rate changed.
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
    // At an unchanged rate only the integrators are cleared; ramps and coefficients carry on as
    // they were.
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    // Staying 1 Hz below half the rate keeps the tangent in updateCoefficients away from its pole.
    // It must be set before retimeAndSnap, which clamps against it.
    cutoffLimit = juce::jmin (((float) newSampleRate - 2.0f) * 0.5f, highestCutoffHz);
    retimeAndSnap();
    resonance = resonanceSmoother.targetValue;
    q = qFromResonance (resonance);
    gain = gainSmoother.targetValue;
    updateCoefficients();
}

void StateVariableFilter::reset (bool updateNow) noexcept
{
    s1[0] = s1[1] = s2[0] = s2[1] = 0.0f;
    // A consistent neutral set: with g = r = 1, 1 / (1 + 2rg + g²) is 0.25. It stays in force
    // until the next updateCoefficients when updateNow is false.
    g = 1.0f;
    r = 1.0f;
    boost = 0.0f;
    denominatorInverse = 0.25f;

    retimeAndSnap();
    gain = gainSmoother.targetValue;
    resonance = resonanceSmoother.targetValue;
    q = qFromResonance (resonance);

    if (updateNow)
        updateCoefficients();
}

void StateVariableFilter::setCutoffNow (float hz) noexcept
{
    cutoff = clampCutoff (hz);
    // The target has to move too, because advanceSmoothers copies it into cutoff whenever only
    // resonance or gain is ramping.
    cutoffSmoother.targetValue = cutoffSmoother.currentValue = cutoff;
    cutoffSmoother.countdown = -1;
}

void StateVariableFilter::setResonanceNow (float newResonance) noexcept
{
    resonance = clampResonance (newResonance);
    resonanceSmoother.targetValue = resonanceSmoother.currentValue = resonance;
    resonanceSmoother.countdown = -1;
    q = qFromResonance (resonance);
}

void StateVariableFilter::updateCoefficients() noexcept
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    // The tangent pre-warps the cutoff so the digital filter matches it exactly: 1000 Hz at 44.1
    // kHz gives g of about 0.0714.
    g = std::tan (cutoff * twoPi * (float) (1.0 / sampleRate) * 0.5f);
    // Resonance 0 gives q = 0.5 and r = 1; resonance 0.5 gives r = 0.5; resonance 1 makes q
    // infinite and r = 0, which is no damping.
    r = 1.0f / (2.0f * q);
    boost = gain;
    denominatorInverse = 1.0f / (2.0f * r * g + 1.0f + g * g);
}

void StateVariableFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Advanced here once, so the plain processSample is used below and both channels see the
        // same coefficients.
        advanceSmoothers();
        left[i] = processSample (left[i], 0);
        right[i] = processSample (right[i], 1);
    }
}

void StateVariableFilter::processBlockWithEnable (float* left, float* right, int numSamples,
                                                  torvo::EnableControl* enable) noexcept
{
    torvo::processWithEnable (left, right, numSamples, enable, [this] (float* l, float* rr) {
        *l = processSampleSmoothed (*l, 0);
        *rr = processSampleSmoothed (*rr, 1);
    });
}

void processSeriesWithEnable (StateVariableFilter& first, StateVariableFilter& second, float* left, float* right,
                              int numSamples, torvo::EnableControl* enable) noexcept
{
    // Each filter moves its own ramps in its channel 0 call, so the left sample must pass through
    // both before the right.
    torvo::processWithEnable (left, right, numSamples, enable, [&] (float* l, float* r) {
        *l = second.processSampleSmoothed (first.processSampleSmoothed (*l, 0), 0);
        *r = second.processSampleSmoothed (first.processSampleSmoothed (*r, 1), 1);
    });
}

void addStereoBuffer (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numSamples) noexcept
{
    // Both buffers need at least two channels and numSamples samples.
    for (int channel = 0; channel < 2; ++channel)
        destination.addFrom (channel, 0, source, channel, 0, numSamples);
}
