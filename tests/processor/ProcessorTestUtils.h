/*
 * Sets parameters, builds a processor ready to play, sends whole signals through it in blocks, and
 * makes or measures test signals. makePrepared comes first, the parameter helpers shape the chain,
 * render returns the processed copy and rms measures a stretch of it.
 */
#pragma once

#include <gtest/gtest.h>

#include "processor/KlangmorAudioProcessor.h"

// Small helpers for driving a processor the way a host does, without a plug-in file.
namespace testutil
{
inline void setParam (KlangmorAudioProcessor& p, int index, float normalised)
{
    p.getParameterAt (index)->setValueNotifyingHost (normalised);
}

// The text is read under the processor's current state, so set the drive type before a drive
// parameter's text. A misspelt drive type raises no error: it selects the first one.
inline void setParamText (KlangmorAudioProcessor& p, int index, const juce::String& text)
{
    auto* param = p.getParameterAt (index);
    param->setValueNotifyingHost (param->getValueForText (text));
}

// Every module off except the ones a test names, input before the speaker, Wet 1, Dry 0.
inline void isolateChain (KlangmorAudioProcessor& p)
{
    for (int index : { ParamIndex::SpeakerEnable, ParamIndex::MicEnable, ParamIndex::DriveEnable,
                       ParamIndex::CompressorEnable, ParamIndex::FilterEnable, ParamIndex::NoiseEnable })
        setParam (p, index, 0.0f);
    // The normalised 0.5 stands for gain 1 here, not for half the level.
    setParam (p, ParamIndex::Wet, 0.5f);
    setParam (p, ParamIndex::Dry, 0.0f);
    setParam (p, ParamIndex::SoftClip, 0.0f);
}

// beforePreparing runs ahead of the bus layout and prepareToPlay, for settings that must already
// be in place then. A channel count other than 1 means stereo.
inline std::unique_ptr<KlangmorAudioProcessor> makePrepared (double rate = 44100.0, int block = 512, int inputs = 2, int outputs = 2,
                                                             std::function<void (KlangmorAudioProcessor&)> beforePreparing = {})
{
    auto p = std::make_unique<KlangmorAudioProcessor>();
    if (beforePreparing)
        beforePreparing (*p);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (inputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (outputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p->setBusesLayout (layout));
    // Calling prepareToPlay directly doesn't update the rate and block size the base class
    // reports, so they are set here first.
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// Runs a whole signal through the processor in host blocks, channel by channel.
inline juce::AudioBuffer<float> render (KlangmorAudioProcessor& p, const juce::AudioBuffer<float>& input, int block)
{
    // Input and output share one buffer, so it needs the larger count. A mono input with stereo
    // output leaves the second channel silent on entry.
    const int channels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (channels, input.getNumSamples());
    out.clear();
    for (int c = 0; c < juce::jmin (input.getNumChannels(), channels); ++c)
        out.copyFrom (c, 0, input, c, 0, input.getNumSamples());

    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const int n = juce::jmin (block, input.getNumSamples() - start);
        // Refers to the memory of out without copying, so processBlock writes its result straight
        // into the returned signal.
        juce::AudioBuffer<float> piece (out.getArrayOfWritePointers(), channels, start, n);
        p.processBlock (piece, midi);
    }
    return out;
}

inline juce::AudioBuffer<float> constant (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

inline juce::AudioBuffer<float> sine (int channels, int samples, double hz, double rate, float amplitude)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return b;
}

// The end is exclusive, and an empty stretch gives 0 instead of a division by zero.
inline double rms (const float* x, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / juce::jmax (1, end - start));
}
} // namespace testutil
