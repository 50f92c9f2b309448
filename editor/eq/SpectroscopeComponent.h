#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/SpectrumFeed.h"

#include <array>

// The live spectrum behind an EQ graph: every 70 ms the latest block of the chain's signal (from
// the processor's SpectrumFeed) becomes a 2048-point spectrum; the display holds peaks and falls
// 3.01 dB per tick. -90 dB lies on the bottom edge and -12 dB on the top.
// Threads: message thread only; the audio thread talks to the feed, never to this component.
class SpectroscopeComponent : public juce::Component, private juce::Timer
{
public:
    static constexpr int numBins = SpectrumFeed::fftSize / 2;
    static constexpr int tickMs = 70;
    static constexpr float decayPerTick = 0.707f;

    SpectroscopeComponent();
    ~SpectroscopeComponent() override;

    // The feed this display reads; null detaches (the display then shows nothing new).
    void attachToFeed (SpectrumFeed* feedToUse);

    // The rate of the signal the feed carries: the rate the chain runs at (44.1 kHz unfed).
    double getSampleRate() const noexcept { return feed != nullptr ? feed->getSampleRate() : 44100.0; }

    void startAnalysis();
    void stopAnalysis();
    bool isAnalysing() const noexcept { return analysing; }

    void setSpectrumColour (juce::Colour colour) { spectrumColour = colour; }

    // One timer step, also callable directly by tests.
    void tick();

    float getDisplayValue (int bin) const noexcept { return display[(size_t) bin]; }
    // The bin's level in dB as drawn (magnitude / 2048, floored at -100).
    float getDisplayLevelDb (int bin) const noexcept;
    // The y of a level in dB for the component's height.
    float levelToY (float dB) const noexcept;
    // The points paint draws (at most one per pixel column), for the tests.
    juce::Path buildPath() const;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    void timerCallback() override { tick(); }

    SpectrumFeed* feed = nullptr;
    std::array<float, numBins> display {};
    juce::dsp::FFT fft { SpectrumFeed::fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) SpectrumFeed::fftSize,
                                                 juce::dsp::WindowingFunction<float>::hann, true };
    juce::Colour spectrumColour { 0x00000000 };
    bool analysing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectroscopeComponent)
};
