#include "ProcessorTestUtils.h"

#include <functional>

using namespace testutil;

// What one stray sample from the host does to each module with a memory: a sine, one NaN and one
// +inf sample, the sine again, no reset in between. Half a second on, the module must play at the
// level it plays without the stray samples (the codec of the VoIP type settles slowly, so the
// level before the stray samples is no measure for it).

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

struct RecoveryCase
{
    const char* name;
    std::function<void (KlangmorAudioProcessor&)> setUp;
};

void useDrive (KlangmorAudioProcessor& p, const char* type, float p1, float p2)
{
    setParam (p, ParamIndex::DriveEnable, 1.0f);
    setParamText (p, ParamIndex::DriveType, type);
    setParam (p, ParamIndex::DriveParameter1, p1);
    setParam (p, ParamIndex::DriveParameter2, p2);
}

// The level in dB of the left channel over [from, from + 0.4 s).
double levelDb (const juce::AudioBuffer<float>& b, double fromSeconds)
{
    const int start = (int) (fromSeconds * rate);
    return 20.0 * std::log10 (rms (b.getReadPointer (0), start, start + (int) (0.4 * rate)) + 1.0e-12);
}
} // namespace

TEST (ModuleRecovery, OneNaNAndOneInfinityLeaveEveryModuleAsItWas)
{
    // Settings that keep each module's own randomness out of the level, so only the stray
    // samples could move it.
    const RecoveryCase cases[] = {
        { "speaker with echo", [] (auto& p) {
              setParam (p, ParamIndex::SpeakerEnable, 1.0f);
              setParam (p, ParamIndex::SpeakerEchoTime, 0.3f);
              setParam (p, ParamIndex::SpeakerEchoFeedback, 0.6f);
          } },
        { "microphone with echo", [] (auto& p) {
              setParam (p, ParamIndex::MicEnable, 1.0f);
              setParam (p, ParamIndex::MicEchoTime, 0.2f);
          } },
        { "dry only", [] (auto& p) {
              setParam (p, ParamIndex::SpeakerEnable, 1.0f);
              setParam (p, ParamIndex::SpeakerEchoTime, 0.3f);
              setParam (p, ParamIndex::Wet, 0.0f);
              setParam (p, ParamIndex::Dry, 0.5f);
          } },
        { "compressor", [] (auto& p) {
              setParam (p, ParamIndex::CompressorEnable, 1.0f);
              setParam (p, ParamIndex::CompressorAmount, 0.8f);
          } },
        { "filter 2-pole", [] (auto& p) {
              setParam (p, ParamIndex::FilterEnable, 1.0f);
              setParamText (p, ParamIndex::FilterType, "LowPass 2-pole");
              setParam (p, ParamIndex::FilterCutoff, 0.5f);
          } },
        { "filter 4-pole", [] (auto& p) {
              setParam (p, ParamIndex::FilterEnable, 1.0f);
              setParamText (p, ParamIndex::FilterType, "HighPass 4-pole");
              setParam (p, ParamIndex::FilterCutoff, 0.3f);
          } },
        { "noise ducking", [] (auto& p) { setParam (p, ParamIndex::NoiseEnable, 1.0f); } },
        { "Classic", [] (auto& p) { useDrive (p, "Classic", 0.7f, 0.5f); } },
        { "Diode Clipper", [] (auto& p) { useDrive (p, "Diode Clipper", 0.5f, 0.5f); } },
        { "Tape", [] (auto& p) { useDrive (p, "Tape", 0.6f, 0.6f); } },
        { "Valve", [] (auto& p) { useDrive (p, "Valve", 0.7f, 0.5f); } },
        { "Bit Crusher", [] (auto& p) { useDrive (p, "Bit Crusher", 0.5f, 0.3f); } },
        { "Drops", [] (auto& p) { useDrive (p, "Drops", 0.0f, 0.5f); } },
        { "GSM", [] (auto& p) { useDrive (p, "GSM", 1.0f, 0.0f); } },
        { "Interference", [] (auto& p) { useDrive (p, "Interference", 1.0f, 0.0f); } },
        { "Quantization", [] (auto& p) { useDrive (p, "Quantization", 1.0f, 0.3f); } },
        { "Radio Gate", [] (auto& p) { useDrive (p, "Radio Gate", 0.5f, 0.5f); } },
        { "Robotization", [] (auto& p) { useDrive (p, "Robotization", 1.0f, 0.3f); } },
        { "Telecom", [] (auto& p) { useDrive (p, "Telecom", 0.8f, 0.5f); } },
        { "VoIP", [] (auto& p) { useDrive (p, "VoIP", 1.0f, 0.0f); } },
        { "Warble", [] (auto& p) { useDrive (p, "Warble", 0.0f, 0.5f); } },
    };

    const int length = (int) (2.0 * rate);
    const int strayAt = (int) (1.0 * rate) + 123;

    for (const auto& c : cases)
    {
        auto play = [&] (bool stray) {
            auto p = makePrepared (rate, block);
            isolateChain (*p);
            c.setUp (*p);
            auto input = sine (2, length, 440.0, rate, 0.25f);
            for (int ch = 0; stray && ch < 2; ++ch)
            {
                input.setSample (ch, strayAt, std::numeric_limits<float>::quiet_NaN());
                input.setSample (ch, strayAt + 37, std::numeric_limits<float>::infinity());
            }
            return render (*p, input, block);
        };
        const auto out = play (true);
        const auto clean = play (false);

        const double before = levelDb (out, 0.5);
        EXPECT_GT (before, -30.0) << c.name; // the module passes a real signal
        EXPECT_NEAR (levelDb (out, 1.5), levelDb (clean, 1.5), 0.1) << c.name;
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << c.name << " sample " << i;
    }
}

TEST (ModuleRecovery, ResetAndReactivationPlayLikeAFreshInstance)
{
    // A host's reset (a transport restart, a bounce) or a deactivation must leave nothing of what
    // played before: every module, ramp, fade and delay starts as in a fresh instance. The types
    // here have no randomness of their own, so a fresh instance is the exact reference.
    struct Case
    {
        const char* driveType;
        const char* filterType;
    };
    const Case cases[] = {
        { "Tape", "LowPass 4-pole" },     { "Valve", "HighPass 2-pole" }, { "Diode Clipper", "Notch 4-pole" },
        { "Telecom", "BandPass 2-pole" }, { "Radio Gate", "LowPass 2-pole" }, { "Bit Crusher", "LowPass 2-pole" },
        { "Quantization", "LowPass 2-pole" }, { "Robotization", "LowPass 2-pole" }, { "VoIP", "LowPass 2-pole" },
    };

    const int length = (int) (0.5 * rate);
    auto before = sine (2, length, 330.0, rate, 0.4f);
    for (int i = 0; i < length; i += 97)
        before.setSample (0, i, 0.9f); // clicks, so every memory holds something
    juce::AudioBuffer<float> after (2, length);
    after.clear();
    for (int c = 0; c < 2; ++c)
        after.setSample (c, 100, 0.8f);
    for (int i = 2000; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            after.setSample (c, i, 0.3f * (float) std::sin (0.05 * i + c));

    for (const auto& c : cases)
    {
        // Set as a restored session is, before preparation, so nothing ramps in the reference.
        auto settings = [&c] (KlangmorAudioProcessor& p) {
            setParam (p, ParamIndex::SpeakerEchoTime, 0.25f);
            setParam (p, ParamIndex::SpeakerEchoFeedback, 0.7f);
            setParam (p, ParamIndex::MicEchoTime, 0.1f);
            setParamText (p, ParamIndex::DriveType, c.driveType);
            setParam (p, ParamIndex::DriveParameter1, 0.7f);
            setParamText (p, ParamIndex::FilterType, c.filterType);
            setParam (p, ParamIndex::FilterCutoff, 0.5f);
            setParam (p, ParamIndex::FilterResonance, 0.8f);
            setParam (p, ParamIndex::NoiseEnable, 1.0f);
        };
        auto fresh = makePrepared (rate, block, 2, 2, settings);
        const auto reference = render (*fresh, after, block);

        for (bool reactivate : { false, true })
        {
            auto p = makePrepared (rate, block, 2, 2, settings);
            render (*p, before, block);
            // A change made while playing, still ramping when the host resets.
            setParam (*p, ParamIndex::Wet, 0.6f);
            render (*p, juce::AudioBuffer<float> (before.getArrayOfWritePointers(), 2, 0, 64), block);
            setParam (*p, ParamIndex::Wet, 0.5f);
            if (reactivate)
            {
                p->releaseResources();
                p->prepareToPlay (rate, block);
            }
            else
            {
                p->reset();
            }
            const auto out = render (*p, after, block);

            float worst = 0.0f;
            int worstAt = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const float d = std::abs (out.getSample (ch, i) - reference.getSample (ch, i));
                    if (d > worst)
                    {
                        worst = d;
                        worstAt = i;
                    }
                }
            EXPECT_LT (worst, 1.0e-5f) << c.driveType << (reactivate ? ", reactivated" : ", reset") << ", worst at " << worstAt;
        }
    }
}
