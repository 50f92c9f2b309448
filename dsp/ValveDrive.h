#pragma once

#include "dsp/AnalogFilter.h"

#include <cstdint>

namespace torvo
{
class EnableControl;
}

// A tube stage: input gain, a harmonics generator from Chebyshev polynomials, an asymmetric
// exponential tube curve followed by a DC blocker, and a band-limiting tone pair. The drive module
// runs it on a copy of the block and mixes the result in parallel with the dry signal.
// Settings are indexed integers, as on the hardware-style unit it models.
// Threads: construction, loadDefaults and prepare on the processor's thread while processing is
// stopped; setParameter (from the parameter application), reset and processing on the audio thread.
class ValveDrive
{
public:
    static constexpr int numSettings = 13;

    enum Setting : int
    {
        clearTone = 0,        // value 0 clears the tone filters' memories
        driveSetting = 3,     // input gain and curve drive
        levelSetting = 4,     // level, applied before and after the curve
        toneLowPassHz = 6,
        toneHighPassHz = 7,
        offsetSetting = 10,   // curve offset: the asymmetry that makes even harmonics
        harmonicsSetting = 12 // harmonics high-pass and mix
    };

    ValveDrive() noexcept;

    // Sets the filters up, applies the unit's settings (the construction values the first time,
    // the stored ones after that) and clears the memories. Safe to call again.
    void loadDefaults() noexcept;
    // Clears every filter memory and both channels' DC-blocker memories.
    void reset() noexcept;
    void prepare (double sampleRate) noexcept;

    void setParameter (int index, int value) noexcept;
    void updateCurve() noexcept;

    void processSample (float* left, float* right) noexcept;

    // Replaces the block with the valve's contribution for the parallel mix: the processed
    // signal times the enable value while the enable ramps, the processed signal while it rests
    // on, and zeros while it rests off (the unit's state then does not advance). Returns false in
    // that last case, when the caller must add nothing at all. There is no dry share: the dry
    // signal already runs beside the unit.
    bool processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    // The stages on their own, for inspection.
    float tubeCurve (float x) const noexcept;
    float harmonicsPolynomial (float x) const noexcept;
    float getInputGain() const noexcept { return inputGain; }
    float getCurveDrive() const noexcept { return curveDrive; }
    int getParameter (int index) const noexcept;

private:
    struct ChannelState
    {
        HalvornTorvo::AnalogFilter toneLowPass, toneHighPass, harmonicsHighPass, harmonicsLowPass;
        float previousCurve = 0.0f;
        float previousBlocker = 0.0f;
    };

    float processChannel (float x, ChannelState& channel) noexcept;
    void computePolynomial() noexcept;
    void applySetting (int index) noexcept;

    float sampleRate = 44100.0f;
    int32_t settings[numSettings] {};

    float inputGain = 1.0f;    // G
    float curveDrive = 1.0f;   // k
    float curveOffset = 0.0f;  // q
    float level = 1.0f;        // L
    float curveConstant = 0.0f; // c_q, puts the curve through 0 at 0
    float inverseDrive = 1.0f;  // 1/k

    float blockerCoefficient = 0.999093f; // r

    ChannelState channels[2];

    float polynomial[11] {};  // power-series coefficients c0 … c10
    float harmonics[10] {};   // h1 … h10
    float harmonicsMix = 0.0f; // M

    bool defaultsApplied = false;
};
