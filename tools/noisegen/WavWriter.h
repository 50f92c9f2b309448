#pragma once

#include <string>
#include <vector>

namespace noisegen
{

// Writes a 16-bit PCM WAV of two channels, with triangular dither so quiet room tones do not
// turn into quantisation patterns. The file is written beside the target and renamed into place,
// so an interrupted run never leaves a half-written sample that would then be kept.
bool writeStereoWav16 (const std::string& path, int sampleRate,
                       const std::vector<float>& left, const std::vector<float>& right);

} // namespace noisegen
