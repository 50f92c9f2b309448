#pragma once

#include "dsp/LinearSmoother.h"

namespace torvo
{
class EnableControl;
}

// The "Classic" drive: the signal plus a scaled tanh copy of itself, so the clean signal always
// stays in and the drive only adds grit on top.
// Threads: construction on the processor's thread; setters, prepare and processing on the audio
// thread (or in preparation while processing is stopped).
struct ClassicDrive
{
    ClassicDrive() noexcept;

    // The effective gain is drive × amount; each setter restarts the 10 ms ramp only when that
    // product changes.
    void setDrive (float newDrive) noexcept;
    void setAmount (float newAmount) noexcept;

    void prepare (double sampleRate) noexcept;
    // Lands the gain ramp, as a fresh drive has it.
    void reset() noexcept { gain.snapToTarget(); }

    // The wet law over a block, in place.
    void process (float* left, float* right, int numSamples) noexcept;
    // The drive module's call: the enable crossfade around the wet law.
    void processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    LinearSmoother gain; // drive × amount
    float drive = 24.0f;
    float mix = 0.2f;
    float amount = 1.0f;

private:
    void processFrame (float* left, float* right) noexcept;
};

// A one-pole RC low-pass whose capacitor is shunted by two antiparallel diodes, solved per sample
// by Newton's method on the diode equation. The tanh ahead of the integrator keeps the drive into
// the network bounded, so the solver always starts near its answer.
// Threads: construction on the processor's thread; setters, prepare, reset and processing on the
// audio thread (or in preparation while processing is stopped).
struct DiodeClipper
{
    DiodeClipper() noexcept;

    void prepare (double sampleRate) noexcept;
    // Clears the network's memories (output and integrator of both channels) and lands both gain ramps.
    void reset() noexcept;

    void process (float* left, float* right, int numSamples) noexcept;
    void processBlock (float* left, float* right, int numSamples, torvo::EnableControl* enable) noexcept;

    double sampleRate = 44100.0;
    float outLeft = 0.0f, outRight = 0.0f;             // y: previous output, the solver's start
    float integratorLeft = 0.0f, integratorRight = 0.0f; // s: trapezoidal integrator state
    float cutoffHz = 2000.0f;
    float warpedCutoff = 0.0f; // t = tan(π·fc / rate)
    float integratorGain = 0.0f; // G = t / (1 + t)
    float iterations = 8.0f;
    float saturationCurrent = 1.411e-8f; // Is, amperes
    float emissionCoefficient = 1.984f;  // n
    float thermalVoltage = 0.026f;       // Vt, volts
    float resistanceOhms = 2200.0f;      // R

    LinearSmoother inputGain;
    LinearSmoother outputGain;

private:
    void updateCoefficients() noexcept;
    // v: the integrator driven by the tanh of the input, the target the diodes pull against.
    float driveIntegrator (float x, float gainIn, float s) const noexcept;
    void processFrame (float* left, float* right) noexcept;
};
