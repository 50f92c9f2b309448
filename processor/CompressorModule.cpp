#include "processor/KlangmorAudioProcessor.h"
#include "processor/ParameterMapping.h"

// The Compressor module, in place on the chain buffer; the compressor itself is made anew by every
// preparation.

void KlangmorAudioProcessor::runCompressor (int n)
{
    if (compressor == nullptr)
        return;
    float* l = chainBuffer.getWritePointer (0);
    float* r = chainBuffer.getWritePointer (1);
    compressor->process (l, r, l, r, n);
}

void KlangmorAudioProcessor::applyCompressorParameters()
{
    if (compressor == nullptr)
        return;
    compressor->amount.setTargetValue (mapCompressorAmount (floatParam (ParamIndex::CompressorAmount).getValue()));
    compressor->envelope.setTargetValue (floatParam (ParamIndex::CompressorEnvelope).getValue());
    const bool on = boolParam (ParamIndex::CompressorEnable).isOn();
    if (on != compressor->enabled)
        compressor->setEnabled (on);
}

void KlangmorAudioProcessor::prepareCompressor()
{
    // Sized here for twice the block, so its buffers never grow while playing.
    compressor = std::make_unique<Compressor> (sampleRate, 2 * blockSize);
    compressor->setEnabled (boolParam (ParamIndex::CompressorEnable).isOn());
    compressor->enableRamp.snapToTarget();
}
