#pragma once

#include "dsp/EffectProcessor.h"
#include "dsp/LinearSmoother.h"
#include "dsp/StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

namespace torvo
{

// Drive type "Radio Gate": a fast expander that chops the signal like the squelch of a two-way
// radio. The processor gives it a threshold of −50·(1 − p2²) dB and a release of 0.01 + 250·p1² ms.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped; the setters and processSample on the audio thread.
class RadioGate : public EffectProcessor
{
public:
    static constexpr float attackMs = 3.0f;
    static constexpr float ratio = 10.0f;
    // A gate opening on a loud transient can overshoot; the clamp keeps the chain after it sane.
    static constexpr float outputLimit = 2.0f;
    static constexpr float initialThresholdDb = -100.0f; // JUCE's gate default

    // JUCE's defaults (threshold −100 dB, ratio 10, attack 1 ms, release 100 ms), already sized for
    // 44.1 kHz so that processing before the first preparation never reads empty filter state.
    RadioGate();

    // The only effect that uses maximumBlockSize: the gate's ballistics filters size their state
    // from the block size and channel count they are prepared with.
    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The threshold "Drive Parameter 2" gives: a square law, so the lower half of the knob spreads
    // over the quiet end where the squelch is set by ear.
    static float thresholdDbForParameter (float p2) noexcept { return -50.0f * (1.0f - p2 * p2) + 0.0f; }

    // The release recomputes the gate's coefficients at once. The threshold glides to its new
    // value over 10 ms, the gate recomputed on every sample of the glide: below the threshold the
    // gain follows the ratio's power of (level / threshold), so a threshold that jumped would cut
    // or open a held note within one sample, an audible click on every automation step.
    void setThresholdDb (float thresholdDb) noexcept { thresholdRamp.setTargetValue (thresholdDb); }
    void setReleaseMs (float releaseMs);

private:
    juce::dsp::NoiseGate<float> gate;
    LinearSmoother thresholdRamp; // dB; starts at the gate's own −100 dB
};

// Drive type "Telecom": the magnitude through a μ-law curve (a full-wave rectification with
// compression, so the fundamental gives way to its even harmonics), then a 1 kHz high-pass that
// removes the offset and a 500 Hz .. 10 kHz low-pass for brightness. The input is mixed back by
// 1 − drive, so drive 0 is the untouched input.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped; the setters and processSample on the audio thread.
class TelecomDrive : public EffectProcessor
{
public:
    static constexpr float mu = 255.0f;
    static constexpr float highPassHz = 1000.0f;
    static constexpr float initialLowPassHz = 4000.0f;
    static constexpr float darkestToneHz = 500.0f;
    static constexpr float brightestToneHz = 10000.0f;

    TelecomDrive();

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The processor gives d1 and d2.
    void setDrive (float drive) noexcept { driveSmoother.setTargetValue (drive); }
    void setTone (float tone) noexcept { toneSmoother.setTargetValue (tone); }

private:
    float toneFrequency (float tone) const noexcept;

    LinearSmoother driveSmoother;
    LinearSmoother toneSmoother;
    StateVariableFilter highPass;
    StateVariableFilter lowPass;
};

} // namespace torvo
