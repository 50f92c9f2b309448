/*
 * Runs each sample pair through an input guard, a peak boost, a driven cubic into fastTanh, a
 * fixed peak cut and an output level. Left and right share the ramps and coefficients but have
 * separate filter memories. prepare must come before the first sample, as it alone computes the
 * cut's coefficients; reset rebuilds only the boost.
 */
#include "dsp/TapeSaturation.h"

#include "dsp/FastTanh.h"

#include <cmath>

namespace torvo
{

namespace
{
    // Far beyond any real signal (120 dB over full scale), but low enough that the boost filters
    // can never overflow a float and latch an infinity. A NaN or infinity counts as silence.
    float guardInput (float x) noexcept
    {
        // Tested before the clamp, which would turn an infinity into a full ±1e6 step and let a
        // NaN through.
        if (! std::isfinite (x))
            return 0.0f;
        constexpr float limit = 1.0e6f;
        return x > limit ? limit : (x < -limit ? -limit : x);
    }
}

TapeSaturation::TapeSaturation() noexcept
{
    emphasis.currentValue = emphasis.targetValue = 0.0f;
}

juce::IIRCoefficients TapeSaturation::makeEmphasis (float e) const noexcept
{
    // The gain is a linear factor, not decibels: e = 0 gives 2.8183 and e = 0.5 gives about 4.318.
    return juce::IIRCoefficients::makePeakFilter (sampleRate, emphasisHz, emphasisQ,
                                                  emphasisBaseGain + emphasisRangeGain * e);
}

void TapeSaturation::prepare (double newSampleRate, double)
{
    sampleRate = newSampleRate;
    drive.reset (newSampleRate, LinearSmoother::defaultRampSeconds);
    emphasis.reset (newSampleRate, LinearSmoother::defaultRampSeconds);
    outputLevel.reset (newSampleRate, LinearSmoother::defaultRampSeconds);

    // Built from the target, the value the ramp settles on. Setting coefficients leaves the filter
    // memories alone; clearing those is left to reset.
    emphasisCoefficients = makeEmphasis (emphasis.targetValue);
    deEmphasisCoefficients = juce::IIRCoefficients::makePeakFilter (newSampleRate, emphasisHz, emphasisQ,
                                                                    deEmphasisGain);
    emphasisLeft.setCoefficients (emphasisCoefficients);
    emphasisRight.setCoefficients (emphasisCoefficients);
    deEmphasisLeft.setCoefficients (deEmphasisCoefficients);
    deEmphasisRight.setCoefficients (deEmphasisCoefficients);
}

void TapeSaturation::reset() noexcept
{
    drive.snapToTarget();
    outputLevel.snapToTarget();
    emphasis.snapToTarget();
    // Rebuilt after the snap because processSample recomputes the boost only while emphasis is
    // ramping.
    emphasisCoefficients = makeEmphasis (emphasis.targetValue);
    emphasisLeft.setCoefficients (emphasisCoefficients);
    emphasisRight.setCoefficients (emphasisCoefficients);
    emphasisLeft.reset();
    emphasisRight.reset();
    deEmphasisLeft.reset();
    deEmphasisRight.reset();
}

void TapeSaturation::processSample (float* left, float* right)
{
    if (emphasis.isRamping())
    {
        emphasisCoefficients = makeEmphasis (emphasis.getNextValue());
        emphasisLeft.setCoefficients (emphasisCoefficients);
        emphasisRight.setCoefficients (emphasisCoefficients);
    }

    float l = emphasisLeft.processSingleSampleRaw (guardInput (*left));
    float r = emphasisRight.processSingleSampleRaw (guardInput (*right));

    // Read once per pair, so both channels get the same drive and the ramp keeps its length.
    const double d = drive.getNextValue();
    auto saturate = [d] (float x) noexcept
    {
        double u = d * (double) x;
        // The right side uses the old u throughout. With d = 1 and x = 0.5 this is 0.564 + 0.013,
        // so about 0.577 enters fastTanh; the cubic share grows with level.
        u = c1 * u + c3 * u * u * u;
        return (float) fastTanh (u);
    };

    l = deEmphasisLeft.processSingleSampleRaw (saturate (l));
    r = deEmphasisRight.processSingleSampleRaw (saturate (r));

    const float g = outputLevel.getNextValue();
    *left = g * l;
    *right = g * r;
}

} // namespace torvo
