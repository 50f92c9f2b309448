#include "processor/KlangmorAudioProcessor.h"

// Modules whose DSP is wired in step by step; until then they pass their signal on.
void KlangmorAudioProcessor::runCompressor (int) {}
void KlangmorAudioProcessor::runNoise (int) {}
void KlangmorAudioProcessor::convolve (bool, juce::AudioBuffer<float>&, int) {}
int KlangmorAudioProcessor::stepSpeakerIR() { return 0; }
int KlangmorAudioProcessor::stepMicIR() { return 0; }
void KlangmorAudioProcessor::applyEngineParameters() {}
void KlangmorAudioProcessor::applyCompressorParameters() {}
void KlangmorAudioProcessor::applyNoiseParameters() {}
void KlangmorAudioProcessor::prepareCompressor() {}
void KlangmorAudioProcessor::prepareNoise() {}
void KlangmorAudioProcessor::reloadModelsForNewRate() {}
void KlangmorAudioProcessor::resetConvolution() {}
float KlangmorAudioProcessor::modelGain (bool, int) const { return 1.0f; }
void KlangmorAudioProcessor::updateSpeakerIRPitch() {}
void KlangmorAudioProcessor::updateMicIRPitch() {}
void KlangmorAudioProcessor::restoreModelsFromParameters() {}
void KlangmorAudioProcessor::forgetNoiseSample() {}
void KlangmorAudioProcessor::restoreNoisePlayerRamps() {}
