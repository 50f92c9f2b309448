#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace klangmor::host
{

// Reading and writing the harness's audio files. A missing, unreadable or corrupt file is an
// error with a reason, never a crash.
// Threads: any; each call is self-contained.
juce::Result readAudioFile (const juce::File& file, juce::AudioBuffer<float>& samples, double& sampleRate);
juce::Result writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                           int bitsPerSample);

// The buffer at another rate (band-limited interpolation); a copy when the rates match.
juce::AudioBuffer<float> resample (const juce::AudioBuffer<float>& samples, double fromRate, double toRate);

} // namespace klangmor::host
