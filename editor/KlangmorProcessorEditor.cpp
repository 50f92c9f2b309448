#include "editor/KlangmorProcessorEditor.h"

#include "processor/KlangmorAudioProcessor.h"

KlangmorProcessorEditor::KlangmorProcessorEditor (KlangmorAudioProcessor& p)
    : juce::GenericAudioProcessorEditor (p)
{
    // The window's size rules already, so hosts and settings see the sizes they will keep.
    setResizable (true, true);
    setResizeLimits (515, 230, 2060, 920);
    getConstrainer()->setFixedAspectRatio (1030.0 / 460.0);
    setSize (1030, 460);
}
