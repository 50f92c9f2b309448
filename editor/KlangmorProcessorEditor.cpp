#include "editor/KlangmorProcessorEditor.h"

#include "processor/KlangmorAudioProcessor.h"

KlangmorProcessorEditor::KlangmorProcessorEditor (KlangmorAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    setSize (1030, 460);
}
