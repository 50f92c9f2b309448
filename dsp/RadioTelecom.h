#pragma once

#include "dsp/EffectProcessor.h"

#include <juce_dsp/juce_dsp.h>

namespace torvo
{

// Drive type "Radio Gate": a fast expander that chops the signal like the squelch of a two-way
// radio. The processor gives it a threshold of −50·(1 − d2) dB and a release of 0.01 + 250·d1 ms.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped; the setters and processSample on the audio thread.
class RadioGate : public EffectProcessor
{
public:
    static constexpr float attackMs = 3.0f;
    static constexpr float ratio = 10.0f;
    // A gate opening on a loud transient can overshoot; the clamp keeps the chain after it sane.
    static constexpr float outputLimit = 2.0f;

    // JUCE's defaults (threshold −100 dB, ratio 10, attack 1 ms, release 100 ms), already sized for
    // 44.1 kHz so that processing before the first preparation never reads empty filter state.
    RadioGate();

    // The only effect that uses maximumBlockSize: the gate's ballistics filters size their state
    // from the process specification.
    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;

    // Each setter recomputes the gate's coefficients at once.
    void setThresholdDb (float thresholdDb);
    void setReleaseMs (float releaseMs);

private:
    juce::dsp::NoiseGate<float> gate;
};

} // namespace torvo
