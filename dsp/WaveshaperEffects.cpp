/*
 * Passes one stereo pair per call through a drive curve shaped by two ramped controls. Each ramp
 * advances at most once per call and its value serves both channels, so left and right get the
 * same curve. SimpleCrusher also keeps settings derived from its ramps and a sample hold; its
 * prepare and reset renew both after handling the ramps.
 */
#include "dsp/WaveshaperEffects.h"

#include <cmath>

namespace torvo
{

void TwoControlCurve::prepare (double sampleRate, double)
{
    for (auto* control : controls)
        control->reset (sampleRate, LinearSmoother::defaultRampSeconds);
}

void TwoControlCurve::reset() noexcept
{
    for (auto* control : controls)
        control->snapToTarget();
}

//==============================================================================
void CarbonMicDrive::processSample (float* left, float* right)
{
    const float a = blend.getNextValue();
    const float inputGain = 1.0f + 3.0f * preGain.getNextValue();
    // The make-up gain grows with the blend because the squared share thins the positive peaks.
    const float makeUp = 1.0f + 2.0f * a;

    auto shape = [=] (float x) noexcept
    {
        x *= inputGain;
        // At a = 0.6 and unit input gain, 0.5 becomes 0.35 and leaves as 0.77, while −0.5 becomes
        // −0.05 and leaves as −0.11.
        x = a * x * x + (1.0f - a) * x;
        return x * makeUp;
    };

    *left = shape (*left);
    *right = shape (*right);
}

//==============================================================================
void SineFoldover::processSample (float* left, float* right)
{
    const float g = gain.getNextValue();
    const float s = scale.getNextValue();
    *left = std::sin (g * *left * s);
    *right = std::sin (g * *right * s);
}

//==============================================================================
SoftDrive::SoftDrive() noexcept : TwoControlCurve (threshold, gain)
{
    gain.currentValue = gain.targetValue = 1.0f;
}

void SoftDrive::processSample (float* left, float* right)
{
    // With t = 0.5 a driven level of 1.0 gives 0.75, the top of the curve; 2.0 gives only 0.65.
    const float t = threshold.getNextValue();
    const float g = gain.getNextValue();
    *left = softKneeClip (g * *left, t);
    *right = softKneeClip (g * *right, t);
}

//==============================================================================
SimpleCrusher::SimpleCrusher() noexcept : TwoControlCurve (bitsControl, holdControl)
{
    updateSettings();
}

void SimpleCrusher::prepare (double sampleRate, double maximumBlockSize)
{
    TwoControlCurve::prepare (sampleRate, maximumBlockSize);
    updateSettings();
}

void SimpleCrusher::reset() noexcept
{
    TwoControlCurve::reset();
    // processSample reads a control only while it ramps, so after the snap the settings have to be
    // taken from the targets here.
    updateSettings();
}

void SimpleCrusher::updateSettings() noexcept
{
    holdCounter = 0;
    heldLeft = heldRight = 0.0f;
    setBitsFrom (bitsControl.targetValue);
    setHoldFrom (holdControl.targetValue);
}

void SimpleCrusher::setBitsFrom (float control) noexcept
{
    const int32_t wanted = bitsForControl (control);
    // Skips the exp2 while a ramp stays within one word length. Control 0.5 gives 13 bits and 8191
    // levels.
    if (wanted == bits)
        return;

    bits = wanted;
    levels = (int32_t) (std::exp2 ((double) bits) - 1.0);
}

void SimpleCrusher::setHoldFrom (float control) noexcept
{
    const float length = (float) holdForControl (control);
    holdLength = length < 0.0f ? 0.0f : length;
}

void SimpleCrusher::processSample (float* left, float* right)
{
    if (bitsControl.isRamping())
        setBitsFrom (bitsControl.getNextValue());
    if (holdControl.isRamping())
        setHoldFrom (holdControl.getNextValue());

    const float steps = (float) levels;
    auto quantise = [steps] (float x) noexcept
    {
        // Moves −1 … 1 to 0 … 2·steps: at 2 bits steps is 3, so 0.2 becomes 3.6, rounds to 4 and
        // returns as 0.333.
        const float y = (x + 1.0f) * steps;
        // Nearest step with ties away from zero, so the grid stays symmetric about the middle.
        const float r = y > 0.0f ? std::floor (y + 0.5f) : std::ceil (y - 0.5f);
        return r / steps - 1.0f;
    };

    const float l = quantise (*left);
    const float r = quantise (*right);

    ++holdCounter;
    // The counter is raised before this test, so length 1 takes a new pair at each call and length
    // 4 at every fourth.
    if (holdLength <= (float) holdCounter)
    {
        heldLeft = l;
        heldRight = r;
        holdCounter = 0;
    }

    *left = heldLeft;
    *right = heldRight;
}

} // namespace torvo
