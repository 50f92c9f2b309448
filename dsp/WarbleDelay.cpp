#include "dsp/WarbleDelay.h"

#include "dsp/EffectProcessor.h"
#include "dsp/EnableControl.h"

#include <algorithm>
#include <cmath>

float SineLfo::nextValue() noexcept
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const float value = (std::sin (phase) + 1.0f) * 0.5f;
    phase += frequency * twoPi / sampleRate;
    while (phase > twoPi)
        phase -= twoPi;
    return value;
}

InterpolationRingBuffer::InterpolationRingBuffer (int32_t ringLength)
    : storage ((size_t) (ringLength + guardSamples), 0.0f), length (ringLength)
{
}

void InterpolationRingBuffer::push (float x) noexcept
{
    storage[(size_t) writePosition] = x;
    if (writePosition < guardSamples)
        storage[(size_t) (writePosition + length)] = x;
    if (++writePosition >= length)
        writePosition = 0;
}

float InterpolationRingBuffer::read (float delaySamples) const noexcept
{
    float t = (float) (writePosition - 1) - delaySamples;
    if (t < 0.0f)
        t += (float) length;

    // Rounding of t + length can land exactly on length; that position is the mirrored sample 0.
    const int i = std::min ((int) t, length - 1);
    const float phi = t - (float) i;
    const float* x = storage.data() + i;

    const float c0 = x[1];
    const float c1 = (x[2] - x[0]) * 0.5f;
    const float c2 = x[0] - 2.5f * x[1] + 2.0f * x[2] - 0.5f * x[3];
    const float c3 = (x[3] - x[0]) * 0.5f + 1.5f * (x[1] - x[2]);
    return ((c3 * phi + c2) * phi + c1) * phi + c0;
}

void InterpolationRingBuffer::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writePosition = 0;
}

void InterpolationRingBuffer::growTo (int32_t newLength)
{
    if (newLength <= length)
        return;

    // Replayed oldest first, the history ends just behind the new write position; the ring's
    // remaining slots read as silence, the oldest past there is.
    InterpolationRingBuffer grown (newLength);
    for (int32_t k = 0; k < length; ++k)
        grown.push (storage[(size_t) ((writePosition + k) % length)]);
    *this = std::move (grown);
}

WarbleDelay::WarbleDelay()
{
    wander.setRate (15.0f);
    depth.targetValue = depth.currentValue = lastDepth;
    rate.targetValue = rate.currentValue = 20.0f * lastRate + 0.1f;
}

void WarbleDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    sine.sampleRate = (float) sampleRate;
    sine.frequency = 2.0f;
    maximumDepthSamples = (int32_t) (maximumDepthSeconds * sampleRate);

    // The read needs its oldest tap, one sample beyond the longest delay, still inside the ring. The
    // default 400 samples cover rates up to about 198 kHz; faster hosts get a longer ring.
    const int32_t needed = (int32_t) minimumDelaySamples + maximumDepthSamples + 2;
    leftRing.growTo (needed);
    rightRing.growTo (needed);

    modulatorFrequency.reset (sampleRate);
    depth.reset (sampleRate);
    rate.reset (sampleRate);
    wander.prepare (sampleRate);
    setRate (lastRate);
    depth.setTargetValue (lastDepth);
}

void WarbleDelay::reset() noexcept
{
    leftRing.clear();
    rightRing.clear();
    depth.snapToTarget();
    rate.snapToTarget();
    modulatorFrequency.snapToTarget();
    sine.phase = 0.0f;
    delaySamples = minimumDelaySamples;
}

void WarbleDelay::setDepth (float x) noexcept
{
    lastDepth = x;
    depth.setTargetValue (x);
}

void WarbleDelay::setRate (float x) noexcept
{
    lastRate = x;
    rate.setTargetValue (20.0f * x + 0.1f);
}

void WarbleDelay::processSample (float* left, float* right) noexcept
{
    if (modulatorFrequency.isRamping())
    {
        const float hz = modulatorFrequency.getNextValue();
        sine.frequency = hz > 0.0f ? hz : 1.0e-4f;
    }

    const float r = rate.getNextValue();
    modulatorFrequency.setTargetValue (r + wanderHz * wander.nextRawValue());

    const float s = sine.nextValue();
    const float d = depth.getNextValue();
    delaySamples = minimumDelaySamples + s * d * (float) maximumDepthSamples;

    // A depth outside 0..1 (or NaN) from a careless caller must not read outside the ring.
    const float longest = (float) (leftRing.length - 2);
    if (! (delaySamples <= longest))
        delaySamples = longest;
    if (! (delaySamples >= minimumDelaySamples))
        delaySamples = minimumDelaySamples;

    const float outLeft = leftRing.read (delaySamples);
    leftRing.push (*left);
    const float outRight = rightRing.read (delaySamples);
    rightRing.push (*right);
    *left = outLeft;
    *right = outRight;
}

void WarbleDelay::processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept
{
    if (enable == nullptr)
        return;

    auto& e = enable->getValueSmoother();
    if (! e.isRamping() && ! (e.targetValue > 0.0f))
    {
        // Resting off the block passes untouched and the modulators hold still, but the rings go on
        // taking the input: switching on then fades into the live signal, not into the last 2 ms
        // heard before the drive went off, which would replay as a blip of old audio.
        for (int i = 0; i < numSamples; ++i)
        {
            leftRing.push (left[i]);
            rightRing.push (right[i]);
        }
        return;
    }

    torvo::processWithEnable (left, right, numSamples, e, [this] (float* l, float* r) { processSample (l, r); });
}
