/*
 * Runs a table of unrelated effects through identical checks by hiding them behind one small
 * interface. A table entry builds a fresh, seeded drive on request; a test applies normalised
 * settings, prepares it for a rate and feeds it generated stereo blocks that are processed in
 * place. The tests cover transparency at zero, the frozen state while disabled, and bounded output
 * under changing settings. Because seeds and input depend only on fixed numbers, two drives from
 * the same entry can be compared sample for sample.
 */
#include <gtest/gtest.h>

#include "dsp/ClicksDrops.h"
#include "dsp/GsmInterference.h"
#include "dsp/RadioTelecom.h"
#include "dsp/WarbleDelay.h"
#include "processor/TorvoParameters.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The seven degradation drive types behind one adapter, each set from normalised p1, p2 with the
// processor's mapping (d = p²), so every type runs through the same checks.
namespace
{
// The virtual destructor matters, as drives are owned and deleted through pointers to this base.
struct Drive
{
    virtual ~Drive() = default;
    virtual void apply (float p1, float p2) = 0;
    virtual void prepare (double rate) = 0;
    virtual void process (float* l, float* r, int n, torvo::TorvoParameterBool& enable) = 0;
};

// Covers the effects whose prepare takes two arguments. The mapping must be filled in before apply
// is called, since calling an empty std::function throws.
template <typename Effect>
struct PerSample : Drive
{
    Effect effect;
    std::function<void (Effect&, float, float)> mapping;

    void apply (float p1, float p2) override { mapping (effect, p1, p2); }
    void prepare (double rate) override { effect.prepare (rate, 4096.0); }
    void process (float* l, float* r, int n, torvo::TorvoParameterBool& enable) override
    {
        effect.processBlock (l, r, n, &enable);
    }
};

// Has its own adapter because its prepare takes the rate alone. Seeding in the constructor makes
// any two instances start alike.
struct Warble : Drive
{
    WarbleDelay effect;
    Warble() { effect.seedModulator (17); }
    void apply (float p1, float p2) override { effect.setDepth (p1 * p1); effect.setRate (p2); }
    void prepare (double rate) override { effect.prepare (rate); }
    void process (float* l, float* r, int n, torvo::TorvoParameterBool& enable) override
    {
        effect.processBlock (l, r, n, &enable);
    }
};

// Effect has to be named by the caller, as it cannot be deduced from a lambda. A null seed becomes
// an empty function and is skipped, for effects that need no seeding here.
template <typename Effect>
std::unique_ptr<Drive> perSample (std::function<void (Effect&)> seed, std::function<void (Effect&, float, float)> mapping)
{
    auto drive = std::make_unique<PerSample<Effect>>();
    if (seed)
        seed (drive->effect);
    drive->mapping = std::move (mapping);
    return drive;
}

// The factory returns a new drive on each call, so no state carries over from one test or setting
// to the next.
struct Type
{
    const char* name;
    bool transparentAtP1Zero;
    std::function<std::unique_ptr<Drive>()> make;
};

const Type types[] = {
    { "Clicks", true, [] {
          return perSample<torvo::ClicksGenerator> (nullptr, [] (auto& e, float p1, float p2) {
              e.setAmplitude (p1 * p1);
              // The fourth power keeps the change tiny at first: p2 = 0.5 lowers the threshold
              // from 2 to about 1.9996, p2 = 1 to 1.99358.
              e.setClickThreshold (2.0f - 0.00642f * p2 * p2 * p2 * p2);
          });
      } },
    { "Drops", true, [] {
          return perSample<torvo::DropsEmulation> ([] (auto& e) { e.seedModulator (3); }, [] (auto& e, float p1, float p2) {
              // Floor and depth move together: p1 = 0.3 gives 0.7 and 0.3, and p1 = 0 gives a
              // floor of 1 with no modulation.
              e.setFloorLevel (1.0f - p1);
              e.setModulationDepth (p1);
              e.setRateControl (p2 * p2);
          });
      } },
    { "GSM", true, [] {
          return perSample<torvo::GSMemulation> ([] (auto& e) { e.seedRandom (5); }, [] (auto& e, float p1, float p2) {
              e.setWet (p1);
              e.setErrors (p2 * p2);
          });
      } },
    { "Interference", true, [] {
          return perSample<torvo::InterferenceDrive> ([] (auto& e) { e.seedRandom (7); }, [] (auto& e, float p1, float p2) {
              e.setWet (p1);
              e.setErrors (p2);
          });
      } },
    { "Radio Gate", false, [] {
          return perSample<torvo::RadioGate> (nullptr, [] (auto& e, float p1, float p2) {
              // Here p1 sets only the release, from 0.01 to 250.01 ms, so zero does not switch the
              // gate off; the entry is therefore not marked transparent.
              e.setReleaseMs (0.01f + 250.0f * p1 * p1);
              // p2 = 0 gives -50 dB, 0.5 gives -37.5 dB and 1 gives 0 dB.
              e.setThresholdDb (-50.0f * (1.0f - p2 * p2));
          });
      } },
    { "Telecom", true, [] {
          return perSample<torvo::TelecomDrive> (nullptr, [] (auto& e, float p1, float p2) {
              e.setDrive (p1 * p1);
              e.setTone (p2 * p2);
          });
      } },
    { "Warble", false, [] { return std::unique_ptr<Drive> (std::make_unique<Warble>()); } },
};

// Music-like input with pauses: two sines, a little noise, and a stretch of digital silence.
void fill (std::vector<float>& left, std::vector<float>& right, double rate, int offset)
{
    // Seeded from the offset, so filling twice at the same offset yields identical blocks.
    juce::Random noise (offset + 1);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Time runs on from the offset, which keeps the sines continuous across consecutive
        // blocks.
        const double t = (double) (offset + (int) i) / rate;
        // The last 0.1 s of every half second is silent; at 44.1 kHz the first pause starts near
        // sample 17640.
        const bool pause = std::fmod (t, 0.5) > 0.4;
        const float x = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t)
                                 + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 4100.0 * t));
        left[i] = pause ? 0.0f : x + 0.02f * (noise.nextFloat() - 0.5f);
        right[i] = pause ? 0.0f : 0.8f * x - 0.02f * (noise.nextFloat() - 0.5f);
    }
}

// An enable parameter resting at on or off.
std::unique_ptr<torvo::TorvoParameterBool> makeEnable (bool on, double rate)
{
    auto param = std::make_unique<torvo::TorvoParameterBool> (juce::ParameterID { "Drive Enable", 1 }, on, nullptr,
                                                              juce::StringArray { "off", "on" });
    param->resetSmoothers (rate);
    return param;
}
} // namespace

TEST (DegradeTypes, ParameterOneAtZeroLeavesTheInputUnchanged)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    auto enable = makeEnable (true, rate);
    for (const auto& type : types)
    {
        if (! type.transparentAtP1Zero)
            continue;
        for (float p2 : { 0.0f, 0.5f, 1.0f })
        {
            auto drive = type.make();
            // Set before and after preparation, as when a session is restored.
            drive->apply (0.0f, p2);
            drive->prepare (rate);
            drive->apply (0.0f, p2);

            std::vector<float> left (block), right (block);
            // 50 ms for the ramps that start at preparation (the drops level, the filters' cutoffs).
            for (int offset = 0; offset < (int) (0.05 * rate); offset += block)
            {
                fill (left, right, rate, offset);
                drive->process (left.data(), right.data(), block, *enable);
            }
            // The input starts again at offset 0 and runs for a full second, so both pauses are
            // included.
            for (int offset = 0; offset < (int) rate; offset += block)
            {
                fill (left, right, rate, offset);
                const auto inLeft = left, inRight = right;
                drive->process (left.data(), right.data(), block, *enable);
                // Vector equality compares floats by value: a NaN fails, while -0.0 passes for
                // 0.0.
                ASSERT_EQ (left, inLeft) << type.name << " p2 " << p2 << " block at " << offset;
                ASSERT_EQ (right, inRight) << type.name << " p2 " << p2 << " block at " << offset;
            }
        }
    }
}

TEST (DegradeTypes, EnableRestingOffIsBitExactAndHoldsTheState)
{
    // One drive plays on, off, on; its twin plays only the two on blocks. If the off block left
    // the state untouched, both end with the same output.
    constexpr double rate = 44100.0;
    constexpr int block = 4096;
    auto on = makeEnable (true, rate);
    auto off = makeEnable (false, rate);
    for (const auto& type : types)
    {
        // Both come from the same factory and hence have the same seed, without which their
        // outputs could not be expected to match.
        auto drive = type.make(), twin = type.make();
        for (auto* d : { drive.get(), twin.get() })
        {
            // Full settings make the effects act on the signal; at p1 = 0 the transparent types
            // would match whatever happened to their state.
            d->apply (1.0f, 1.0f);
            d->prepare (rate);
            d->apply (1.0f, 1.0f);
        }

        std::vector<float> l1 (block), r1 (block), l2 (block), r2 (block);
        fill (l1, r1, rate, 0);
        l2 = l1, r2 = r1;
        drive->process (l1.data(), r1.data(), block, *on);
        twin->process (l2.data(), r2.data(), block, *on);

        fill (l1, r1, rate, 1000);
        const auto inLeft = l1, inRight = r1;
        drive->process (l1.data(), r1.data(), block, *off);
        EXPECT_EQ (l1, inLeft) << type.name;
        EXPECT_EQ (r1, inRight) << type.name;

        // The warble's rings go on recording the input while it rests off, so it comes back on with
        // the live signal rather than the audio before the off block (its own tests show this).
        if (std::string (type.name) == "Warble")
            continue;

        // A random generator or envelope that moved on during the off block would make the two
        // outputs differ here. The three stretches of input all end before the first pause, so
        // there is signal throughout.
        fill (l1, r1, rate, 9000);
        l2 = l1, r2 = r1;
        drive->process (l1.data(), r1.data(), block, *on);
        twin->process (l2.data(), r2.data(), block, *on);
        EXPECT_EQ (l1, l2) << type.name;
        EXPECT_EQ (r1, r2) << type.name;
    }
}

TEST (DegradeTypes, SweepStaysFiniteAndBoundedAtHostRates)
{
    // Every setting corner, changed mid-run, at the common rates; under the address sanitizer this
    // also proves that no read leaves its buffer.
    const float settings[] = { 0.0f, 0.3f, 1.0f };
    constexpr int block = 512;
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        auto enable = makeEnable (true, rate);
        for (const auto& type : types)
        {
            // One drive goes through all nine settings without being prepared again, so leftovers
            // from one setting meet the next.
            auto drive = type.make();
            drive->prepare (rate);
            std::vector<float> left (block), right (block);
            int offset = 0;
            for (float p1 : settings)
                for (float p2 : settings)
                {
                    drive->apply (p1, p2);
                    // The cast comes before the division: at 44.1 kHz 4410 / 512 gives 8 blocks
                    // per setting, at 192 kHz 37. The offset advances with the blocks, so the
                    // input does not jump when the setting changes.
                    for (int k = 0; k < (int) (0.1 * rate) / block; ++k, offset += block)
                    {
                        fill (left, right, rate, offset);
                        drive->process (left.data(), right.data(), block, *enable);
                        for (int i = 0; i < block; ++i)
                        {
                            ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]))
                                << type.name << " at " << rate << " p1 " << p1 << " p2 " << p2;
                            // The input's two channels together stay near 1.1 at most, so 8 leaves
                            // room for added clicks and noise but catches a runaway.
                            ASSERT_LT (std::abs (left[(size_t) i]) + std::abs (right[(size_t) i]), 8.0f)
                                << type.name << " at " << rate << " p1 " << p1 << " p2 " << p2;
                        }
                    }
                }
        }
    }
}
