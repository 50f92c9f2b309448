#include "dsp/EffectProcessor.h"

#include "processor/TorvoParameters.h"

namespace torvo
{

void EffectProcessor::processBlock (float* left, float* right, int numSamples, TorvoParameterBool* enable)
{
    if (enable == nullptr)
        return;

    processWithEnable (left, right, numSamples, enable->getValueSmoother(),
                       [this] (float* l, float* r) { processSample (l, r); });
}

} // namespace torvo
