/*
 * Two stereo effects handled one sample pair at a time: an expander gate, and a rectifying drive
 * mixed with its own input. Most setters only move a smoother's target; processSample advances the
 * ramps and recomputes gate or filter settings while a ramp moves. Because of that, prepare and
 * reset must hand over the settled values themselves, or the gate and the low-pass would keep old
 * ones.
 */
#include "dsp/RadioTelecom.h"

#include <algorithm>
#include <cmath>

namespace torvo
{
namespace
{
const float logDarkestTone = std::log (TelecomDrive::darkestToneHz);
const float logToneRange = std::log (TelecomDrive::brightestToneHz) - logDarkestTone;
const float curveNorm = std::log (1.0f + TelecomDrive::mu);
} // namespace

RadioGate::RadioGate()
{
    thresholdRamp.currentValue = thresholdRamp.targetValue = initialThresholdDb;
    gate.prepare ({ 44100.0, 4096, 2 });
}

void RadioGate::prepare (double sampleRate, double maximumBlockSize)
{
    // A rate of zero or less becomes 44100 and a block size below 1 becomes 1, so the gate is not
    // sized from an unusable setup.
    const juce::dsp::ProcessSpec processSetup { sampleRate > 0.0 ? sampleRate : 44100.0,
                                        (juce::uint32) std::max (1.0, maximumBlockSize), 2 };
    gate.prepare (processSetup);
    gate.setAttack (attackMs);
    gate.setRatio (ratio);
    thresholdRamp.reset (processSetup.sampleRate, LinearSmoother::defaultRampSeconds);
    gate.setThreshold (thresholdRamp.targetValue);
}

void RadioGate::processSample (float* left, float* right)
{
    if (thresholdRamp.isRamping())
        gate.setThreshold (thresholdRamp.getNextValue());

    *left = std::clamp (gate.processSample (0, *left), -outputLimit, outputLimit);
    *right = std::clamp (gate.processSample (1, *right), -outputLimit, outputLimit);
}

void RadioGate::reset() noexcept
{
    // Snap first, then pass the target on: with the ramp at rest, processSample no longer updates
    // the gate's threshold.
    thresholdRamp.snapToTarget();
    gate.setThreshold (thresholdRamp.targetValue);
    gate.reset();
}

void RadioGate::setReleaseMs (float releaseMs)
{
    gate.setRelease (releaseMs);
}

//==============================================================================
TelecomDrive::TelecomDrive()
{
    highPass.setType (StateVariableFilter::highPass);
    highPass.setCutoff (std::min (highPass.cutoffLimit, highPassHz));
    lowPass.setType (StateVariableFilter::lowPass);
    lowPass.setCutoff (std::min (lowPass.cutoffLimit, initialLowPassHz));
}

void TelecomDrive::prepare (double sampleRate, double)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    driveSmoother.reset (rate);
    toneSmoother.reset (rate);
    highPass.prepare (rate);
    lowPass.prepare (rate);
    // The low-pass has to be prepared first, since toneFrequency caps its result at the
    // cutoffLimit worked out there.
    lowPass.setCutoff (toneFrequency (toneSmoother.targetValue));
}

void TelecomDrive::reset() noexcept
{
    driveSmoother.snapToTarget();
    toneSmoother.snapToTarget();
    // Set before lowPass.reset, which jumps the filter's cutoff to its target; in the other order
    // the filter would glide there.
    lowPass.setCutoff (toneFrequency (toneSmoother.targetValue));
    highPass.reset (true);
    lowPass.reset (true);
}

float TelecomDrive::toneFrequency (float tone) const noexcept
{
    // Interpolating the logarithm gives equal frequency ratios for equal steps: tone 0 is 500 Hz,
    // 0.5 is about 2236 Hz, 1 is 10000 Hz.
    const float hz = std::exp (logDarkestTone + logToneRange * tone);
    return hz < 1.0f ? 1.0f : std::min (hz, lowPass.cutoffLimit);
}

void TelecomDrive::processSample (float* left, float* right)
{
    if (toneSmoother.isRamping())
        lowPass.setCutoff (toneFrequency (toneSmoother.getNextValue()));

    const float drive = driveSmoother.getNextValue();

    const float x0 = *left, x1 = *right;
    // The curve maps 0 to 0 and full scale to 1, lifting quiet levels: a magnitude of 0.1 gives
    // log(26.5) / log(256), about 0.59, before drive scales it.
    const float u0 = drive * std::log (1.0f + mu * std::abs (x0)) / curveNorm;
    const float u1 = drive * std::log (1.0f + mu * std::abs (x1)) / curveNorm;

    // Channel 0 advances both filters' ramps; channel 1 reuses this sample's coefficients.
    *left = lowPass.processSampleSmoothed (highPass.processSampleSmoothed (u0, 0), 0) + (1.0f - drive) * x0;
    *right = lowPass.processSampleSmoothed (highPass.processSampleSmoothed (u1, 1), 1) + (1.0f - drive) * x1;
}

} // namespace torvo
