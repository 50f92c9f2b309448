/*
 * Calls the mapping functions directly, without a processor or audio, and compares the numbers
 * they return. The drive test is a table: a row holds the control values and a small function that
 * picks its target out of DriveTargets, so one loop serves all rows. The echo, compressor and
 * noise mappings are checked one by one after it.
 */
#include <gtest/gtest.h>

#include "processor/ParameterMapping.h"

#include <functional>

// The targets the processor gives its DSP objects, read from the same function the processor
// applies, against values worked out by hand from the controls' laws.
TEST (ParameterMapping, DriveControlsGiveEachTypeItsTargets)
{
    // The tolerance is absolute, so it goes with the size of the value: 0.01 for a cutoff in the
    // thousands, 1.0e-7 for a mix of 0.005, and 0 where the result must be exact.
    struct Case
    {
        const char* what;
        float p1, p2, enable;
        // Returns float for all rows, so the whole-number targets are cast in their lambdas.
        std::function<float (const DriveTargets&)> target;
        float expected, tolerance;
    };
    // The two valve mix rows differ only in enable: switching the drive off takes the mix from
    // 0.1425 to 0.005, not to zero.
    const Case cases[] = {
        { "Classic gain", 0.5f, 0.5f, 1.0f, [] (auto& t) { return t.classicDrive * t.classicAmount; }, 3.5f, 1.0e-6f },
        { "Radio Gate threshold", 0.5f, 0.5f, 1.0f, [] (auto& t) { return t.gateThresholdDb; }, -37.5f, 1.0e-5f },
        { "Radio Gate release", 0.5f, 0.5f, 1.0f, [] (auto& t) { return t.gateReleaseMs; }, 62.51f, 1.0e-4f },
        { "valve post cutoff", 0.5f, 0.5f, 1.0f, [] (auto& t) { return t.valvePostCutoffHz; }, 4242.64f, 0.01f },
        { "valve mix, drive on", 0.5f, 0.5f, 1.0f, [] (auto& t) { return t.valveMix; }, 0.1425f, 1.0e-6f },
        { "valve mix, drive off", 0.5f, 0.5f, 0.0f, [] (auto& t) { return t.valveMix; }, 0.005f, 1.0e-7f },
        { "valve setting 3", 1.0f, 0.0f, 1.0f, [] (auto& t) { return (float) t.valveSetting3; }, 100.0f, 0.0f },
        { "VoIP packet loss", 0.5f, 0.5f, 1.0f, [] (auto& t) { return (float) t.voipPacketLossPercent; }, 45.0f, 0.0f },
        { "VoIP packet loss at the top", 0.0f, 1.0f, 1.0f, [] (auto& t) { return (float) t.voipPacketLossPercent; }, 90.0f, 0.0f },
        { "Foldover scale", 0.0f, 0.0f, 1.0f, [] (auto& t) { return t.foldoverScale; }, 0.13f, 1.0e-6f },
        { "Clicks threshold", 0.0f, 1.0f, 1.0f, [] (auto& t) { return t.clicksThreshold; }, 1.99358f, 1.0e-6f },
        { "Tape output level", 1.0f, 0.0f, 1.0f, [] (auto& t) { return t.tapeOutputLevel; }, 0.888f, 1.0e-6f },
        { "GSM errors", 0.0f, 0.5f, 1.0f, [] (auto& t) { return t.gsmErrors; }, 0.25f, 0.0f },
        { "Carbon Mic blend", 0.5f, 0.0f, 1.0f, [] (auto& t) { return t.carbonBlend; }, 0.15f, 1.0e-7f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.target (mapDriveControls (c.p1, c.p2, c.enable)), c.expected, c.tolerance) << c.what;
}

TEST (ParameterMapping, EchoCompressorAndNoiseLevels)
{
    // Half the control gives a quarter of a second, 0.5 x 0.5 x 48000 = 12000 samples. Full
    // feedback stays below 1, so the echo still dies away.
    const auto echo = mapEchoControls (0.5, 1.0f, 48000.0);
    EXPECT_EQ (echo.delaySamples, 12000.0f);
    EXPECT_FLOAT_EQ (echo.feedback, 0.97f);
    EXPECT_EQ (mapEchoControls (1.0, 0.0f, 192000.0).delaySamples, 192000.0f) << "one second at any rate";
    EXPECT_EQ (mapCompressorAmount (0.25f), 0.5f);
    // 0.5 squared x 1.5 = 0.375.
    EXPECT_FLOAT_EQ (mapNoiseLevel (0.5f), 0.375f);
}
