#pragma once

#include "dsp/EnableControl.h"
#include "dsp/LinearSmoother.h"

#include <utility>

namespace torvo
{
// Per-sample stereo effect of the drive module.
// Threads: construction and destruction on the thread that owns the processor; everything else on
// the audio thread.
class EffectProcessor
{
public:
    virtual ~EffectProcessor() = default;

    // maximumBlockSize is ignored by every effect except the radio gate; the drive bank passes 4096.
    virtual void prepare (double sampleRate, double maximumBlockSize) = 0;
    virtual void processSample (float* left, float* right) = 0;

    // Back to the state of a freshly prepared effect: memories cleared, ramps at their targets.
    // Never allocates. Audio thread, or while processing is stopped.
    virtual void reset() noexcept {}

    // The enable crossfade: while the enable ramp moves, each output sample is
    // (1 - e) * input + e * processed; at rest on the block is processed in full; at rest off the
    // block is left untouched and the effect's state does not advance.
    void processBlock (float* left, float* right, int numSamples, EnableControl* enable);
};

// The same three-case law for effects with a block function of their own. `process` is called for
// every sample that must be processed, with pointers to that sample pair.
template <typename ProcessSample>
inline void processWithEnable (float* left, float* right, int numSamples, LinearSmoother& enable,
                               ProcessSample&& process)
{
    if (numSamples <= 0)
        return;

    if (enable.isRamping())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float e = enable.getNextValue();
            const float dryL = left[i], dryR = right[i];
            process (left + i, right + i);
            left[i] = (1.0f - e) * dryL + e * left[i];
            right[i] = (1.0f - e) * dryR + e * right[i];
        }
    }
    else if (enable.getNextValue() > 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            process (left + i, right + i);
    }
}

// The same, following a module's enable control; without one nothing plays.
template <typename ProcessSample>
inline void processWithEnable (float* left, float* right, int numSamples, EnableControl* enable, ProcessSample&& process)
{
    if (enable != nullptr)
        processWithEnable (left, right, numSamples, enable->getValueSmoother(), std::forward<ProcessSample> (process));
}

} // namespace torvo
