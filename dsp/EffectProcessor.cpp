#include "dsp/EffectProcessor.h"

#include "dsp/EnableControl.h"

namespace torvo
{

void EffectProcessor::processBlock (float* left, float* right, int numSamples, EnableControl* enable)
{
    if (enable == nullptr)
        return;

    processWithEnable (left, right, numSamples, enable->getValueSmoother(),
                       [this] (float* l, float* r) { processSample (l, r); });
}

} // namespace torvo
