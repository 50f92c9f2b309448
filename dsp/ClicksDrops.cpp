/*
 * Two stereo effects that work one sample at a time: one overwrites samples with noise impulses,
 * the other scales both channels by a wandering gain. Setters only move smoother targets; the
 * ramps advance as samples are processed, and reset lands them at once.
 */
#include "dsp/ClicksDrops.h"

#include <cmath>

namespace torvo
{

void ClicksGenerator::prepare (double sampleRate, double)
{
    amplitudeSmoother.reset (sampleRate);
    thresholdSmoother.reset (sampleRate);
}

void ClicksGenerator::processSample (float* left, float* right)
{
    // Drawn for silent samples too, so the pattern depends on the samples counted since seeding,
    // not on the input.
    const auto draw = noise.next();
    const float threshold = thresholdSmoother.getNextValue();
    const float trigger = draw.trigger > threshold ? draw.trigger : 0.0f;

    // The amplitude ramp only moves while there is signal to click on.
    if (std::abs (*left + *right) > silenceLevel)
    {
        const float click = clickScale * draw.noise * trigger * amplitudeSmoother.getNextValue();
        if (click != 0.0f)
        {
            *left = click;
            *right = click;
        }
    }
}

DropsEmulation::DropsEmulation()
{
    modulator.setRateDirect (rateScaleHz);
}

void ClicksGenerator::reset() noexcept
{
    amplitudeSmoother.snapToTarget();
    thresholdSmoother.snapToTarget();
    noise.seed (seedS1, seedS2);
}

void DropsEmulation::reset() noexcept
{
    floorLevel.snapToTarget();
    rateControl.snapToTarget();
    dropLevel.snapToTarget();
    modulator.depth.snapToTarget();
    // processSample passes the rate on only while the control ramps, so the landed value must be
    // set here: a control of 0.5 gives 36.5 Hz.
    modulator.setRate (rateScaleHz * rateControl.targetValue);
}

void DropsEmulation::prepare (double sampleRate, double)
{
    floorLevel.reset (sampleRate);
    rateControl.reset (sampleRate);
    dropLevel.reset (sampleRate, dropRampSeconds);
    modulator.prepare (sampleRate);
    modulator.setRate (rateScaleHz * rateControl.targetValue);
}

void DropsEmulation::processSample (float* left, float* right)
{
    if (rateControl.isRamping())
        modulator.setRate (rateScaleHz * rateControl.getNextValue());

    dropLevel.setTargetValue (modulator.nextRawValue());

    // A floor of 0.4 and a drop level of 0.25 give a gain of 0.65, the same for both channels.
    const float gain = floorLevel.getNextValue() + dropLevel.getNextValue();
    *left *= gain;
    *right *= gain;
}

} // namespace torvo
