/*
 * Sizes, re-times and clears the circular delay, whose per-sample work relies on mask being the
 * buffer length minus one, so length, mask and write position change together.
 */
#include "dsp/StereoDelayLine.h"

namespace
{
// 1000 gives 1024 and 1024 stays; anything below 2 gives 2, so the two interpolated taps have
// separate slots.
int lengthFor (int maxDelaySamples) { return juce::nextPowerOfTwo (juce::jmax (2, maxDelaySamples)); }
} // namespace

StereoDelayLine::StereoDelayLine (int maxDelaySamples)
{
    ensureCapacity (maxDelaySamples);

    // The delay keeps the smoother's construction ramp of 441 steps until the first preparation.
    feedback.targetValue = feedback.currentValue = 0.0f;
}

void StereoDelayLine::ensureCapacity (int maxDelaySamples)
{
    const int length = lengthFor (maxDelaySamples);
    // Before the first allocation mask + 1 is 1, below the smallest length, so construction cannot
    // return here.
    if (length <= mask + 1 && buffer.getNumSamples() == mask + 1)
        return;
    buffer.setSize (2, length);
    buffer.clear();
    mask = length - 1;
    writePosition = mask;
}

void StereoDelayLine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    delay.reset (newSampleRate, (double) delayRampSeconds);
    feedback.reset (newSampleRate, LinearSmoother::defaultRampSeconds);
    lastOutput[0] = lastOutput[1] = 0.0f;
}

void StereoDelayLine::reset() noexcept
{
    buffer.clear();
    writePosition = mask;
    lastOutput[0] = lastOutput[1] = 0.0f;
    delay.snapToTarget();
    feedback.snapToTarget();
}

void StereoDelayLine::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (left + i, right + i);
}
