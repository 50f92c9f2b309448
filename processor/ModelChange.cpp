#include "processor/KlangmorAudioProcessor.h"

void KlangmorAudioProcessor::timerCallback (int)
{
    const int slot = pendingSnapshot.exchange (-1);
    if (slot >= 0)
        recallSnapshot (slot);
}
juce::StringArray KlangmorAudioProcessor::speakerModelNames() const { return {}; }
juce::StringArray KlangmorAudioProcessor::micModelNames() const { return {}; }
juce::StringArray KlangmorAudioProcessor::noiseChoiceTexts() const
{
    juce::StringArray s;
    for (int i = 0; i < 20; ++i)
        s.add ("none");
    return s;
}
