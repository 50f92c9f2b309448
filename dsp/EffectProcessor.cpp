/*
 * Hands each sample pair to processSample through the shared crossfade; a null control changes
 * nothing.
 */
#include "dsp/EffectProcessor.h"

namespace torvo
{

void EffectProcessor::processBlock (float* left, float* right, int numSamples, EnableControl* enable)
{
    processWithEnable (left, right, numSamples, enable, [this] (float* l, float* r) { processSample (l, r); });
}

} // namespace torvo
