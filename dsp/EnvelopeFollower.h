#pragma once

#include <limits>

// A peak follower with separate attack and release: the Noise module ducks or follows its noise
// with it. Each time covers 99 % of a step, so the knob times read as "how long until it is there".
// Threads: setup and the time setters from the parameter update and preparation; process on the
// audio thread. The parameter update runs on the audio thread while playing.
class EnvelopeFollower
{
public:
    static constexpr double shortestMs = 0.01;

    EnvelopeFollower() noexcept { setup (44100, 5.0, 100.0, 1.0); }

    // gain is accepted for the callers' signature and has no effect.
    void setup (int newSampleRate, double newAttackMs, double newReleaseMs, double gain) noexcept;
    void setAttackMs (double ms) noexcept;
    void setReleaseMs (double ms) noexcept;

    float process (float x) noexcept
    {
        const double a = x < 0.0f ? -(double) x : (double) x;
        const double c = a > env ? attackCoefficient : releaseCoefficient;
        env = (env - a) * c + a;
        // A NaN or infinity would stay in the envelope for good and mute (or poison) the ducked
        // noise from then on; the follower starts again from silence instead.
        if (! (env <= std::numeric_limits<double>::max()))
            env = 0.0;
        return (float) env;
    }

    void reset() noexcept { env = 0.0; }

    double getEnvelope() const noexcept { return env; }
    double getAttackCoefficient() const noexcept { return attackCoefficient; }
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }
    double getAttackMs() const noexcept { return attackMs; }
    double getReleaseMs() const noexcept { return releaseMs; }

    double env = 0.0;

private:
    double coefficientFor (double& ms) const noexcept;

    double attackCoefficient = 0.0, releaseCoefficient = 0.0;
    double attackMs = 5.0, releaseMs = 100.0;
    double sampleRate = 44100.0;
};
