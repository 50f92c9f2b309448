#include <gtest/gtest.h>

#include "dsp/ClippingDrives.h"
#include "dsp/FastTanh.h"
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

//==============================================================================
TEST (DriveEffects, BitCrusherKeepsToItsGridAndHoldsEachTakenSample)
{
    // 2 bits: every output lies on one of the steps k/3 − 1.
    {
        auto drive = makePrepared (7, 1.0f, 0.0f);
        EnableParameter enable (true);
        Stereo s (1000, 0.0f);
        for (int i = 0; i < s.size(); ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = -1.2f + 2.4f * (float) i / (float) s.size();
        s.run (*drive, enable);
        for (float y : s.left)
        {
            const float k = (y + 1.0f) * 3.0f;
            EXPECT_NEAR (k, std::round (k), 1e-5f) << y;
        }
    }

    // Hold 50: after a preparation the first 49 outputs are the cleared hold, the 50th is the 50th
    // input, and it then repeats 50 times.
    {
        auto drive = makePrepared (7, 0.0f, 1.0f);
        EnableParameter enable (true);
        Stereo s (150, 0.0f);
        for (int i = 0; i < s.size(); ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = 0.001f * (float) (i + 1);
        const Stereo input = s;
        s.run (*drive, enable);
        for (int i = 0; i < 49; ++i)
            ASSERT_EQ (s.left[(size_t) i], 0.0f) << i;
        for (int i = 49; i < 150; ++i)
            ASSERT_NEAR (s.left[(size_t) i], input.left[(size_t) (i - (i + 1) % 50)], 1e-6f) << i;
    }
}

// Emphasis and de-emphasis cancel for small signals, leaving the slope of the curve at 0:
// c1 times the slope of fastTanh, 1.1284 × 1.0043, about +1.09 dB at every frequency.
TEST (DriveEffects, TapeIsFlatForSmallSignals)
{
    for (double hz : { 100.0, 1000.0, 1300.0, 5000.0 })
    {
        SCOPED_TRACE (hz);
        auto drive = makePrepared (5, 0.0f, 0.0f);
        EnableParameter enable (true);
        Stereo s ((int) rate, 0.0f);
        for (int i = 0; i < s.size(); ++i)
            s.left[(size_t) i] = s.right[(size_t) i] = 0.01f * (float) std::sin (2.0 * M_PI * hz * i / rate);
        const Stereo input = s;
        s.run (*drive, enable);

        double in = 0.0, out = 0.0;
        for (int i = s.size() / 2; i < s.size(); ++i)
        {
            in += (double) input.left[(size_t) i] * input.left[(size_t) i];
            out += (double) s.left[(size_t) i] * s.left[(size_t) i];
        }
        EXPECT_NEAR (10.0 * std::log10 (out / in), 1.09, 0.02);
    }
}

TEST (DriveEffects, ValveStagesMatchTheirCurves)
{
    ValveDrive valve;
    // The factory unit (drive 100, offset 69): almost linear above 0, flattened below.
    const std::pair<float, float> curve[] = { { 0.0f, 0.0f }, { 1.0f, 0.933f }, { 3.0f, 2.93f },
                                              { -1.0f, -0.472f }, { -3.0f, -0.526f } };
    for (auto [x, y] : curve)
        EXPECT_NEAR (valve.tubeCurve (x), y, 0.005f) << x;

    // Odd harmonics only: P(0) = 0 keeps silence silent.
    EXPECT_NEAR (valve.harmonicsPolynomial (1.0f), 0.2f, 1e-5f);
    EXPECT_NEAR (valve.harmonicsPolynomial (-1.0f), -0.2f, 1e-5f);
    EXPECT_EQ (valve.harmonicsPolynomial (0.0f), 0.0f);

    EXPECT_NEAR (valve.getInputGain(), 2.1007f, 1e-4f);
    EXPECT_NEAR (valve.getCurveDrive(), 4.4370f, 1e-4f);
    valve.setParameter (ValveDrive::driveSetting, 80);
    EXPECT_NEAR (valve.getInputGain(), 1.6887f, 1e-4f);
    EXPECT_NEAR (valve.getCurveDrive(), 3.6496f, 1e-4f);

    // Loading the defaults again keeps the tone band (a second set-up must not leave the filters
    // wide open): the output is unchanged.
    ValveDrive again;
    again.setParameter (ValveDrive::driveSetting, 80);
    again.loadDefaults();
    Stereo a (2048, 5u), b (2048, 5u);
    for (int i = 0; i < a.size(); ++i)
    {
        valve.processSample (&a.left[(size_t) i], &a.right[(size_t) i]);
        again.processSample (&b.left[(size_t) i], &b.right[(size_t) i]);
    }
    EXPECT_TRUE (sameBits (a.left, b.left));

    // Whatever goes in, the output stays within ±3.
    Stereo loud (4096, 1.0e6f);
    for (int i = 0; i < loud.size(); ++i)
    {
        loud.left[(size_t) i] *= (i % 7 < 3) ? -1.0f : 1.0f;
        valve.processSample (&loud.left[(size_t) i], &loud.right[(size_t) i]);
        ASSERT_LE (std::abs (loud.left[(size_t) i]), 3.0f);
    }
}

// The valve plays beside the dry signal, so its share carries no dry copy: zero at rest off (and
// the caller is told to add nothing), enable × processed while the enable ramps.
TEST (DriveEffects, ValveShareFadesWithTheEnableAndIsEmptyWhenOff)
{
    ValveDrive valve, twin;
    valve.prepare (rate);
    twin.prepare (rate);
    EnableParameter enable (false), alwaysOn (true);

    Stereo off (256, 3u);
    EXPECT_FALSE (valve.processBlock (off.left.data(), off.right.data(), off.size(), &enable.param));
    for (float x : off.left)
        ASSERT_EQ (x, 0.0f);

    enable.set (true);
    Stereo a (512, 4u), b (512, 4u);
    EXPECT_TRUE (valve.processBlock (a.left.data(), a.right.data(), a.size(), &enable.param));
    twin.processBlock (b.left.data(), b.right.data(), b.size(), &alwaysOn.param);
    for (int i = 0; i < a.size(); ++i)
    {
        const float e = std::min (1.0f, (float) (i + 1) / 441.0f);
        ASSERT_NEAR (a.left[(size_t) i], e * b.left[(size_t) i], 1e-5f * std::abs (b.left[(size_t) i])) << i;
    }
}

// A NaN or infinity in the input must not stay in a filter or solver memory: the state moves as
// for silence. reset returns the memories to a fresh unit's.
TEST (DriveEffects, StatefulTypesShedBadInputAndResetToAFreshState)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (int type : { 2, 5, 6 })
    {
        SCOPED_TRACE (driveNames[type]);
        auto poisoned = makePrepared (type, 0.6f, 0.5f);
        auto clean = makePrepared (type, 0.6f, 0.5f);
        EnableParameter enable (true);

        Stereo a (2048, 7u), b (2048, 7u);
        const size_t bad[] = { 100u, 101u, 600u, 1200u };
        for (size_t i : bad)
        {
            a.left[i] = i == 600u ? inf : (i == 1200u ? -inf : std::nanf (""));
            a.right[i] = a.left[i];
            b.left[i] = b.right[i] = 0.0f;
        }
        a.run (*poisoned, enable);
        b.run (*clean, enable);
        // The valve's dry path carries the bad sample itself on; only the state matters here.
        for (size_t i : bad)
            a.left[i] = a.right[i] = b.left[i] = b.right[i] = 0.0f;
        EXPECT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right));

        // The largest float is finite, so it is processed; what follows stays finite.
        Stereo huge (512, 8u);
        huge.left[10] = huge.right[10] = std::numeric_limits<float>::max();
        huge.left[11] = huge.right[11] = -std::numeric_limits<float>::max();
        huge.run (*poisoned, enable);
        for (size_t i = 12; i < huge.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (huge.left[i])) << i;
    }

    // After reset, a used unit sounds like a fresh one.
    DiodeClipper usedDiode, freshDiode;
    torvo::TapeSaturation usedTape, freshTape;
    ValveDrive usedValve, freshValve;
    usedDiode.prepare (rate);
    freshDiode.prepare (rate);
    usedTape.prepare (rate, 4096.0);
    freshTape.prepare (rate, 4096.0);
    usedValve.prepare (rate);
    freshValve.prepare (rate);

    Stereo warmUp (4096, 11u);
    usedDiode.process (warmUp.left.data(), warmUp.right.data(), warmUp.size());
    for (int i = 0; i < warmUp.size(); ++i)
    {
        usedTape.processSample (&warmUp.left[(size_t) i], &warmUp.right[(size_t) i]);
        usedValve.processSample (&warmUp.left[(size_t) i], &warmUp.right[(size_t) i]);
    }
    usedDiode.reset();
    usedTape.reset();
    usedValve.reset();

    Stereo u (1024, 12u), f (1024, 12u);
    usedDiode.process (u.left.data(), u.right.data(), u.size());
    freshDiode.process (f.left.data(), f.right.data(), f.size());
    for (int i = 0; i < u.size(); ++i)
    {
        usedTape.processSample (&u.left[(size_t) i], &u.right[(size_t) i]);
        freshTape.processSample (&f.left[(size_t) i], &f.right[(size_t) i]);
        usedValve.processSample (&u.left[(size_t) i], &u.right[(size_t) i]);
        freshValve.processSample (&f.left[(size_t) i], &f.right[(size_t) i]);
    }
    EXPECT_TRUE (sameBits (u.left, f.left) && sameBits (u.right, f.right));
}

// The clipper's solver is written for speed; this is the network equation solved the plain way,
// eight Newton steps with sinh and cosh, to hold it to.
TEST (DriveEffects, DiodeClipperMatchesThePlainNewtonSolution)
{
    struct PlainClipper
    {
        float y[2] {}, s[2] {};
        float G = 0.0f;

        float run (int ch, float x, float gi)
        {
            const float nVt = 1.984f * 0.026f;
            const float K = 2.0f * G * 2200.0f * 1.411e-8f;
            const float v = s[ch] + G * ((float) fastTanh ((double) (gi * x)) - s[ch]);
            float out = y[ch];
            for (int i = 0; i < 8; ++i)
            {
                const float w = out / nVt;
                const float f = out + K * std::sinh (w) - v;
                const float df = 1.0f + (K / nVt) * std::cosh (w);
                out -= f / df;
            }
            y[ch] = out;
            s[ch] = 2.0f * out - s[ch];
            return out;
        }
    };

    for (float p1 : { 0.0f, 0.5f, 1.0f })
        for (float amplitude : { 1.0e-4f, 0.3f, 1.0f, 20.0f })
        {
            SCOPED_TRACE (testing::Message() << "p1 " << p1 << " amplitude " << amplitude);
            DiodeClipper clipper;
            clipper.inputGain.setTargetValue (1.0f + 3.0f * p1 * p1);
            clipper.outputGain.setTargetValue (1.0f);
            clipper.prepare (rate);
            PlainClipper plain;
            plain.G = clipper.integratorGain;

            const auto left = noise (4096, 21u, amplitude), right = noise (4096, 22u, amplitude);
            auto l = left, r = right;
            clipper.process (l.data(), r.data(), (int) l.size());
            // Rounding only: a few units in the last place of the signal's scale. The integrator
            // carries any difference on, so a solver that is off by more shows up within a block.
            const float scale = 5e-7f * std::min (amplitude, 1.0f);
            for (size_t i = 0; i < l.size(); ++i)
            {
                const float gi = 1.0f + 3.0f * p1 * p1;
                const float el = plain.run (0, left[i], gi), er = plain.run (1, right[i], gi);
                ASSERT_NEAR (l[i], el, scale + 5e-7f * std::abs (el)) << i;
                ASSERT_NEAR (r[i], er, scale + 5e-7f * std::abs (er)) << i;
            }
        }
}
