#pragma once

#include "dsp/EffectProcessor.h"
#include "dsp/LinearSmoother.h"
#include "dsp/StateVariableFilter.h"
#include "dsp/StereoDelayLine.h"
#include "dsp/WavetableLfo.h"
#include "dsp/WhiteNoise.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace torvo
{

// Rounds x in −1..1 onto `levels` steps of the bit crusher's grid (nearest, ties away from zero).
inline float quantiseToLevels (float x, int32_t levels) noexcept
{
    const float scaled = (x + 1.0f) * (float) levels;
    const float rounded = scaled > 0.0f ? std::floor (scaled + 0.5f) : std::ceil (scaled - 0.5f);
    return rounded / (float) levels - 1.0f;
}

// The coarse sample rate of the GSM and Interference lines: each sample pair is held for
// holdLength + 1 samples.
struct SampleHold
{
    float holdLength;
    int32_t counter = 0;
    float heldLeft = 0.0f, heldRight = 0.0f;

    void restart() noexcept
    {
        counter = 0;
        heldLeft = heldRight = 0.0f;
    }

    void process (float& left, float& right) noexcept
    {
        if ((float) counter >= holdLength)
        {
            heldLeft = left;
            heldRight = right;
            counter = 0;
        }
        else
        {
            ++counter;
        }
        left = heldLeft;
        right = heldRight;
    }
};

// Drive type "GSM": a mobile call on a bad line. Band limiting, crackle, short repeats of earlier
// audio, dropouts of at least 50 ms, a sample hold at about 11 kHz and 10-bit steps, mixed with the
// input by `wet`. The errors control scales the crackle and sets the odds of repeats and dropouts;
// at 0 the signal is only band-limited, held and quantised.
// Threads: construction on the processor's owner thread; prepare on the host's preparation thread
// with processing stopped (it rebuilds the repeat delay); the setters and processSample on the
// audio thread.
class GSMemulation : public EffectProcessor
{
public:
    static constexpr float repeatDelaySeconds = 0.12f;
    static constexpr float repeatSpreadSeconds = 0.05f;
    static constexpr float restRepeatRateHz = 8.33f;
    static constexpr float activeRepeatRateHz = 4.15f;
    static constexpr float muteRateHz = 22.0f;
    static constexpr float bandCutoffHz = 9000.0f;
    static constexpr float outputCutoffHz = 11000.0f;
    static constexpr double holdRateHz = 11000.0;
    static constexpr double minimumDropoutSeconds = 0.05;
    static constexpr int32_t quantiseLevels = 1023; // 10 bits
    // Below this the input counts as a pause, which the line fills with repeats of earlier audio.
    static constexpr float pauseLevel = 0.0002f;
    // A trigger above this (out of −2..2) places a crackle: about one in 36000 samples.
    static constexpr double crackleTrigger = 1.99989;

    GSMemulation();

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The processor gives p1 and d2. setErrors also recomputes the pause between dropouts:
    // 3 s at full errors up to 7 s at none, from the errors value reached so far.
    void setWet (float wet) noexcept { wetSmoother.setTargetValue (wet); }
    void setErrors (float errors) noexcept;

    // Reproducible repeats and dropouts for tests and renders; normally everything is seeded
    // from the clock.
    void seedRandom (juce::int64 seed) noexcept;

    float getHoldLength() const noexcept { return hold.holdLength; }
    int getRepeatLineLength() const noexcept { return delayLine->getBufferLength(); }
    // Samples of dropout still to play; 0 or below between dropouts.
    int32_t getMuteCounter() const noexcept { return muteCounter; }

private:
    // What preparation and reset both start from: nothing held, no dropout, the repeat odds the
    // errors control gives.
    void restartState() noexcept;

    std::unique_ptr<StereoDelayLine> delayLine;
    StateVariableFilter bandFilter;
    StateVariableFilter outputFilter;
    juce::Random random { 1 };
    WhiteNoise noise;
    LinearSmoother wetSmoother;
    LinearSmoother errorsSmoother;
    WavetableLfo repeatLfo;
    WavetableLfo muteLfo;
    int32_t muteCounter = 0;
    int32_t gapThreshold = -44100;
    float repeatThreshold = 0.5f;
    double sampleRate = 44100.0;
    SampleHold hold { 4.0f };
    int32_t levels = quantiseLevels;
};

// Drive type "Interference": the GSM line's sibling without crackle and dropouts, with longer
// repeats (read modulo a short ring, so they come back as rhythmic stutters) and a bit depth that
// wanders between 2 and 10 bits with a modulator.
// Threads: as for GSMemulation.
class InterferenceDrive : public EffectProcessor
{
public:
    static constexpr float repeatDelaySeconds = 0.02f;
    static constexpr float repeatSpreadSeconds = 0.77f;
    static constexpr float restRepeatRateHz = 7.33f;
    static constexpr float activeRepeatRateHz = 4.15f;
    static constexpr float bandCutoffHz = 8000.0f;
    static constexpr double holdRateHz = 7000.0;
    static constexpr float pauseLevel = 0.0002f;

    InterferenceDrive();

    void prepare (double sampleRate, double maximumBlockSize) override;
    void processSample (float* left, float* right) override;
    void reset() noexcept override;

    // The processor gives p1 and p2.
    void setWet (float wet) noexcept { wetSmoother.setTargetValue (wet); }
    void setErrors (float errors) noexcept { errorsSmoother.setTargetValue (errors); }

    void seedRandom (juce::int64 seed) noexcept;

    float getHoldLength() const noexcept { return hold.holdLength; }
    int32_t getBits() const noexcept { return bits; }

private:
    void restartState() noexcept; // as for GSMemulation

    std::unique_ptr<StereoDelayLine> delayLine;
    StateVariableFilter bandFilter;
    LinearSmoother wetSmoother;
    LinearSmoother errorsSmoother;
    WavetableLfo repeatLfo;
    WavetableLfo bitsLfo;
    float repeatThreshold = 0.5f;
    double sampleRate = 44100.0;
    SampleHold hold { 6.0f };
    int32_t bits = 7;
    int32_t levels = 127;
};

} // namespace torvo
