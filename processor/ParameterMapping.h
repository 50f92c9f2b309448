#pragma once

// The module controls turned into the numbers the DSP objects take: the one place where "Drive
// Parameter 1" and "2", the echo controls, the compressor's amount and the noise level become
// targets. The processor applies what these return; the tests read them.
// Threads: pure functions, any thread.

// Every drive type's targets from the two drive controls p1 and p2 (normalised 0..1) and the
// "Drive Enable" value (the valve's parallel mix follows it). d1 = p1², d2 = p2².
struct DriveTargets
{
    float carbonBlend, carbonPreGain;
    float classicAmount, classicDrive; // the gain target is classicDrive × classicAmount
    float diodeInputGain, diodeOutputGain;
    float foldoverGain, foldoverScale;
    float softThreshold, softGain;
    float tapeDrive, tapeOutputLevel, tapeEmphasis;
    int valveSetting3;
    float valveMix, valvePostCutoffHz;
    float crusherBits, crusherHold;
    float clicksAmplitude, clicksThreshold;
    float dropsFloor, dropsDepth, dropsRate;
    float gsmWet, gsmErrors;
    float interferenceWet, interferenceErrors;
    float quantizationMix, quantizationSize;
    float gateReleaseMs, gateThresholdDb;
    float robotizationMix, robotizationSize;
    float telecomDrive, telecomTone;
    float voipWet;
    int voipPacketLossPercent;
    float warbleDepth, warbleRate;
};

DriveTargets mapDriveControls (float p1, float p2, float driveEnable) noexcept;

// An echo's delay in samples (up to one second) and its feedback, from "Echo Time" and
// "Echo Feedback".
struct EchoTargets
{
    float delaySamples, feedback;
};

EchoTargets mapEchoControls (double echoTime, float echoFeedback, double sampleRate) noexcept;

float mapCompressorAmount (float amount) noexcept;
float mapNoiseLevel (float level) noexcept;
