#include "dsp/ClippingDrives.h"

#include "dsp/EffectProcessor.h"
#include "dsp/FastTanh.h"
#include "processor/TorvoParameters.h"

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

void ClassicDrive::processBlock (float* left, float* right, int numSamples, torvo::TorvoParameterBool* enable) noexcept
{
    if (enable == nullptr)
        return;

    torvo::processWithEnable (left, right, numSamples, enable->getValueSmoother(),
                              [this] (float* l, float* r) { processFrame (l, r); });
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
    outLeft = outRight = 0.0f;
    integratorLeft = integratorRight = 0.0f;
}

float DiodeClipper::solveChannel (float x, float gainIn, float& y, float& s) const noexcept
{
    // A NaN or infinity would stay in y and s for good; the network sees silence instead.
    if (! std::isfinite (x))
        x = 0.0f;

    const float G = integratorGain;
    const float nVt = emissionCoefficient * thermalVoltage;
    const float K = 2.0f * G * resistanceOhms * saturationCurrent;
    const float slope = K / nVt;

    const float drivenInput = (float) fastTanh ((double) gainIn * (double) x);
    const float v = s + G * (drivenInput - s);

    float out = y;
    const int count = (int) iterations;
    for (int i = 0; i < count; ++i)
    {
        const float w = out / nVt;
        const float f = out + K * std::sinh (w) - v;
        const float df = 1.0f + slope * std::cosh (w);
        out -= f / df;
    }

    y = out;
    s = 2.0f * out - s;
    return out;
}

void DiodeClipper::processFrame (float* left, float* right) noexcept
{
    const float gi = inputGain.getNextValue();
    const float go = outputGain.getNextValue();
    *left = solveChannel (*left, gi, outLeft, integratorLeft) * go;
    *right = solveChannel (*right, gi, outRight, integratorRight) * go;
}

void DiodeClipper::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processFrame (left + i, right + i);
}

void DiodeClipper::processBlock (float* left, float* right, int numSamples, torvo::TorvoParameterBool* enable) noexcept
{
    if (enable == nullptr)
        return;

    torvo::processWithEnable (left, right, numSamples, enable->getValueSmoother(),
                              [this] (float* l, float* r) { processFrame (l, r); });
}
