// The modules as a host hears them: the built VST3 loaded through the render harness's hosting,
// every other module off, the input before the speaker, Wet at unity and Dry off, no soft clip.
// Each case sets a few parameters, plays a signal and measures the steady part of the output.

#include "HostTestSupport.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using namespace klangmor::testhost;
using klangmor::host::HostedPlugin;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// One parameter change for load(). Text wins when it is given; value is then ignored, and
// otherwise value goes to setParameter() as it stands.
struct Setting
{
    const char* id;
    const char* text;  // set through the parameter's text when given
    float value = 0.0f;
};

// Both channels carry the same tone, starting at phase zero. The angle is worked out in double and
// only the result narrowed, so the phase stays accurate late in a long buffer.
juce::AudioBuffer<float> sine (double hz, float amplitude, int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return b;
}

juce::AudioBuffer<float> constant (float value, int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

// Uniform noise within ±0.25. The fixed seed makes repeated calls return identical samples, which
// the exact comparisons between separately loaded instances need. Channel 0 is filled before
// channel 1 from one generator, so the two channels differ.
juce::AudioBuffer<float> noise (int samples, int seed = 3)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    return b;
}

juce::AudioBuffer<float> impulse (int at, int samples)
{
    juce::AudioBuffer<float> b (2, samples);
    b.clear();
    b.setSample (0, at, 0.5f);
    b.setSample (1, at, 0.5f);
    return b;
}

// Level of the samples in [start, end), which must not be empty. It averages squares, hence the
// factor 10 instead of 20. The tiny added term keeps the logarithm finite: pure silence reads -300
// dB.
double rmsDb (const juce::AudioBuffer<float>& b, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += juce::square ((double) b.getSample (channel, i));
    return 10.0 * std::log10 (sum / (end - start) + 1.0e-30);
}

class ModuleRender : public ::testing::Test
{
protected:
    // Declared before the plugin so that it exists first and is destroyed last.
    klangmor::host::HostSession session;
    std::unique_ptr<HostedPlugin> plugin;

    // Loads a fresh instance, so nothing carries over from the previous case. The shared baseline
    // is applied first and the settings after it in list order, so a test can switch one of the
    // modules, or Dry, back on. It returns void because the ASSERT macros can only be used in such
    // functions.
    void load (std::initializer_list<Setting> settings)
    {
        juce::String error;
        plugin = HostedPlugin::loadVST3 (juce::File (vst3Path), rate, block, error);
        ASSERT_NE (plugin, nullptr) << error;
        for (auto* id : { "SpeakerEnable", "MicEnable", "DriveEnable", "CompressorEnable", "FilterEnable", "NoiseEnable",
                          "Dry", "SoftClip" })
            ASSERT_TRUE (plugin->setParameter (id, 0.0f).wasOk()) << id;
        ASSERT_TRUE (plugin->setParameter ("Wet", 0.5f).wasOk());
        for (const auto& s : settings)
        {
            const auto result = s.text != nullptr ? plugin->setParameterText (s.id, s.text) : plugin->setParameter (s.id, s.value);
            ASSERT_TRUE (result.wasOk()) << s.id << ": " << result.getErrorMessage();
        }
        // Settle: ramps, model changes on the loader threads, the compressor's release.
        for (int i = 0; i < 6; ++i)
        {
            // Six passes render three seconds of silence in total. The sleeps are separate from
            // that: rendering advances only the audio time, while the loader threads need real
            // time.
            plugin->render (constant (0.0f, (int) rate / 2), block);
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
        }
    }

    juce::AudioBuffer<float> play (const juce::AudioBuffer<float>& input) { return plugin->render (input, block); }
};
} // namespace

TEST_F (ModuleRender, FiveBandEQWithoutModels)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
        double hz;
        double gainDb;
        double tolerance;
    };
    const Case cases[] = {
        { "default EQ is flat", {}, 1000.0, 0.0, 0.001 },
        { "band 2 at +12 dB", { { "SpeakerEQBand2Gain", nullptr, 0.75f } }, 1268.75, 12.0, 0.1 },
        { "high-pass at its corner", { { "SpeakerEQHighPassFreq", nullptr, 0.5f } }, 1268.75, -3.0, 0.15 },
        { "low-pass at its corner", { { "SpeakerEQLowPassFreq", nullptr, 0.5f } }, 1268.75, -3.0, 0.15 },
    };
    for (const auto& c : cases)
    {
        load ({ { "SpeakerEnable", nullptr, 1.0f }, { "SpeakerType", "none" }, { "MicType", "none" } });
        // These go in by value only, on top of the loaded "none" models, so a case here must give
        // its number and not a text.
        for (const auto& s : c.settings)
            ASSERT_TRUE (plugin->setParameter (s.id, s.value).wasOk());
        // A quarter of a second of silence lets the change settle before the tone starts.
        plugin->render (constant (0.0f, (int) rate / 4), block);
        const auto in = sine (c.hz, 0.25f, (int) rate);
        const auto out = play (in);
        // Only the second half of the one-second tone is compared, so the filter's onset is left
        // out. Input and output use the same window, which cancels the tone's own level. At a
        // corner the power is halved: 10 * log10(0.5) is about -3 dB.
        EXPECT_NEAR (rmsDb (out, 0, 24000, 48000) - rmsDb (in, 0, 24000, 48000), c.gainDb, c.tolerance) << c.name;
        EXPECT_NEAR (rmsDb (out, 1, 24000, 48000) - rmsDb (in, 1, 24000, 48000), c.gainDb, c.tolerance) << c.name;
    }
}

TEST_F (ModuleRender, FilterTypesAtOneKilohertz)
{
    struct Case
    {
        const char* type;
        double gainDb;
        double tolerance;
    };
    // The low-pass figures are amplitude ratios of a half and a quarter: 20 * log10(0.5) = -6.02
    // dB, and twice that for four poles. The notch entry stands for "very deep" and selects the
    // one-sided check below.
    const Case cases[] = {
        { "LowPass 2-pole", -6.02, 0.1 }, { "LowPass 4-pole", -12.04, 0.2 }, { "BandPass 2-pole", 0.0, 0.1 },
        { "Notch 2-pole", -60.0, 40.0 },
    };
    for (const auto& c : cases)
    {
        load ({ { "FilterEnable", nullptr, 1.0f }, { "FilterType", c.type }, { "FilterCutoff", nullptr, 0.56633f },
                { "FilterResonance", nullptr, 0.0f } });
        const auto in = sine (1000.0, 0.25f, (int) rate);
        const auto out = play (in);
        const double gain = rmsDb (out, 0, 24000, 48000) - rmsDb (in, 0, 24000, 48000);
        // How deep a notch gets is not a stable number, so it only has to lie below -40 dB; the
        // other types must hit their gain.
        if (c.gainDb <= -40.0)
            EXPECT_LT (gain, -40.0) << c.type;
        else
            EXPECT_NEAR (gain, c.gainDb, c.tolerance) << c.type;
    }
}

TEST_F (ModuleRender, DriveCurvesOnSteadyInput)
{
    struct Case
    {
        const char* type;
        float p1, p2, input, output, tolerance;
    };
    // Expected outputs for a constant input. The two Carbon Mic rows pin its asymmetry: 1.0 gives
    // 2.2, but -1.0 gives 0.44, not a mirrored value. The Soft Drive rows show one level that is
    // reduced and a lower one that passes unchanged. An output such as 2.2 can be read because the
    // soft clip is off.
    const Case cases[] = {
        { "Carbon Mic", 1.0f, 0.0f, 1.0f, 2.2f, 1.0e-3f },
        { "Carbon Mic", 1.0f, 0.0f, -1.0f, 0.44f, 1.0e-3f },
        { "Soft Drive", 0.5f, 0.0f, 1.0f, 0.75f, 1.0e-3f },
        { "Soft Drive", 0.5f, 0.0f, 0.4f, 0.4f, 1.0e-4f },
        { "Classic", 0.0f, 0.5f, 0.3f, 0.3f, 1.0e-5f },
    };
    for (const auto& c : cases)
    {
        load ({ { "DriveEnable", nullptr, 1.0f }, { "DriveType", c.type }, { "DriveParameter1", nullptr, c.p1 },
                { "DriveParameter2", nullptr, c.p2 } });
        // A constant input lets one late sample stand for the curve; sample 4000 of 4096 leaves
        // the start time to settle.
        const auto out = play (constant (c.input, 4096));
        EXPECT_NEAR (out.getSample (0, 4000), c.output, c.tolerance) << c.type << " at " << c.input;
    }
}

TEST_F (ModuleRender, LatencyOfTheSpectralAndCodecTypesAndTheDryPathLinesUp)
{
    struct Case
    {
        const char* type;
        float p2;
        int latency;
    };
    // Latency in samples that each type must report. Robotization appears twice because its second
    // parameter changes the figure, from 32 to 256.
    const Case cases[] = {
        { "Robotization", 0.0f, 32 }, { "Robotization", 0.5f, 256 }, { "Quantization", 1.0f, 4096 },
        { "VoIP", 0.0f, 3120 }, { "Warble", 0.0f, 0 }, { "Tape", 0.5f, 0 },
    };
    for (const auto& c : cases)
    {
        load ({ { "DriveEnable", nullptr, 1.0f }, { "DriveType", c.type }, { "DriveParameter1", nullptr, 0.0f },
                { "DriveParameter2", nullptr, c.p2 }, { "Dry", nullptr, 0.5f } });
        // Four times the longest latency in the table, so old contents have left the delays before
        // the click is sent.
        plugin->render (constant (0.0f, 16384), block);
        EXPECT_EQ (plugin->getLatencySamples(), c.latency) << c.type;

        // With the wet share at 0 and dry at unity, a click comes out once, at the latency.
        if (std::string (c.type) != "Tape" && std::string (c.type) != "Warble")
        {
            const auto out = play (impulse (1000, 16384));
            int peak = 0;
            // The strict comparison keeps the earliest of equal peaks. For VoIP the click sent at
            // 1000 is expected near 1000 + 3120 = 4120.
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, peak)))
                    peak = i;
            EXPECT_NEAR (peak - 1000, c.latency, 3) << c.type;
            int strong = 0;
            // The threshold is half the click's input height. Two samples may exceed it, which
            // leaves room for a click that falls between neighbouring samples.
            for (int i = 0; i < out.getNumSamples(); ++i)
                strong += std::abs (out.getSample (0, i)) > 0.25f ? 1 : 0;
            EXPECT_LE (strong, 2) << c.type << ": one click, not two";
        }
    }
}

TEST_F (ModuleRender, WarbleAtZeroDepthIsAThreeSampleDelay)
{
    // Dry stays off here, so the delayed signal is heard alone: the click at 500 appears at 503
    // and nothing is left at 500. The three samples are not part of the reported latency, which
    // stays 0.
    load ({ { "DriveEnable", nullptr, 1.0f }, { "DriveType", "Warble" }, { "DriveParameter1", nullptr, 0.0f } });
    const auto out = play (impulse (500, 2048));
    EXPECT_NEAR (out.getSample (0, 503), 0.5f, 1.0e-5f); // "Input" at 0.0 dB is x1.000002
    EXPECT_NEAR (out.getSample (0, 500), 0.0f, 1.0e-6f);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST_F (ModuleRender, DriveTypesAtRestOffLeaveTheSignalUntouched)
{
    // Every type switched off gives the very same samples: the input through the chain's own
    // stages only, which lie within float error of the input.
    const auto in = noise (8192);
    juce::AudioBuffer<float> reference;
    // DriveEnable stays at the 0 that load() gives it; only the type and its parameters change.
    // They are set well away from zero so that a stage still running would show.
    for (const auto* type : { "Carbon Mic", "Classic", "Diode Clipper", "Foldover", "Soft Drive", "Tape", "Valve",
                              "Bit Crusher", "Clicks", "Drops", "GSM", "Interference", "Quantization", "Radio Gate",
                              "Robotization", "Telecom", "VoIP", "Warble" })
    {
        load ({ { "DriveType", type }, { "DriveParameter1", nullptr, 0.8f }, { "DriveParameter2", nullptr, 0.7f } });
        const auto out = play (in);
        // An empty buffer marks the first pass. The first type therefore compares with itself, and
        // each later one must match it sample for sample.
        if (reference.getNumSamples() == 0)
            reference = out;
        float worst = 0.0f, fromInput = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < in.getNumSamples(); ++i)
            {
                worst = std::max (worst, std::abs (out.getSample (c, i) - reference.getSample (c, i)));
                fromInput = std::max (fromInput, std::abs (out.getSample (c, i) - in.getSample (c, i)));
            }
        EXPECT_EQ (worst, 0.0f) << type;
        EXPECT_LT (fromInput, 1.0e-5f) << type;
        EXPECT_EQ (plugin->getLatencySamples(), 0) << type;
    }
}

TEST_F (ModuleRender, ModelsPlayAtTheirCatalogueLevel)
{
    // Every impulse response has unit energy and the engine plays it at half level, so white
    // noise comes out at 0.5 x the catalogue gain.
    struct Case
    {
        const char* model;
        double gain;
    };
    // Expected levels follow from half the gain: 2.0 gives 0 dB, 0.4 gives 20 * log10(0.2), about
    // -14 dB, and 1.0 gives about -6 dB. The tolerance is wide because a finite stretch of noise
    // through a coloured response only approaches its average level.
    for (const auto& c : { Case { "Telephone Dialler", 2.0 }, Case { "Electronic Organ", 0.4 }, Case { "Marsha", 1.0 } })
    {
        load ({ { "SpeakerEnable", nullptr, 1.0f }, { "SpeakerType", c.model } });
        const auto in = noise ((int) rate * 2);
        const auto out = play (in);
        // The first of the two seconds is skipped, so the response has filled before measuring.
        const double measured = rmsDb (out, 0, 48000, 96000) - rmsDb (in, 0, 48000, 96000);
        EXPECT_NEAR (measured, 20.0 * std::log10 (0.5 * c.gain), 1.5) << c.model;
    }
}
