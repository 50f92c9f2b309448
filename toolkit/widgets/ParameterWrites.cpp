/*
 * Forwards interface edits to JUCE parameters, notifying the host of each value. Each beginDrag
 * needs one endDrag on the same parameter, with the drag's writes between them.
 */
#include "toolkit/widgets/ParameterWrites.h"

namespace ParameterWrites
{
void writeOnce (juce::AudioProcessorParameter* parameter, float normalisedValue)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

void beginDrag (juce::AudioProcessorParameter* parameter)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void writeDuringDrag (juce::AudioProcessorParameter* parameter, float normalisedValue)
{
    // Adds no gesture of its own; the one opened by beginDrag is still open during a drag.
    writeWithoutGesture (parameter, normalisedValue);
}

void endDrag (juce::AudioProcessorParameter* parameter)
{
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void writeWithoutGesture (juce::AudioProcessorParameter* parameter, float normalisedValue)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (normalisedValue);
}
} // namespace ParameterWrites
