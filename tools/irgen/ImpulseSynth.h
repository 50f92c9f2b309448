#pragma once

// Synthesis of one model's impulse response from its acoustic description, and the WAV writer
// that stores it. Build-time tool code: runs once per build on the generator's main thread.

#include "tools/irgen/ModelAcoustics.h"

namespace klangmor::irgen
{

// One vector per channel, each lengthSamples() long, every channel of unit energy (so the
// engine's energy normalisation leaves the level alone) and no sample beyond ±0.99.
std::vector<std::vector<double>> synthesiseImpulse (const acoustics::ModelAcoustics& model);

// A canonical RIFF/WAVE file: a 16-byte fmt chunk (PCM for 16 and 24 bits, IEEE float for 32)
// and the data chunk, nothing else, so the bytes depend on the samples alone.
std::vector<uint8_t> encodeWav (const std::vector<std::vector<double>>& channels, int sampleRate, int bits);

} // namespace klangmor::irgen
