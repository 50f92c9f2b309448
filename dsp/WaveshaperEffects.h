#pragma once

#include "dsp/EffectProcessor.h"
#include "dsp/LinearSmoother.h"

#include <cstdint>

namespace torvo
{

// x above the knee t is bent towards t; everything up to the knee, negative samples included,
// passes unchanged. The one-sided knee is what gives the soft drive its even harmonics.
inline float softKneeClip (float x, float t) noexcept
{
    if (x <= t)
        return x;
    const float over = x - t;
    const float ratio = over / (1.0f - t);
    // With t = 1 the ratio is infinite and the quotient vanishes, leaving t.
    return t + over / (1.0f + ratio * ratio);
}

// The memoryless drive curves. Each holds its two controls as public ramps whose targets the
// processor's parameter application sets.
// Threads: construction on the processor's thread; the targets are set and everything else is
// called on the audio thread (or in preparation while processing is stopped).

// What the curves share: preparation re-times both control ramps, a reset lands them on their
// targets. A curve hands its two ramps over when it is built, so it is neither copied nor
// assigned (a copy would go on following the original's ramps).
// Threads: as the curves above.
class TwoControlCurve : public EffectProcessor
{
public:
    void prepare (double sampleRate, double maximumBlockSize) override;
    void reset() noexcept override;

    TwoControlCurve (const TwoControlCurve&) = delete;
    TwoControlCurve& operator= (const TwoControlCurve&) = delete;

protected:
    TwoControlCurve (LinearSmoother& first, LinearSmoother& second) noexcept : controls { &first, &second } {}

private:
    LinearSmoother* const controls[2];
};

// A carbon-granule microphone: the squared term keeps no sign, so negative half-waves are bent
// towards zero and beyond, which is the lopsided, crackly colour of those capsules.
// Threads: as the curves above.
class CarbonMicDrive : public TwoControlCurve
{
public:
    CarbonMicDrive() noexcept : TwoControlCurve (blend, preGain) {}

    void processSample (float* left, float* right) override;

    LinearSmoother blend;   // share of the squared signal and the make-up gain, 0 … 0.6
    LinearSmoother preGain; // 0 … 1, input gain 1 + 3·preGain
};

// Folds the signal back on a sine once it passes the top of the curve: bright, ring-like
// overtones rather than flat-topped clipping.
// Threads: as the curves above.
class SineFoldover : public TwoControlCurve
{
public:
    SineFoldover() noexcept : TwoControlCurve (gain, scale) {}

    void processSample (float* left, float* right) override;

    LinearSmoother gain;  // 1 … 20
    LinearSmoother scale; // 0.13 … 0.5
};

// One-sided soft knee: only the positive side is bent.
// Threads: as the curves above.
class SoftDrive : public TwoControlCurve
{
public:
    SoftDrive() noexcept;

    void processSample (float* left, float* right) override;

    LinearSmoother threshold; // the knee, 0 … 1
    LinearSmoother gain;      // input gain, 1 … 2
};

// Quantiser with a sample hold. The word length and hold length follow their controls only while
// those ramp, so a steady setting costs nothing per sample.
// Threads: as the curves above; the hold survives between blocks.
class SimpleCrusher : public TwoControlCurve
{
public:
    SimpleCrusher() noexcept;

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // Clears the hold and takes the word length and hold length from the controls' targets.
    void updateSettings() noexcept;

    // The word length and hold length a control value gives.
    static int32_t bitsForControl (float control) noexcept
    {
        const int32_t wanted = maxBits - (int32_t) (22.0f * control);
        return wanted < minBits ? minBits : (wanted > maxBits ? maxBits : wanted);
    }
    static int32_t holdForControl (float control) noexcept { return (int32_t) (49.0f * control + 1.0f); }

    static constexpr int32_t minBits = 2;
    static constexpr int32_t maxBits = 24;

    int32_t bits = maxBits;
    int32_t levels = 16777216; // 2^bits − 1 once the first setting is taken
    float holdLength = 1.0f;   // in samples, 1 … 50
    int32_t holdCounter = 0;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;

    LinearSmoother bitsControl; // 0 … 1: 24 bits down to 2
    LinearSmoother holdControl; // 0 … 1: hold 1 … 50 samples

private:
    void setBitsFrom (float control) noexcept;
    void setHoldFrom (float control) noexcept;
};

} // namespace torvo
