#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KlangmorAudioProcessor;

// The host-facing editor window. Until the plug-in window with its module panels exists it shows
// every parameter with JUCE's generic controls, so the plug-in can be played from any host.
// Threads: message thread only.
class KlangmorProcessorEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit KlangmorProcessorEditor (KlangmorAudioProcessor& processor);
};
