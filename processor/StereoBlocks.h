#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The chain's buffers are all stereo and at least one block long; these move one block between
// them.
namespace StereoBlocks
{
inline void addInto (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numSamples)
{
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::add (destination.getWritePointer (c), source.getReadPointer (c), numSamples);
}

inline void copyInto (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int numSamples)
{
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::copy (destination.getWritePointer (c), source.getReadPointer (c), numSamples);
}
} // namespace StereoBlocks
