#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

class KlangmorAudioProcessor;

// What the interface reads of the processor, in one place: parameter values, the mix-control
// setting, the snapshot recall to show, and the engines' change count. Everything here is a read
// of an atomic or of a message-thread field, so the window's refresh never waits for the audio
// thread and the audio thread never posts anything to the window.
// Threads: message thread only.
class ProcessorView
{
public:
    explicit ProcessorView (KlangmorAudioProcessor& p) : processor (p) {}

    juce::RangedAudioParameter* parameter (int index) const;
    // Looks a parameter up by its display name; null for a name the processor does not have.
    juce::RangedAudioParameter* parameterNamed (const char* name) const;
    // The same lookup for any processor (the EQ, routing and envelope panels are built from one).
    static juce::RangedAudioParameter* findParameterNamed (juce::AudioProcessor& processor, const juce::String& name);

    float normalised (int index) const;
    bool isOn (int index) const { return normalised (index) >= 0.5f; }
    // The rounded choice index of a choice parameter.
    int choiceIndex (int index) const;

    bool useMixControl() const;
    bool swapMouseButtons() const;

    // The slot of a snapshot recalled since the last call, or -1; taking it clears it.
    int takeRecalledSnapshot();

    // True once after either convolution engine announced a change.
    bool enginesChanged();

    KlangmorAudioProcessor& getProcessor() const noexcept { return processor; }

private:
    KlangmorAudioProcessor& processor;
    uint32_t lastEngineChangeCount = 0;
};
