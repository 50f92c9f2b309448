/*
 * Designs one low-pass or high-pass section and runs blocks through it in place. Parameter changes
 * all end in computeCoefficients, which rewrites the current section's coefficients but keeps its
 * memories, so small moves carry on without a restart. A large cutoff move first saves that
 * section, memories included, as the previous one, and the next block fades from it to the new
 * design.
 */
#include "dsp/AnalogFilter.h"

#include <cmath>

namespace HalvornTorvo
{

void AnalogFilter::setup (int newType, double newCutoffHz, double q)
{
    type = newType;
    order = 0;
    gain = 1.0f;
    current = Section {};
    previous = Section {};
    firstChange = true;
    crossfadePending = false;

    setCutoffAndResonance ((float) newCutoffHz, (float) q);

    // Nothing came before the set-up to fade from.
    crossfadePending = false;
    // setCutoff has just cleared this flag; raised again, it lets the first cutoff change after
    // set-up take effect without a fade too.
    firstChange = true;
}

void AnalogFilter::setSampleRate (double rate)
{
    sampleRate = rate;
    sampleRateInteger = (uint32_t) rate;
    computeCoefficients();
}

bool AnalogFilter::wouldBypass (float hz) const noexcept
{
    return hz > (float) (std::floor (sampleRate / 2.0) - 500.0);
}

void AnalogFilter::setCutoff (float hz)
{
    if (hz < 0.1f)
        hz = 0.1f;

    // More than a threefold move counts as a jump: from 1000 Hz, 3100 and 330 do, 2900 does not.
    // Crossing the bypass limit (21550 Hz at a rate of 44100) counts at any distance.
    const bool jumps = hz > 3.0f * cutoffHz || hz * 3.0f < cutoffHz || wouldBypass (hz) != bypassed;
    if (jumps)
    {
        // Must come before computeCoefficients, which overwrites the coefficients the fade starts
        // from.
        previous = current;
        previousBypassed = bypassed;
        if (! firstChange)
            crossfadePending = true;
    }

    cutoffHz = hz;
    computeCoefficients();
    firstChange = false;
}

void AnalogFilter::setCutoffAndResonance (float hz, float q)
{
    resonance = q;
    setCutoff (hz);
}

void AnalogFilter::setResonance (float q)
{
    resonance = q;
    computeCoefficients();
}

void AnalogFilter::setGainDecibels (float db)
{
    gain = std::exp (db * 2.302585f / 20.0f);
    computeCoefficients();
}

void AnalogFilter::reset() noexcept
{
    current.clearMemories();
    previous.clearMemories();
    crossfadePending = false;
}

void AnalogFilter::computeCoefficients() noexcept
{
    bypassed = wouldBypass (cutoffHz);
    auto& c = current;

    if (bypassed || (type != lowPass && type != highPass))
    {
        const bool passes = type != highPass;
        c.b0 = passes ? 1.0f : 0.0f;
        c.b1 = c.b2 = c.a1 = c.a2 = 0.0f;
        return;
    }

    const float w = 2.0f * 3.14159265f * cutoffHz / (float) sampleRate;
    const float cw = std::cos (w);
    const float sw = std::sin (w);
    const float alpha = sw / (2.0f * resonance);
    const float a0 = 1.0f + alpha;

    if (type == lowPass)
    {
        c.b0 = c.b2 = (1.0f - cw) / 2.0f / a0;
        c.b1 = (1.0f - cw) / a0;
    }
    else
    {
        c.b0 = c.b2 = (1.0f + cw) / 2.0f / a0;
        c.b1 = -(1.0f + cw) / a0;
    }
    c.a1 = 2.0f * cw / a0;
    c.a2 = -(1.0f - alpha) / a0;
}

void AnalogFilter::process (float* block)
{
    if (block == nullptr || blockLength <= 0)
        return;

    if (! crossfadePending)
    {
        for (int i = 0; i < blockLength; ++i)
            block[i] = current.process (block[i]);
        return;
    }

    const float length = (float) blockLength;
    for (int i = 0; i < blockLength; ++i)
    {
        const float x = block[i];
        const float fresh = current.process (x);
        const float old = previous.process (x);
        // The new filter's weight starts at 0: a block of 4 uses 0, 0.25, 0.5 and 0.75, and the
        // next block runs on the new filter alone.
        block[i] = old + ((float) i / length) * (fresh - old);
    }
    crossfadePending = false;
}

} // namespace HalvornTorvo
