#include "processor/KlangmorAudioProcessor.h"

// Every build's wrapper ends here: the caller owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KlangmorAudioProcessor();
}
