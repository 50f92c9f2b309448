/*
 * Plays test signals through a freshly prepared processor whose chain is isolated to one module,
 * and measures the result sample by sample. The echo test finds where a lone impulse comes back
 * and expects that index to equal the sample rate. The filter test renders the same sine twice,
 * with the filter left on and with it switched off midway, and rebuilds the second result from the
 * first and the input. Both depend on the setup order: isolate first, then enable the module under
 * test.
 */
#include "ProcessorTestUtils.h"

#include "dsp/LinearSmoother.h"

using namespace testutil;

namespace
{
int peakIndex (const juce::AudioBuffer<float>& b, int channel)
{
    // Only a strictly larger magnitude moves the index, so equal peaks give the earliest one and a
    // silent channel gives 0.
    int best = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace

TEST (ChainModules, EchoTimeOfOneSecondIsOneSecondAtEveryRate)
{
    for (double rate : { 44100.0, 96000.0, 176400.0, 192000.0 })
    {
        auto p = makePrepared (rate, 512, 2, 2, [] (auto& q) { setParamText (q, ParamIndex::SpeakerType, "none"); });
        isolateChain (*p);
        setParam (*p, ParamIndex::SpeakerEnable, 1.0f);
        setParam (*p, ParamIndex::SpeakerEQEnable, 0.0f);
        setParam (*p, ParamIndex::SpeakerEchoTime, 1.0f);
        render (*p, constant (2, (int) (0.2 * rate), 0.0f), 512); // the delay glides there first

        // The echo is due at index rate, so the buffer must run past it: at 44100 Hz it holds
        // 48196 samples, which leaves 4096 for a late echo to show up in.
        const int length = (int) rate + 4096;
        juce::AudioBuffer<float> impulse (2, length);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        const auto out = render (*p, impulse, 512);
        EXPECT_NEAR (peakIndex (out, 0), rate, 1.0) << rate;
        EXPECT_GT (std::abs (out.getSample (0, peakIndex (out, 0))), 0.5f) << rate;
    }
}

TEST (ChainModules, FourPoleFiltersSwitchOffWithOneCrossfadeAtAnyBlockSize)
{
    // Switching off must give (1 − e) · input + e · filtered, with e one 10 ms ramp, whatever the
    // block size; the filtered signal is what the filter plays when it stays on.
    constexpr double rate = 44100.0;
    auto input = sine (2, 16384, 900.0, rate, 0.3f);
    // 8192 is 128 blocks of 64 or 8 blocks of 1024, so the switch falls on a block boundary at
    // both sizes.
    const int switchAt = 8192;

    for (const char* type : { "LowPass 4-pole", "Notch 4-pole" })
    {
        for (int block : { 64, 1024 })
        {
            auto renderWith = [&] (bool switchOff) {
                auto p = makePrepared (rate, block);
                isolateChain (*p);
                setParamText (*p, ParamIndex::FilterType, type);
                setParam (*p, ParamIndex::FilterCutoff, 0.45f);
                setParam (*p, ParamIndex::FilterResonance, 0.9f);
                setParam (*p, ParamIndex::FilterEnable, 1.0f);
                // Both buffers are views into input, not copies, so input must outlive them and
                // stay unchanged for the comparison below.
                juce::AudioBuffer<float> head (input.getArrayOfWritePointers(), 2, 0, switchAt);
                juce::AudioBuffer<float> tail (input.getArrayOfWritePointers(), 2, switchAt, input.getNumSamples() - switchAt);
                auto first = render (*p, head, block);
                if (switchOff)
                    setParam (*p, ParamIndex::FilterEnable, 0.0f);
                auto second = render (*p, tail, block);
                juce::AudioBuffer<float> out (2, input.getNumSamples());
                for (int c = 0; c < 2; ++c)
                {
                    out.copyFrom (c, 0, first, c, 0, switchAt);
                    out.copyFrom (c, switchAt, second, c, 0, tail.getNumSamples());
                }
                return out;
            };
            const auto filtered = renderWith (false);
            const auto switched = renderWith (true);

            LinearSmoother e;
            e.reset (rate);
            // Current and target both start at 1, so the new target of 0 begins a full ramp of 441
            // samples at 44100 Hz.
            e.targetValue = e.currentValue = 1.0f;
            e.setTargetValue (0.0f);
            // Isolated, the chain plays Wet × the filter's output, and Wet 0.5 is unity.
            float worst = 0.0f;
            for (int i = switchAt; i < input.getNumSamples(); ++i)
            {
                const float g = e.getNextValue();
                // At g = 0.25 this expects three quarters input and one quarter filtered; once g
                // reaches 0, the input alone.
                const float expected = (1.0f - g) * input.getSample (0, i) + g * filtered.getSample (0, i);
                worst = juce::jmax (worst, std::abs (switched.getSample (0, i) - expected));
            }
            EXPECT_LT (worst, 1.0e-4f) << type << ", blocks of " << block;
        }
    }
}
