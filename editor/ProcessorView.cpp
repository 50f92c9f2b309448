/*
 * Finds parameters by index or name and reads them, giving null or zero when there is none; the
 * snapshot and engine reads use up what they report, so a second caller would miss it.
 */
#include "editor/ProcessorView.h"

#include "processor/KlangmorAudioProcessor.h"

#include <cstring>

juce::RangedAudioParameter* ProcessorView::parameter (int index) const
{
    return (index >= 0 && index < ParamIndex::count) ? processor.getParameterAt (index) : nullptr;
}

juce::RangedAudioParameter* ProcessorView::parameterNamed (const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto* table = getParameterTable();
    for (int i = 0; i < ParamIndex::count; ++i)
        if (std::strcmp (table[i].name, name) == 0)
            return processor.getParameterAt (i);
    return nullptr;
}

juce::RangedAudioParameter* ProcessorView::findParameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (128) == name)
            return dynamic_cast<juce::RangedAudioParameter*> (p);
    return nullptr;
}

float ProcessorView::normalised (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

int ProcessorView::choiceIndex (int index) const
{
    auto* p = parameter (index);
    // On a linear 0 to 4 range, 0.5 converts to 2; rounding absorbs float error that truncation
    // would turn into the choice below.
    return p != nullptr ? juce::roundToInt (p->convertFrom0to1 (p->getValue())) : 0;
}

bool ProcessorView::useMixControl() const { return processor.useMixControl.load(); }

bool ProcessorView::swapMouseButtons() const { return processor.swapMouseButtons; }

// A single exchange, so a recall stored between a read and a separate clear cannot be lost.
int ProcessorView::takeRecalledSnapshot() { return processor.currentSnapshot.exchange (-1); }

bool ProcessorView::enginesChanged()
{
    const auto count = processor.getEngineChangeCount();
    // Several changes between calls merge into one: a count going from 3 to 5 gives true once.
    const bool changed = count != lastEngineChangeCount;
    lastEngineChangeCount = count;
    return changed;
}
