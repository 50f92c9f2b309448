#include "dsp/EnvelopeFollower.h"

#include <cmath>

void EnvelopeFollower::setup (int newSampleRate, double newAttackMs, double newReleaseMs, double /*gain*/) noexcept
{
    // A host that reports no rate would give infinite coefficients; the default keeps it usable.
    sampleRate = newSampleRate > 0 ? (double) newSampleRate : 44100.0;
    setAttackMs (newAttackMs);
    setReleaseMs (newReleaseMs);
}

double EnvelopeFollower::coefficientFor (double& ms) const noexcept
{
    if (! (ms > 0.0))
        ms = shortestMs;
    return std::pow (0.01, 1.0 / (ms * sampleRate * 0.001));
}

void EnvelopeFollower::setAttackMs (double ms) noexcept
{
    attackCoefficient = coefficientFor (ms);
    attackMs = ms;
}

void EnvelopeFollower::setReleaseMs (double ms) noexcept
{
    releaseCoefficient = coefficientFor (ms);
    releaseMs = ms;
}
