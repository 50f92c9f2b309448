#include "processor/KlangmorAudioProcessor.h"

// Parameter changes: every parameter's callback marks the DSP out of date, and the next block (or
// the timer, while no audio runs, or a preparation) turns all values into DSP targets, one module
// at a time; each module's application is in its module's file. updateDspParameters only moves
// smoother targets and plain fields.

void KlangmorAudioProcessor::onParameterChanged (const juce::String& name, float)
{
    if (name == "Snapshot")
    {
        recallSnapshot (choiceParam (ParamIndex::Snapshot).getIndex());
        return;
    }
    parametersChanged.exchange (true);
}

void KlangmorAudioProcessor::updateDspParameters()
{
    applyEngineParameters();
    applyEqParameters (false);
    applyEchoParameters();
    applyDriveParameters();
    applyCompressorParameters();
    applyNoiseParameters();
    applyFilterParameters();
    setBypassed (boolParam (ParamIndex::Bypass).getValue() < 0.5f);
}
