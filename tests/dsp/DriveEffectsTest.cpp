#include <gtest/gtest.h>

#include "dsp/ClippingDrives.h"
#include "dsp/TapeSaturation.h"
#include "dsp/ValveDrive.h"
#include "dsp/WaveshaperEffects.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

// One drive type as the drive module sees it: the two normalised drive parameters turned into
// the effect's targets by hand (p1, p2 and their squares d1, d2), preparation, and the block call
// with "Drive Enable".
struct Drive
{
    virtual ~Drive() = default;
    virtual void apply (float p1, float p2) = 0;
    virtual void prepare() = 0;
    virtual void process (float* left, float* right, int n, torvo::TorvoParameterBool& enable) = 0;
};

template <typename Effect>
struct EffectDrive : Drive
{
    using Mapping = std::function<void (Effect&, float p1, float p2, float d1, float d2)>;
    explicit EffectDrive (Mapping m) : mapping (std::move (m)) {}

    void apply (float p1, float p2) override { mapping (effect, p1, p2, p1 * p1, p2 * p2); }

    void prepare() override
    {
        if constexpr (std::is_base_of_v<torvo::EffectProcessor, Effect>)
            effect.prepare (rate, 4096.0);
        else
            effect.prepare (rate);
    }

    void process (float* left, float* right, int n, torvo::TorvoParameterBool& enable) override
    {
        effect.processBlock (left, right, n, &enable);
    }

    Effect effect;
    Mapping mapping;
};

// The valve plays in parallel: its contribution is added to the block, scaled by its mix. The
// post low-pass of the module is left out; it only colours the contribution.
struct ValveModule : Drive
{
    void apply (float p1, float) override
    {
        const float d1 = p1 * p1;
        valve.setParameter (ValveDrive::driveSetting, (int) (80.0f + 20.0f * d1));
        mix = d1 * 0.55f + 0.005f;
    }

    void prepare() override { valve.prepare (rate); }

    void process (float* left, float* right, int n, torvo::TorvoParameterBool& enable) override
    {
        copyLeft.assign (left, left + n);
        copyRight.assign (right, right + n);
        if (! valve.processBlock (copyLeft.data(), copyRight.data(), n, &enable))
            return;
        for (int i = 0; i < n; ++i)
        {
            left[i] += mix * copyLeft[(size_t) i];
            right[i] += mix * copyRight[(size_t) i];
        }
    }

    ValveDrive valve;
    float mix = 0.0f;
    std::vector<float> copyLeft, copyRight;
};

std::unique_ptr<Drive> makeDrive (int type)
{
    switch (type)
    {
        case 0:
            return std::make_unique<EffectDrive<torvo::CarbonMicDrive>> ([] (auto& e, float, float p2, float d1, float) {
                e.blend.setTargetValue (0.6f * d1);
                e.preGain.setTargetValue (p2);
            });
        case 1:
            return std::make_unique<EffectDrive<ClassicDrive>> ([] (auto& e, float, float, float d1, float d2) {
                e.setAmount (d1);
                e.setDrive (2.0f + 48.0f * d2);
            });
        case 2:
            return std::make_unique<EffectDrive<DiodeClipper>> ([] (auto& e, float, float, float d1, float d2) {
                e.inputGain.setTargetValue (1.0f + 3.0f * d1);
                e.outputGain.setTargetValue (1.24f + d2);
            });
        case 3:
            return std::make_unique<EffectDrive<torvo::SineFoldover>> ([] (auto& e, float, float, float d1, float d2) {
                e.gain.setTargetValue (1.0f + 19.0f * d1);
                e.scale.setTargetValue (0.5f + 0.37f * (d2 - 1.0f));
            });
        case 4:
            return std::make_unique<EffectDrive<torvo::SoftDrive>> ([] (auto& e, float p1, float p2, float, float) {
                e.threshold.setTargetValue (1.0f - p1);
                e.gain.setTargetValue (1.0f + p2);
            });
        case 5:
            return std::make_unique<EffectDrive<torvo::TapeSaturation>> ([] (auto& e, float, float, float d1, float d2) {
                e.drive.setTargetValue (1.0f + 2.0f * d1);
                e.outputLevel.setTargetValue (1.0f - 0.112f * d1);
                e.emphasis.setTargetValue (d2);
            });
        case 6:
            return std::make_unique<ValveModule>();
        default:
            return std::make_unique<EffectDrive<torvo::SimpleCrusher>> ([] (auto& e, float p1, float p2, float, float) {
                e.bitsControl.setTargetValue (p1);
                e.holdControl.setTargetValue (p2);
            });
    }
}

const char* const driveNames[] = { "Carbon Mic", "Classic", "Diode Clipper", "Foldover",
                                   "Soft Drive", "Tape", "Valve", "Bit Crusher" };

// Targets first, then the preparation, which snaps every ramp to its target.
std::unique_ptr<Drive> makePrepared (int type, float p1, float p2)
{
    auto d = makeDrive (type);
    d->apply (p1, p2);
    d->prepare();
    return d;
}

struct EnableParameter
{
    explicit EnableParameter (bool on) : param ({ "Drive Enable", 1 }, on, nullptr, { "off", "on" })
    {
        param.resetSmoothers (rate);
    }
    void set (bool on) { param.setValue (on ? 1.0f : 0.0f); }
    torvo::TorvoParameterBool param;
};

std::vector<float> noise (int n, unsigned seed, float amplitude = 0.8f)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = dist (gen);
    return v;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

struct Stereo
{
    std::vector<float> left, right;
    Stereo (int n, unsigned seed) : left (noise (n, seed)), right (noise (n, seed + 1000)) {}
    Stereo (int n, float value) : left ((size_t) n, value), right ((size_t) n, value) {}
    int size() const { return (int) left.size(); }
    void run (Drive& d, EnableParameter& e) { d.process (left.data(), right.data(), size(), e.param); }
};
} // namespace

//==============================================================================
// The shaping law of each type at a setting, on a constant input, with the drive resting on.
TEST (DriveEffects, CurvesAtSettingsFollowTheirLaws)
{
    struct Case
    {
        int type;
        float p1, p2, input;
        int samples; // long enough for a stateful type to settle; the last output is checked
        float expected, tolerance;
    };
    const float pi = 3.14159265f;
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 0.37f, 1, 0.37f, 0.0f },       // no blend, no pre-gain: untouched
        { 0, 1.0f, 0.0f, 1.0f, 1, 2.2f, 1e-5f },        // 1·2.2
        { 0, 1.0f, 0.0f, -1.0f, 1, 0.44f, 1e-5f },      // (0.6 − 0.4)·2.2: the lopsided half
        { 1, 0.0f, 1.0f, 0.7f, 1, 0.7f, 0.0f },         // no amount: transparent
        { 1, 1.0f, 1.0f, 1.0f, 1, 1.2f, 1e-5f },        // 1 + 0.2·tanh(50)
        { 2, 0.0f, 0.0f, 1.0f, 22050, 0.585f, 0.01f },  // settles near 0.47 × output gain 1.24
        { 2, 0.0f, 0.0f, 0.0f, 512, 0.0f, 0.0f },       // silence stays silence
        { 3, 1.0f, 1.0f, pi / 20.0f, 1, 1.0f, 1e-6f },  // 20·0.5·x = π/2: the top of the fold
        { 3, 1.0f, 1.0f, pi / 10.0f, 1, 0.0f, 1e-6f },  // π: folded back to 0
        { 4, 0.5f, 0.0f, 1.0f, 1, 0.75f, 1e-6f },       // 0.5 + 0.5/(1 + 1)
        { 4, 0.5f, 0.0f, 0.4f, 1, 0.4f, 0.0f },         // below the knee: untouched
        { 4, 0.5f, 0.0f, -1.0f, 1, -1.0f, 0.0f },       // negative side: untouched
        { 5, 0.0f, 0.0f, 0.0f, 512, 0.0f, 0.0f },
        { 6, 0.0f, 0.0f, 0.5f, 44100, 0.5f, 1e-3f },    // the blocker takes the valve's DC out
        { 6, 1.0f, 1.0f, 0.0f, 4410, 0.0f, 1e-9f },     // silence adds nothing
        { 7, 1.0f, 0.0f, 0.1f, 1, 0.0f, 0.0f },         // 2 bits: 3.3 steps round to 3
        { 7, 1.0f, 0.0f, -0.9f, 1, -1.0f, 0.0f },       // 0.3 steps round to 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (driveNames[c.type]) + " p1 " + std::to_string (c.p1) + " p2 "
                      + std::to_string (c.p2) + " in " + std::to_string (c.input));
        auto drive = makePrepared (c.type, c.p1, c.p2);
        EnableParameter enable (true);
        Stereo s (c.samples, c.input);
        s.run (*drive, enable);
        EXPECT_NEAR (s.left.back(), c.expected, c.tolerance);
        EXPECT_EQ (s.left.back(), s.right.back());
    }
}

// At rest off the block is untouched, and the effect's state stands still: switching back on
// continues exactly where a twin that never saw the off block is.
TEST (DriveEffects, RestingOffIsBitExactAndProcessingResumesFromTheEarlierState)
{
    constexpr int n = 512; // longer than the 441-sample enable ramp
    for (int type = 0; type < 8; ++type)
    {
        SCOPED_TRACE (driveNames[type]);
        auto switched = makePrepared (type, 0.7f, 0.4f);
        auto twin = makePrepared (type, 0.7f, 0.4f);
        EnableParameter enable (true), alwaysOn (true);

        for (unsigned block = 0; block < 5; ++block)
        {
            if (block == 1)
                enable.set (false);
            if (block == 3)
                enable.set (true);

            Stereo a (n, 10u + block), b (n, 10u + block);
            const Stereo input = a;
            a.run (*switched, enable);

            if (block == 2)
            {
                EXPECT_TRUE (sameBits (a.left, input.left) && sameBits (a.right, input.right));
                continue; // the twin never sees the off block
            }

            b.run (*twin, alwaysOn);
            if (block == 4)
                EXPECT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right));
        }
    }
}
