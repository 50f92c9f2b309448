#pragma once

#include <string>
#include <vector>

namespace noisegen
{

struct NoiseLoop
{
    std::string folder; // category folder below the samples folder
    std::string name;   // file name without extension
    std::vector<float> left, right;
};

constexpr int loopSampleRate = 44100;

// Every loop is built as one period of a periodic signal: its random sources repeat after the
// loop length and every modulation completes whole cycles, and the filters run over the period
// twice so their state at the end leads straight back into the start. The seam is therefore
// inaudible without any crossfade dip. The length is rounded to whole tenths of a second, which
// holds whole cycles of both 50 Hz and 60 Hz mains.
std::vector<NoiseLoop> makeNoiseLoops (double seconds);

} // namespace noisegen
