/*
 * Turns control values into DSP target numbers by fixed formulas, with no state and no smoothing.
 * The drive function fills the targets of every drive type at once, whichever type is selected.
 * Inputs are used as given: nothing here clamps them to 0..1.
 */
#include "processor/ParameterMapping.h"

#include "dsp/RadioTelecom.h"

#include <cmath>

namespace
{
constexpr float echoFeedbackScale = 0.97f;
constexpr float noiseLevelScale = 1.5f;
// The valve's post filter sweeps 1 kHz to 18 kHz on a logarithmic scale.
constexpr double valveCutoffLowHz = 1000.0, valveCutoffHighHz = 18000.0;
} // namespace

DriveTargets mapDriveControls (float p1, float p2, float driveEnable) noexcept
{
    // Squaring gives finer steps near zero: p1 = 0.5 yields d1 = 0.25.
    const float d1 = p1 * p1, d2 = p2 * p2;
    DriveTargets t {};

    t.carbonBlend = 0.6f * d1;
    t.carbonPreGain = p2;

    t.classicAmount = d1;
    t.classicDrive = 2.0f + 48.0f * d2;

    t.diodeInputGain = 1.0f + 3.0f * d1;
    t.diodeOutputGain = 1.24f + d2;

    t.foldoverGain = 1.0f + 19.0f * d1;
    // Runs from 0.13 at p2 = 0 to 0.5 at p2 = 1.
    t.foldoverScale = 0.5f + 0.37f * (d2 - 1.0f);

    t.softThreshold = 1.0f - p1;
    t.softGain = 1.0f + p2;

    t.tapeDrive = 1.0f + 2.0f * d1;
    t.tapeOutputLevel = 1.0f - 0.112f * d1;
    t.tapeEmphasis = d2;

    t.valveSetting3 = (int) (80.0f + 20.0f * d1);
    // The 0.005 floor remains even when driveEnable is 0; the maximum is 0.555.
    t.valveMix = driveEnable * d1 * 0.55f + 0.005f;
    // Equal knob steps multiply the frequency equally: p2 = 0.5 gives about 4243 Hz.
    t.valvePostCutoffHz = (float) std::exp (std::log (valveCutoffLowHz) + p2 * (std::log (valveCutoffHighHz) - std::log (valveCutoffLowHz)));

    t.crusherBits = p1;
    t.crusherHold = p2;

    t.clicksAmplitude = d1;
    t.clicksThreshold = 2.0f - 0.00642f * d2 * d2;

    t.dropsFloor = 1.0f - p1;
    t.dropsDepth = p1;
    t.dropsRate = d2;

    t.gsmWet = p1;
    t.gsmErrors = d2;

    t.interferenceWet = p1;
    t.interferenceErrors = p2;

    t.quantizationMix = p1;
    t.quantizationSize = p2;

    t.gateReleaseMs = 0.01f + 250.0f * d1;
    t.gateThresholdDb = torvo::RadioGate::thresholdDbForParameter (p2);

    t.robotizationMix = p1;
    t.robotizationSize = p2;

    t.telecomDrive = d1;
    t.telecomTone = d2;

    t.voipWet = p1;
    t.voipPacketLossPercent = (int) (90.0f * p2);

    t.warbleDepth = d1;
    t.warbleRate = p2;
    return t;
}

EchoTargets mapEchoControls (double echoTime, float echoFeedback, double sampleRate) noexcept
{
    // Time 0.5 at 48000 Hz gives 12000 samples. Full feedback stays at 0.97, below unity, so
    // repeats die away.
    return { (float) (echoTime * echoTime * sampleRate), echoFeedback * echoFeedback * echoFeedbackScale };
}

float mapCompressorAmount (float amount) noexcept
{
    return std::sqrt (amount);
}

float mapNoiseLevel (float level) noexcept
{
    return level * level * noiseLevelScale;
}
