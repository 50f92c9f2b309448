#include "processor/KlangmorAudioProcessor.h"

// Modules whose DSP is wired in step by step; until then they pass their signal on.
void KlangmorAudioProcessor::runCompressor (int) {}
void KlangmorAudioProcessor::runNoise (int) {}
void KlangmorAudioProcessor::applyCompressorParameters() {}
void KlangmorAudioProcessor::applyNoiseParameters() {}
void KlangmorAudioProcessor::prepareCompressor() {}
void KlangmorAudioProcessor::prepareNoise() {}
void KlangmorAudioProcessor::forgetNoiseSample() {}
void KlangmorAudioProcessor::restoreNoisePlayerRamps() {}
