#include "processor/KlangmorAudioProcessor.h"

void KlangmorAudioProcessor::prepareToPlay (double, int) {}
void KlangmorAudioProcessor::reset() {}
void KlangmorAudioProcessor::updateDspParameters() {}
void KlangmorAudioProcessor::resizeWorkBuffers (int) {}
void KlangmorAudioProcessor::updateSpeakerIRPitch() {}
void KlangmorAudioProcessor::updateMicIRPitch() {}
