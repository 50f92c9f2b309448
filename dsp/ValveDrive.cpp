/*
 * Models a valve stage controlled by integer settings. Each setting is stored, turned into a float
 * control by applySetting, and followed by updateCurve, which derives the constants the curve
 * needs. A sample then passes through input gain, an added harmonics polynomial, the asymmetric
 * curve, an offset blocker and two tone filters. Controls and polynomial are shared by both
 * channels, while filter and blocker memories are held per channel.
 */
#include "dsp/ValveDrive.h"

#include "dsp/EnableControl.h"

#include <cmath>

namespace
{
    // The unit's front-panel settings as it leaves the factory; indices not in the table of
    // effects (1, 2, 5, 8, 9, 11) select the plain stereo, filters-after-curve topology.
    constexpr int32_t factorySettings[ValveDrive::numSettings] = { 0, 64, 64, 100, 64, 0, 7841, 32, 1, 0, 69, 0, 84 };

    // Odd harmonics only, alternating in sign: P(0) = 0, so silence stays silence.
    constexpr float factoryHarmonics[10] = { 1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };

    // Turns e^z into 2^(z · log2 e), so z = 1 gives about 2.718.
    constexpr float log2e = 1.442695f;

    float clampTo (float x, float limit) noexcept
    {
        return x > limit ? limit : (x < -limit ? -limit : x);
    }

    float expViaPow2 (float z) noexcept { return std::exp2 (z * log2e); }
}

ValveDrive::ValveDrive() noexcept
{
    for (int i = 0; i < numSettings; ++i)
        settings[i] = factorySettings[i];
    loadDefaults();
}

int ValveDrive::getParameter (int index) const noexcept
{
    return index >= 0 && index < numSettings ? settings[index] : 0;
}

void ValveDrive::loadDefaults() noexcept
{
    using HalvornTorvo::AnalogFilter;
    for (auto& c : channels)
    {
        c.toneLowPass.setup (AnalogFilter::lowPass, 22000.0, 1.0);
        c.toneHighPass.setup (AnalogFilter::highPass, 20.0, 1.0);
        c.harmonicsHighPass.setup (AnalogFilter::highPass, 20.0, 1.0);
        // No setting moves this filter, so its 20 kHz cutoff stays as set here.
        c.harmonicsLowPass.setup (AnalogFilter::lowPass, 20000.0, 1.0);
    }

    // About 6 Hz at 44.1 kHz: low enough to keep the bass, fast enough (25 ms) to take out the
    // offset the asymmetric curve creates.
    blockerCoefficient = 1.0f - 40.0f / sampleRate;

    for (int i = 0; i < 10; ++i)
        harmonics[i] = factoryHarmonics[i];
    computePolynomial();

    // The first call alone writes the factory values; later calls keep whatever setParameter has
    // stored and apply it again below.
    if (! defaultsApplied)
    {
        for (int i = 0; i < numSettings; ++i)
            settings[i] = factorySettings[i];
        defaultsApplied = true;
    }

    // The set-up above put the filters at their wide-open defaults; the settings move them back,
    // so loading the defaults again keeps the unit's sound.
    for (int i = 0; i < numSettings; ++i)
        setParameter (i, settings[i]);

    updateCurve();
    reset();
}

void ValveDrive::reset() noexcept
{
    for (auto& c : channels)
    {
        c.toneLowPass.reset();
        c.toneHighPass.reset();
        c.harmonicsHighPass.reset();
        c.harmonicsLowPass.reset();
        c.previousCurve = 0.0f;
        c.previousBlocker = 0.0f;
    }
}

void ValveDrive::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    for (auto& c : channels)
    {
        c.toneLowPass.setSampleRate (newSampleRate);
        c.toneHighPass.setSampleRate (newSampleRate);
        c.harmonicsHighPass.setSampleRate (newSampleRate);
        c.harmonicsLowPass.setSampleRate (newSampleRate);
    }
}

void ValveDrive::computePolynomial() noexcept
{
    // Chebyshev polynomials of the first kind as power series: T0 = 1, T1 = x,
    // T(n+1) = 2x·T(n) − T(n−1).
    double t[11][11] {};
    // Row n holds the coefficients of Tn and column p the power of x. The recurrence yields T2 as
    // −1 in column 0 and 2 in column 2, that is 2x² − 1.
    t[0][0] = 1.0;
    t[1][1] = 1.0;
    for (int n = 1; n < 10; ++n)
        for (int p = 0; p <= n + 1; ++p)
            t[n + 1][p] = (p > 0 ? 2.0 * t[n][p - 1] : 0.0) - t[n - 1][p];

    double sum = 0.0;
    // Each Tn stays within ±1 on that range, so the weighted sum cannot exceed the summed
    // amplitudes. The factory set sums to 5, so each harmonic is scaled to a fifth; sums below 1
    // are left unscaled.
    for (float h : harmonics)
        sum += std::abs ((double) h);
    // Normalising by the summed amplitudes keeps P within ±1 on ±1.
    const double scale = sum >= 1.0 ? sum : 1.0;

    double series[11] {};
    // Harmonic n sits at index n − 1, so the first entry weights T1 and no constant T0 term is
    // added. At x = 1 every Tn is 1, and the factory set gives (1 − 1 + 1 − 1 + 1) / 5 = 0.2.
    for (int n = 1; n <= 10; ++n)
        for (int p = 0; p <= n; ++p)
            series[p] += ((double) harmonics[n - 1] / scale) * t[n][p];

    for (int p = 0; p <= 10; ++p)
        polynomial[p] = (float) series[p];
}

float ValveDrive::harmonicsPolynomial (float x) const noexcept
{
    // Horner's scheme, from the highest power down: ten multiply-adds and no explicit powers.
    float p = polynomial[10];
    for (int i = 9; i >= 0; --i)
        p = p * x + polynomial[i];
    return p;
}

void ValveDrive::setParameter (int index, int value) noexcept
{
    if (index < 0 || index >= numSettings)
        return;

    settings[index] = value;
    // Must precede updateCurve, which reads the curveDrive and curveOffset that this step may
    // change.
    applySetting (index);
    updateCurve();
}

void ValveDrive::applySetting (int index) noexcept
{
    const int32_t value = settings[index];
    switch (index)
    {
        // Acts as a trigger: writing 0 clears the tone filters' memories, while other values are
        // merely stored.
        case clearTone:
            if (value == 0)
                for (auto& c : channels)
                {
                    c.toneLowPass.reset();
                    c.toneHighPass.reset();
                }
            break;

        case driveSetting:
            // 0 gives 0.5 and 127 gives 5.5, so within that range k stays above zero and 1/k is
            // finite.
            curveDrive = 5.0f * (float) value / 127.0f + 0.5f;
            break;

        case levelSetting:
            // Applied twice in processChannel, before the harmonics and after the blocker: at 64
            // each pass multiplies by about 0.504.
            level = (float) value / 127.0f;
            break;

        case toneLowPassHz:
            for (auto& c : channels)
                c.toneLowPass.setCutoff ((float) value);
            break;

        case toneHighPassHz:
            for (auto& c : channels)
                c.toneHighPass.setCutoff ((float) value);
            break;

        case offsetSetting:
            // 0 gives −1 and 127 gives exactly 0, which selects the separate branch for a zero
            // offset in tubeCurve.
            curveOffset = (float) value / 127.0f - 1.0f;
            break;

        case harmonicsSetting:
            // A higher value lets lower notes feed the harmonics and also mixes in more of them:
            // 32 gives 360 Hz and a mix of 2.64, 100 gives 20 Hz and 4. At 0 the mix is still 2.
            for (auto& c : channels)
                c.harmonicsHighPass.setCutoff ((float) ((100 - value) * 5 + 20));
            harmonicsMix = 2.0f * ((float) value / 100.0f + 1.0f);
            break;

        default:
            break;
    }
}

void ValveDrive::updateCurve() noexcept
{
    const float v = (float) settings[driveSetting];
    // Unity at a setting of 32; 64 gives about 1.42 and 0 about 0.71.
    inputGain = std::pow (4.0f, (v - 32.0f) / 127.0f);

    const float k = curveDrive;
    const float q = curveOffset;
    const float denominator = 1.0f - expViaPow2 (k * q);
    // For a negative q this equals minus the curve's quotient at x = 0, so tubeCurve adds up to
    // zero for silence. A denominator of zero or less falls back to q itself.
    curveConstant = denominator > 0.0f ? q / denominator : q;
    inverseDrive = 1.0f / k;
}

float ValveDrive::tubeCurve (float x) const noexcept
{
    const float k = curveDrive;
    const float q = curveOffset;
    const float d = x - q;
    const float denominator = 1.0f - expViaPow2 (-k * d);

    // At x = q the quotient is 0/0; its limit is 1/k.
    if (q != 0.0f)
        return (d == 0.0f || denominator == 0.0f) ? curveConstant + inverseDrive : curveConstant + d / denominator;

    // With no offset the curve rests at 1/k instead of zero, a constant that the blocker in
    // processChannel takes out.
    return (x == 0.0f || denominator == 0.0f) ? inverseDrive : x / denominator;
}

float ValveDrive::processChannel (float x, ChannelState& c) noexcept
{
    // A NaN or infinity would stay in the filter and blocker memories; it counts as silence.
    if (! std::isfinite (x))
        x = 0.0f;

    x = clampTo (x, 500.0f);
    x = inputGain * x;
    x = level * x;

    // The high-pass comes before the polynomial to keep bass from generating harmonics; the
    // low-pass after it trims the new top end.
    const float h = c.harmonicsHighPass.processSample (x);
    const float p = c.harmonicsLowPass.processSample (harmonicsPolynomial (h));
    x += harmonicsMix * p;

    // The polynomial is bounded only for inputs within ±1 and grows steeply beyond, so the sum is
    // limited before it reaches the exponential.
    x = clampTo (x, 3.0f);
    const float y = tubeCurve (x);

    // A steady y cancels against the previous one, leaving z to decay by blockerCoefficient per
    // sample. Both memories must be stored after this line has used the old values.
    const float z = blockerCoefficient * c.previousBlocker + y - c.previousCurve;
    c.previousCurve = y;
    c.previousBlocker = z;

    x = level * z;
    x = c.toneLowPass.processSample (x);
    x = c.toneHighPass.processSample (x);
    return clampTo (x, 3.0f);
}

void ValveDrive::processSample (float* left, float* right) noexcept
{
    *left = processChannel (*left, channels[0]);
    *right = processChannel (*right, channels[1]);
}

bool ValveDrive::processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept
{
    if (numSamples <= 0)
        return false;

    // A null enable has no ramp, so it skips both processing paths and is treated as off.
    LinearSmoother* ramp = enable != nullptr ? &enable->getValueSmoother() : nullptr;

    if (ramp != nullptr && ramp->isRamping())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // The ramp scales the processed signal alone, with no dry input mixed in, so switching
            // off fades to silence. One step per pair keeps the channels level.
            const float e = ramp->getNextValue();
            processSample (left + i, right + i);
            left[i] *= e;
            right[i] *= e;
        }
        return true;
    }

    if (ramp != nullptr && ramp->getNextValue() > 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            processSample (left + i, right + i);
        return true;
    }

    // At rest off the block is overwritten with silence and the channel memories stand still;
    // false tells the caller that nothing was processed.
    for (int i = 0; i < numSamples; ++i)
        left[i] = right[i] = 0.0f;
    return false;
}
