#include "processor/KlangmorAudioProcessor.h"

void KlangmorAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void KlangmorAudioProcessor::setStateInformation (const void*, int) {}
void KlangmorAudioProcessor::recallSnapshot (int) {}
void KlangmorAudioProcessor::storeSnapshot (int) {}
