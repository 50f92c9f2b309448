#include "dsp/ClippingDrives.h"

#include "dsp/EffectProcessor.h"
#include "dsp/FastTanh.h"

#include <algorithm>
#include <cmath>

//==============================================================================
ClassicDrive::ClassicDrive() noexcept
{
    // Ramps in from the smoother's resting 0.01 until the first preparation snaps it.
    gain.setTargetValue (1.0f);
}

void ClassicDrive::setDrive (float newDrive) noexcept
{
    drive = newDrive;
    gain.setTargetValue (drive * amount);
}

void ClassicDrive::setAmount (float newAmount) noexcept
{
    amount = newAmount;
    gain.setTargetValue (drive * amount);
}

void ClassicDrive::prepare (double sampleRate) noexcept
{
    gain.reset (sampleRate, LinearSmoother::defaultRampSeconds);
}

void ClassicDrive::processFrame (float* left, float* right) noexcept
{
    const float g = gain.getNextValue();
    if (g <= 0.0f)
        return;

    *left += mix * std::tanh (g * *left);
    *right += mix * std::tanh (g * *right);
}

void ClassicDrive::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processFrame (left + i, right + i);
}

void ClassicDrive::processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept
{
    torvo::processWithEnable (left, right, numSamples, enable, [this] (float* l, float* r) { processFrame (l, r); });
}

//==============================================================================
DiodeClipper::DiodeClipper() noexcept
{
    updateCoefficients();
}

void DiodeClipper::updateCoefficients() noexcept
{
    constexpr float pi = 3.1415927f;
    warpedCutoff = (float) std::tan ((double) (cutoffHz * pi) / sampleRate);
    integratorGain = warpedCutoff / (1.0f + warpedCutoff);
}

void DiodeClipper::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateCoefficients();
    inputGain.reset (newSampleRate, LinearSmoother::defaultRampSeconds);
    outputGain.reset (newSampleRate, LinearSmoother::defaultRampSeconds);
}

void DiodeClipper::reset() noexcept
{
    inputGain.snapToTarget();
    outputGain.snapToTarget();
    outLeft = outRight = 0.0f;
    integratorLeft = integratorRight = 0.0f;
}

namespace
{
    // One Newton step on y + K·sinh(y/nVt) − v = 0.
    struct DiodeNewton
    {
        float K, slope, inverseNVt;

        float step (float y, float v) const noexcept
        {
            // sinh and cosh from one exponential of |w| in double (sinh is odd, cosh even):
            // double keeps e^w − e^−w exact to float precision near 0, where it would cancel.
            // Beyond 80 the exponential would overflow; |y| never gets near 4, where that starts.
            const float w = y * inverseNVt;
            const double e = std::exp (std::min ((double) std::abs (w), 80.0));
            const double inverse = 1.0 / e;
            const float sinhW = std::copysign ((float) (0.5 * (e - inverse)), w);
            const float coshW = (float) (0.5 * (e + inverse));
            const float f = y + K * sinhW - v;
            const float df = 1.0f + slope * coshW;
            return y - f / df;
        }
    };
}

float DiodeClipper::driveIntegrator (float x, float gainIn, float s) const noexcept
{
    // A NaN or infinity would stay in y and s for good; the network sees silence instead.
    if (! std::isfinite (x))
        x = 0.0f;

    const float drivenInput = (float) fastTanh ((double) gainIn * (double) x);
    return s + integratorGain * (drivenInput - s);
}

void DiodeClipper::processFrame (float* left, float* right) noexcept
{
    const float gi = inputGain.getNextValue();
    const float go = outputGain.getNextValue();

    const float vLeft = driveIntegrator (*left, gi, integratorLeft);
    const float vRight = driveIntegrator (*right, gi, integratorRight);

    const float nVt = emissionCoefficient * thermalVoltage;
    const float K = 2.0f * integratorGain * resistanceOhms * saturationCurrent;
    const DiodeNewton newton { K, K / nVt, 1.0f / nVt };

    // Both channels are solved side by side: two independent chains keep the processor busy
    // while each waits on its exponential and division. Each starts from its previous output.
    // Once a step no longer moves y, every further step would repeat the same arithmetic on the
    // same y, so stopping when neither channel moves gives exactly the full count's answer.
    float yLeft = outLeft, yRight = outRight;
    const int count = (int) iterations;
    for (int i = 0; i < count; ++i)
    {
        const float nextLeft = newton.step (yLeft, vLeft);
        const float nextRight = newton.step (yRight, vRight);
        const bool moved = nextLeft != yLeft || nextRight != yRight;
        yLeft = nextLeft;
        yRight = nextRight;
        if (! moved)
            break;
    }

    outLeft = yLeft;
    outRight = yRight;
    integratorLeft = 2.0f * yLeft - integratorLeft;
    integratorRight = 2.0f * yRight - integratorRight;

    *left = yLeft * go;
    *right = yRight * go;
}

void DiodeClipper::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processFrame (left + i, right + i);
}

void DiodeClipper::processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept
{
    torvo::processWithEnable (left, right, numSamples, enable, [this] (float* l, float* r) { processFrame (l, r); });
}
