#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

#include "dsp/ConvolverEngine.h"
#include "dsp/FadeRamp.h"
#include "dsp/FiveBandEQ.h"
#include "dsp/LinearSmoother.h"
#include "dsp/StereoDelayLine.h"
#include "processor/IRCatalogue.h"
#include "processor/ModelLoaderThread.h"
#include "processor/SpectrumFeed.h"

// One convolution chain: the speaker's or the microphone's. The two are one design built twice,
// with the same members and their parameters at a fixed row distance, so the processor holds two
// of these and the chain's block, its change machine, its parameter application and its
// preparation are written once, taking the chain they work on.
// Threads: the members are the processor's and follow its threads (the work buffer, the EQ, the
// echo and the fades on the audio thread; the engine, the level target, the index, the state and
// the stepping flag between the audio thread, the loader and the timer, as the change machine
// hands them over).
struct ConvolutionChain
{
    // The catalogue stays the processor's, which the interface reads; the chain only plays from it.
    ConvolutionChain (KlangmorAudioProcessor& owner, bool speakerChain, const juce::Array<IREntry>& catalogue,
                      int maxEchoSamples);

    // This chain's row of a speaker parameter row.
    int row (int speakerRow) const noexcept { return speakerRow + rowDistance; }

    const int rowDistance;                  // from a speaker parameter row to this chain's row
    const juce::Array<IREntry>& models;

    juce::AudioBuffer<float> buffer;        // the chain's working signal
    StereoDelayLine echo;
    LinearSmoother level;                   // the model's catalogue gain
    // That gain as a loader hands it over; the chain moves its level there at its next block.
    std::atomic<float> levelTarget { 1.0f };
    FiveBandEQ eq;
    torvo::ConvolverEngine engine;
    FadeRamp fadeIn, fadeOut;               // the model-change fades
    std::atomic<int> index { 0 };           // the model loaded or being loaded
    std::atomic<int> state { 0 };           // the change machine's state
    // Only one thread at a time steps the machine (the audio thread, or the timer while no audio
    // runs, or a direct load); the other skips its step.
    std::atomic<bool> stepping { false };
    // What the chain hands to its EQ window's spectrum display; it lives here so a display can
    // come and go with the editor while the audio thread keeps writing.
    SpectrumFeed spectrum;
    ModelLoaderThread loader;

    JUCE_DECLARE_NON_COPYABLE (ConvolutionChain)
};
