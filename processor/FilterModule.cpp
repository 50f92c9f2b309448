#include "processor/KlangmorAudioProcessor.h"

// The Filter module: one state-variable stage, or two in series for the four-pole types, on the
// chain buffer, crossfaded by "Filter Enable".

namespace
{
constexpr float filterResonanceScale = 0.98f;
} // namespace

void KlangmorAudioProcessor::runFilter (int n)
{
    float* l = chainBuffer.getWritePointer (0);
    float* r = chainBuffer.getWritePointer (1);
    auto* enable = &boolParam (ParamIndex::FilterEnable);
    if (fourPole)
        processSeriesWithEnable (filterStages[0], filterStages[1], l, r, n, enable);
    else
        filterStages[0].processBlockWithEnable (l, r, n, enable);
}

void KlangmorAudioProcessor::applyFilterParameters()
{
    // Filter Type index → filter stage type; odd indices run two stages in series.
    static constexpr int stageTypes[8] = { StateVariableFilter::lowPass, StateVariableFilter::lowPass,
                                           StateVariableFilter::highPass, StateVariableFilter::highPass,
                                           StateVariableFilter::normalisedBandPass, StateVariableFilter::normalisedBandPass,
                                           StateVariableFilter::notch, StateVariableFilter::notch };
    const int type = juce::jlimit (0, 7, choiceParam (ParamIndex::FilterType).getIndex());
    const float cutoff = floatParam (ParamIndex::FilterCutoff).getPlainValue();
    const float resonance = floatParam (ParamIndex::FilterResonance).getValue() * filterResonanceScale;

    for (auto& stage : filterStages)
    {
        stage.setType (stageTypes[type]);
        stage.setCutoff (cutoff);
        stage.setResonance (resonance);
    }
    fourPole = (type % 2) == 1;
}

void KlangmorAudioProcessor::prepareFilter()
{
    for (auto& stage : filterStages)
        stage.prepare (sampleRate);
}

void KlangmorAudioProcessor::resetFilter() noexcept
{
    for (auto& stage : filterStages)
        stage.reset (true);
}
