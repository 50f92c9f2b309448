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

// What the GSM and Interference lines share: a band limit ahead, repeats of earlier audio that a
// modulator triggers (more often as the errors rise, and always in a pause of the input), the
// sample hold, and the wet and errors ramps. Each drive adds its own damage between these steps.
// Threads: as for the drive that owns it.
struct RepeatingLine
{
    struct Timing
    {
        float repeatDelaySeconds;  // the base delay of a repeat
        float repeatSpreadSeconds; // how much further back the modulator takes it
        float restRepeatRateHz;    // the modulator's rate between repeats
        float activeRepeatRateHz;  // and while it repeats
        float lineSeconds;         // how far back the line holds audio
        double holdRateHz;         // the sample hold's rate
        float pauseLevel;          // below this the input counts as a pause
    };

    // The modulator runs at its first rate until the first repeat or pause sets the resting one.
    RepeatingLine (const Timing& timing, float bandCutoffHz, float holdLength, float firstRepeatRateHz);

    // A new rate: the line rebuilt (it may allocate) and the ramps re-timed; then as restart.
    void prepare (double sampleRate);
    // The line silent at its base delay, the ramps at rest, the band filter cleared; then as restart.
    void reset() noexcept;
    // What preparation and reset both start from: nothing held, the repeat odds the errors
    // control gives.
    void restart() noexcept;

    // The errors ramp's next value; the repeat odds follow it while it moves.
    float nextErrors() noexcept;
    void bandLimit (float& l, float& r) noexcept;
    // Replays earlier audio into (l, r) when the modulator's control value or a pause calls for a
    // repeat; only repeated samples are written to the line, so a pause is filled with what was
    // repeated before.
    void repeat (float& l, float& r, float dryLeft, float dryRight, float control, float errors) noexcept;
    // The damaged pair (l, r) mixed into the dry one by the wet ramp.
    void mix (float* left, float* right, float dryLeft, float dryRight, float l, float r) noexcept;

    const Timing timing;
    std::unique_ptr<StereoDelayLine> delayLine;
    StateVariableFilter bandFilter;
    LinearSmoother wetSmoother;
    LinearSmoother errorsSmoother;
    WavetableLfo repeatLfo;
    SampleHold hold;
    float repeatThreshold = 0.5f;
    double sampleRate = 44100.0;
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
    void setWet (float wet) noexcept { line.wetSmoother.setTargetValue (wet); }
    void setErrors (float errors) noexcept;

    // Reproducible repeats and dropouts for tests and renders; normally everything is seeded
    // from the clock.
    void seedRandom (juce::int64 seed) noexcept;

    float getHoldLength() const noexcept { return line.hold.holdLength; }
    int getRepeatLineLength() const noexcept { return line.delayLine->getBufferLength(); }
    // Samples of dropout still to play; 0 or below between dropouts.
    int32_t getMuteCounter() const noexcept { return muteCounter; }

private:
    RepeatingLine line;
    StateVariableFilter outputFilter;
    juce::Random random { 1 };
    WhiteNoise noise;
    WavetableLfo muteLfo;
    int32_t muteCounter = 0;
    int32_t gapThreshold = -44100;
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
    void reset() noexcept override { line.reset(); }

    // The processor gives p1 and p2.
    void setWet (float wet) noexcept { line.wetSmoother.setTargetValue (wet); }
    void setErrors (float errors) noexcept { line.errorsSmoother.setTargetValue (errors); }

    void seedRandom (juce::int64 seed) noexcept;

    float getHoldLength() const noexcept { return line.hold.holdLength; }
    int32_t getBits() const noexcept { return bits; }

private:
    RepeatingLine line;
    WavetableLfo bitsLfo;
    int32_t bits = 7;
    int32_t levels = 127;
};

} // namespace torvo
