#pragma once

#include "processor/KlangmorAudioProcessor.h"

// The speaker and the microphone chain are one design built twice: the same members, the same
// parameters at a fixed row distance. The chain's block, its change machine, its parameter
// application and its preparation take this view of one chain's members and are written once.
// A view is only references and two numbers, so the audio thread makes one per block for free.
struct KlangmorAudioProcessor::ChainRefs
{
    juce::AudioBuffer<float>& buffer;  // the chain's working signal
    torvo::ConvolverEngine& engine;
    FadeRamp& fadeOut;                 // the model-change fades
    FadeRamp& fadeIn;
    LinearSmoother& level;             // the model's catalogue gain
    std::atomic<float>& levelTarget;   // that gain as the loader hands it over
    FiveBandEQ& eq;
    StereoDelayLine& echo;
    SpectrumFeed& spectrum;            // what the chain's EQ window shows
    std::atomic<int>& index;           // the model loaded or being loaded
    std::atomic<int>& state;           // the change machine's state
    std::atomic<bool>& stepping;
    ModelLoaderThread& loader;
    const juce::Array<IREntry>& models;
    int modelCount;
    int rowDistance;                   // from a speaker parameter row to this chain's row

    // This chain's row of a speaker parameter row.
    int row (int speakerRow) const noexcept { return speakerRow + rowDistance; }
};
