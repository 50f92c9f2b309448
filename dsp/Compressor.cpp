#include "dsp/Compressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The side chain's tilt.
constexpr float lowShelfHz = 50.0f, lowShelfDb = -12.1f;
constexpr float highShelfHz = 9950.0f, highShelfDb = 8.2f;
// Shelves above this fraction of the rate would fold past Nyquist at very low host rates.
constexpr float highestShelfFraction = 0.45f;

// Attack and release of the four release stages, in ms: each picks up where the previous lets go.
constexpr float stageTimesMs[4][2] = { { 0.0f, 21.0f }, { 21.0f, 52.0f }, { 52.0f, 103.0f }, { 103.0f, 204.0f } };

// 10^(dB / 20) as e^(dB × ln 10 / 20).
constexpr float dbToNaturalLog = 0.11512925f;

float finalAttackMs (float e) noexcept { return 1.0f + 97.0f * e * e; }
} // namespace

float Compressor::timeCoefficient (float ms, double rate) noexcept
{
    const float samples = ms * (float) rate * 0.001f;
    return samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
}

void Compressor::Follower::setTimes (float attackMs, float releaseMs) noexcept
{
    attackCoefficient = timeCoefficient (attackMs, (double) sampleRate);
    releaseCoefficient = timeCoefficient (releaseMs, (double) sampleRate);
}

// Designed in double so the shelves' plateaus hold their gains even at 50 Hz, where K is tiny.
void Compressor::Biquad::designShelf() noexcept
{
    const double k = std::tan (3.14159265358979323846 * (double) fc);
    const double kk = k * k;
    const double v = std::pow (10.0, std::abs ((double) gainDb) / 20.0);
    const double r2 = std::sqrt (2.0), r2v = std::sqrt (2.0 * v);
    const bool boost = gainDb >= 0.0f;
    double c0 = 1.0, c1 = 0.0, c2 = 0.0, d1 = 0.0, d2 = 0.0;

    if (type == lowShelf && boost)
    {
        const double n = 1.0 / (1.0 + r2 * k + kk);
        c0 = (1.0 + r2v * k + v * kk) * n; c1 = 2.0 * (v * kk - 1.0) * n; c2 = (1.0 - r2v * k + v * kk) * n;
        d1 = 2.0 * (kk - 1.0) * n;         d2 = (1.0 - r2 * k + kk) * n;
    }
    else if (type == lowShelf)
    {
        const double n = 1.0 / (1.0 + r2v * k + v * kk);
        c0 = (1.0 + r2 * k + kk) * n;      c1 = 2.0 * (kk - 1.0) * n;         c2 = (1.0 - r2 * k + kk) * n;
        d1 = 2.0 * (v * kk - 1.0) * n;     d2 = (1.0 - r2v * k + v * kk) * n;
    }
    else if (type == highShelf && boost)
    {
        const double n = 1.0 / (1.0 + r2 * k + kk);
        c0 = (v + r2v * k + kk) * n;       c1 = 2.0 * (kk - v) * n;           c2 = (v - r2v * k + kk) * n;
        d1 = 2.0 * (kk - 1.0) * n;         d2 = (1.0 - r2 * k + kk) * n;
    }
    else if (type == highShelf)
    {
        const double n = 1.0 / (v + r2v * k + kk);
        c0 = (1.0 + r2 * k + kk) * n;      c1 = 2.0 * (kk - 1.0) * n;         c2 = (1.0 - r2 * k + kk) * n;
        d1 = 2.0 * (kk - v) * n;           d2 = (v - r2v * k + kk) * n;
    }

    a0 = (float) c0; a1 = (float) c1; a2 = (float) c2;
    b1 = (float) d1; b2 = (float) d2;
}

Compressor::Compressor (double rate, int /*bufferSize*/)
    : sampleRate (rate > 0.0 ? rate : 44100.0)
{
    auto designShelf = [this] (Biquad& b, int32_t type, float hz, float db) {
        b.type = type;
        b.fc = std::min (hz / (float) sampleRate, highestShelfFraction);
        b.gainDb = db;
        b.designShelf();
    };
    designShelf (lowShelf, Biquad::lowShelf, lowShelfHz, lowShelfDb);
    designShelf (highShelf, Biquad::highShelf, highShelfHz, highShelfDb);

    detectorCoefficient = timeCoefficient (detectorMs, sampleRate);
    finalFollower.sampleRate = (int32_t) sampleRate;
    finalFollower.setTimes (finalAttackMs (envelope.currentValue), 0.0f);
    for (size_t i = 0; i < releaseStages.size(); ++i)
    {
        releaseStages[i].sampleRate = (int32_t) sampleRate;
        releaseStages[i].setTimes (stageTimesMs[i][0], stageTimesMs[i][1]);
    }

    amount.reset (sampleRate, LinearSmoother::defaultRampSeconds);
    envelope.reset (sampleRate, LinearSmoother::defaultRampSeconds);

    // The curve matches the starting amount and envelope, so a target that never moves them still
    // compresses as set.
    updateEnvelope (envelope.currentValue);
    updateAmount (amount.currentValue);

    enableRamp.targetValue = enableRamp.currentValue = 0.0f;
    enableRamp.reset (sampleRate, (double) enableRampSeconds);
}

void Compressor::reset() noexcept
{
    meanSquare = 0.0f;
    for (auto* b : { &lowShelf, &highShelf })
        b->z1 = b->z2 = 0.0f;
    finalFollower.state = 0.0f;
    for (auto& f : releaseStages)
        f.state = 0.0f;
    amount.snapToTarget();
    envelope.snapToTarget();
    enableRamp.snapToTarget();
    updateEnvelope (envelope.currentValue);
    updateAmount (amount.currentValue);
}

void Compressor::updateAmount (float a) noexcept
{
    threshold = -33.0f * a;
    mix = a == 0.0f ? 0.0f : 0.62f * a + 0.3f;
    knee = 6.0f - 5.5f * a;
    kneeFactor = knee == 0.0f ? 0.0f : -0.25f / knee;
    updateMakeup();
}

void Compressor::updateEnvelope (float e) noexcept
{
    envelopeOffset = -6.0f * e * e;
    finalFollower.attackCoefficient = timeCoefficient (finalAttackMs (e), (double) finalFollower.sampleRate);
    updateMakeup();
}

float Compressor::reductionDb (float levelDb) const noexcept
{
    const float c = levelDb - threshold;
    if (c >= knee)
        return c;
    if (c > -knee)
        return -kneeFactor * (c + knee) * (c + knee);
    return 0.0f;
}

float Compressor::nextReduction (float left, float right) noexcept
{
    float s = (left + right) * 0.5f;
    s = highShelf.process (lowShelf.process (s));

    const float s2 = s * s;
    meanSquare = (meanSquare - s2) * detectorCoefficient + s2;
    // A sample too loud for its square (or a NaN) would hold the detector for good.
    if (! (meanSquare < std::numeric_limits<float>::max()))
    {
        meanSquare = 0.0f;
        lowShelf.z1 = lowShelf.z2 = highShelf.z1 = highShelf.z2 = 0.0f;
    }
    const float level = meanSquare > 0.0f ? 10.0f * std::log10 (meanSquare) : silenceDb;
    const float r = reductionDb (level);

    float held = releaseStages[0].process (r);
    for (size_t k = 1; k < releaseStages.size(); ++k)
        held = std::max (held, releaseStages[k].process (r));

    return finalFollower.process (held);
}

void Compressor::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // Off and at rest: the block passes bit for bit and the detector stands still.
    if (! enableRamp.isRamping() && ! (enableRamp.currentValue > 0.0f))
    {
        if (outLeft != inLeft)
            std::memmove (outLeft, inLeft, sizeof (float) * (size_t) numSamples);
        if (outRight != inRight)
            std::memmove (outRight, inRight, sizeof (float) * (size_t) numSamples);
        return;
    }

    // The curve moves before the side chain reads it, sample by sample: the reduction and the
    // makeup that offsets it always belong to the same curve, so a change of amount or envelope
    // glides at any block size instead of lifting the level until the next block.
    const bool crossfading = enableRamp.isRamping();
    for (int i = 0; i < numSamples; ++i)
    {
        if (amount.isRamping())
            updateAmount (amount.getNextValue());
        if (envelope.isRamping())
            updateEnvelope (envelope.getNextValue());

        // Read before writing: in and out may be the same buffers.
        const float dryL = inLeft[i], dryR = inRight[i];
        const float gainDb = makeup - nextReduction (dryL, dryR);
        const float g = gainDb <= silenceDb ? 0.0f : std::exp (gainDb * dbToNaturalLog);

        float wetL = dryL + mix * (g * dryL - dryL);
        float wetR = dryR + mix * (g * dryR - dryR);

        if (crossfading)
        {
            const float v = enableRamp.getNextValue();
            wetL = dryL + (wetL - dryL) * v;
            wetR = dryR + (wetR - dryR) * v;
        }
        outLeft[i] = wetL;
        outRight[i] = wetR;
    }
}
