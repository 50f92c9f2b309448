#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace klangmor::testhost
{

// The built files under test, from the build tree.
inline const std::string vst3Path = KLANGMOR_VST3_PATH;
inline const std::string vst2Path = KLANGMOR_VST2_PATH;
inline const std::string clapPath = KLANGMOR_CLAP_PATH;

// Threads of this process, from /proc/self/task.
int countThreads();
// Threads a plug-in stops are joined inside it, but the kernel may list them for a moment longer;
// waits up to timeoutMs for the count to come down to `expected` and returns the last count.
int waitForThreadCount (int expected, int timeoutMs = 3000);

// A deterministic stereo input: a 440 Hz sine on the left, white noise on the right, both at
// -12 dBFS, with a short silent gap so that gating or tails show.
struct StereoSignal
{
    std::vector<float> left, right;
};
StereoSignal makeTestSignal (int numSamples, double sampleRate);

// Largest absolute sample difference; infinity when the lengths differ or a sample is not finite.
// State blocks a processor must ignore: empty, a single byte, noise, JUCE's XML-block header with
// a truncated or oversized length, and well-formed XML that is not the processor's element.
std::vector<std::vector<uint8_t>> corruptStateBlocks();

float maxDifference (const std::vector<float>& a, const std::vector<float>& b);
bool allFinite (const std::vector<float>& samples);

} // namespace klangmor::testhost
