#pragma once

#include "dsp/EffectProcessor.h"
#include "dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace torvo
{

// Tape saturation: a mid-band boost at 1300 Hz, a cubic into a soft clip, and the matching cut, so
// the boosted band saturates first and small signals come out with their balance restored.
// Threads: construction on the processor's thread; setters, prepare, reset and processing on the
// audio thread (or in preparation while processing is stopped).
class TapeSaturation : public EffectProcessor
{
public:
    TapeSaturation() noexcept;

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;

    // Clears the four filters' memories; the coefficients stay.
    void reset() noexcept override;

    static constexpr double emphasisHz = 1300.0;
    static constexpr double emphasisQ = 1.0;
    static constexpr float emphasisBaseGain = 2.8183f;        // +9 dB
    static constexpr float emphasisRangeGain = 2.9999998f;    // up to about +15.3 dB
    static constexpr float deEmphasisGain = 0.3548f;          // −9 dB, the base boost undone

    LinearSmoother drive;       // 1 … 3
    LinearSmoother emphasis;    // 0 … 1: extra boost ahead of the curve
    LinearSmoother outputLevel; // 1 … 0.888

private:
    juce::IIRCoefficients makeEmphasis (float e) const noexcept;

    double sampleRate = 44100.0;

    // Coefficients change once per sample while the emphasis ramps, on the audio thread; the
    // single-threaded filter takes no lock for that.
    juce::SingleThreadedIIRFilter emphasisLeft, emphasisRight, deEmphasisLeft, deEmphasisRight;
    juce::IIRCoefficients emphasisCoefficients, deEmphasisCoefficients;

    static constexpr double c1 = 1.128409090909091;
    static constexpr double c3 = 0.10113636363636364;
};

} // namespace torvo
