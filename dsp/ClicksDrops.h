#pragma once

#include "dsp/EffectProcessor.h"
#include "dsp/LinearSmoother.h"
#include "dsp/WavetableLfo.h"
#include "dsp/WhiteNoise.h"

namespace torvo
{

// Drive type "Clicks": replaces single samples of a playing signal by random impulses, like dust
// on a record. A click fires where the noise trigger exceeds the threshold, i.e. with probability
// (2 − threshold) / 4 per sample, and only while the input is not silent, so pauses stay clean.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped; the setters and processSample on the audio thread.
class ClicksGenerator : public EffectProcessor
{
public:
    // |left + right| at or below this counts as silence, which no click may break.
    static constexpr float silenceLevel = 0.001f;
    static constexpr float clickScale = 0.7f;

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The processor gives d1 (click height) and 2 − 0.00642·d2² (rarer clicks nearer 2).
    void setAmplitude (float amplitude) noexcept { amplitudeSmoother.setTargetValue (amplitude); }
    void setClickThreshold (float threshold) noexcept { thresholdSmoother.setTargetValue (threshold); }

    // Reproducible click patterns for tests and renders; the construction state is the default.
    // A reset starts the pattern again from this seed, so a bounce after a host reset clicks
    // exactly where a fresh instance would.
    void seedNoise (uint32_t s1, uint32_t s2) noexcept
    {
        seedS1 = s1;
        seedS2 = s2;
        noise.seed (s1, s2);
    }

private:
    LinearSmoother amplitudeSmoother;
    LinearSmoother thresholdSmoother;
    WhiteNoise noise;
    uint32_t seedS1 = WhiteNoise::initialS1, seedS2 = WhiteNoise::initialS2;
};

// Drive type "Drops": the level follows a random-step modulator between the floor and full level,
// like a failing connection. Parameter 1 both lowers the floor and deepens the modulator, so at 0
// the gain is exactly 1.
// Threads: as for ClicksGenerator.
class DropsEmulation : public EffectProcessor
{
public:
    static constexpr float rateScaleHz = 73.0f;
    // Short enough to follow the modulator's ramps, long enough that a level jump never clicks.
    static constexpr double dropRampSeconds = 0.001;

    DropsEmulation();

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The processor gives 1 − p1, p1 and d2 (the modulator runs at 73 × the rate control in Hz).
    void setFloorLevel (float level) noexcept { floorLevel.setTargetValue (level); }
    void setModulationDepth (float depth) noexcept { modulator.depth.setTargetValue (depth); }
    void setRateControl (float control) noexcept { rateControl.setTargetValue (control); }

    // Reproducible drop patterns for tests and renders; normally the modulator is seeded from the clock.
    void seedModulator (juce::int64 seed) noexcept { modulator.setSeed (seed); }

private:
    LinearSmoother floorLevel;
    LinearSmoother rateControl;
    LinearSmoother dropLevel;
    WavetableLfo modulator;
};

} // namespace torvo
