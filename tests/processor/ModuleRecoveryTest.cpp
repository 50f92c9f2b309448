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
