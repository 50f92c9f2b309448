/*
 * Splits a knob's edit over three calls that must run in the order begin, write, end on the same
 * parameter, while a one-off edit hands the whole sequence to the toolkit helper.
 */
#include "editor/bindings/ParameterGestures.h"

#include "toolkit/widgets/ParameterGesture.h"

namespace ParameterGestures
{
void writeOnce (juce::RangedAudioParameter* parameter, float normalisedValue)
{
    if (parameter != nullptr)
        torvo::writeWithGesture (*parameter, normalisedValue);
}

void beginDrag (juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

// Opens no gesture itself, so it relies on beginDrag having run first.
void writeDuringDrag (juce::RangedAudioParameter* parameter, float normalisedValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (normalisedValue);
}

void endDrag (juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}
} // namespace ParameterGestures
