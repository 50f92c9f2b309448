/*
 * Checks what the whole processor promises its host: output limits, bypass, channel layouts,
 * routing and the facts a new instance reports. Each test builds its own processor, so nothing
 * carries over between tests, but successive renders within a test continue from the same state.
 * Most signals are constants, which makes the expected output one number, gain times input. Levels
 * are mostly read near the end of a render, after parameter changes have had time to settle; the
 * bypass test instead follows its fade from the first sample.
 */
#include "ProcessorTestUtils.h"

using namespace testutil;

TEST (Chain, OutputIsClampedAtPlus15dBAndSoftClipSaturates)
{
    auto p = makePrepared();
    isolateChain (*p);
    setParam (*p, ParamIndex::Wet, 0.0f);
    setParam (*p, ParamIndex::Dry, 0.5f);

    // Dry 0.5 is unity, so 8.0 (about 18 dB) arrives above the limit and must leave as 10^(15/20)
    // = 5.6234.
    auto out = render (*p, constant (2, 2048, 8.0f), 512);
    EXPECT_FLOAT_EQ (out.getSample (0, 2000), 5.6234131f);
    EXPECT_FLOAT_EQ (out.getSample (1, 2000), 5.6234131f);
    out = render (*p, constant (2, 2048, -8.0f), 512);
    EXPECT_FLOAT_EQ (out.getSample (0, 2000), -5.6234131f);

    setParam (*p, ParamIndex::SoftClip, 1.0f);
    // erf of 8.0, and equally of the clamped 5.62, rounds to exactly 1 in float, so full
    // saturation can be compared without a tolerance.
    out = render (*p, constant (2, 4096, 8.0f), 512);
    EXPECT_FLOAT_EQ (out.getSample (0, 4000), 1.0f);

    // erf rises with a slope of 2/sqrt(pi): quiet signals come out 1.049 dB louder.
    out = render (*p, constant (2, 4096, 1.0e-3f), 512);
    EXPECT_NEAR (20.0 * std::log10 (out.getSample (0, 4000) / 1.0e-3), 1.049, 0.001);
}

TEST (Chain, NaNLeavesAsSilence)
{
    auto p = makePrepared();
    isolateChain (*p);
    auto out = render (*p, constant (2, 1024, std::numeric_limits<float>::quiet_NaN()), 512);
    // NaN compares unequal to everything, itself included, so this fails if any of it gets
    // through.
    EXPECT_EQ (out.getSample (0, 1000), 0.0f);
    EXPECT_EQ (out.getSample (1, 1000), 0.0f);
}

TEST (Chain, BypassCrossfadesOverTwentyMillisecondsThenPassesBitExact)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        auto p = makePrepared (rate, 256);
        isolateChain (*p);
        setParam (*p, ParamIndex::Wet, 0.0f);
        setParam (*p, ParamIndex::Dry, 0.75f); // x2.5, so the processed and the bypassed signal differ
        render (*p, constant (2, 1024, 0.1f), 256);

        setParam (*p, ParamIndex::Bypass, 0.0f);
        // 882 samples at 44100 Hz and 960 at 48000 Hz.
        const int fade = (int) std::floor (0.02 * rate);
        auto out = render (*p, constant (2, fade + 1024, 0.1f), 256);

        // The fade starts from the processed level, 0.1 x 2.5 = 0.25, so a jump straight to the
        // bypassed 0.1 would fail here.
        EXPECT_NEAR (out.getSample (0, 0), 0.25f, 1.0e-3f);
        // Two samples before the end a trace of the louder signal must remain, which catches a
        // fade that is too short; the exact comparison from fade + 1 catches one that is too long.
        EXPECT_GT (out.getSample (0, fade - 2), 0.1f);
        for (int i = fade + 1; i < fade + 1024; ++i)
            ASSERT_EQ (out.getSample (0, i), 0.1f) << "rate " << rate << " sample " << i;

        // Once fully bypassed the host's samples pass untouched.
        juce::AudioBuffer<float> odd (2, 300);
        // A ramp from -0.1 to 0.199 gives every sample its own value, so a shifted or repeated
        // sample shows up, which a constant would hide. 300 is also no multiple of the 256 block.
        for (int i = 0; i < 300; ++i)
            for (int c = 0; c < 2; ++c)
                odd.setSample (c, i, (float) i * 1.0e-3f - 0.1f);
        auto passed = render (*p, odd, 256);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (passed.getSample (1, i), odd.getSample (1, i));
    }
}

TEST (Chain, BalanceAtAQuarterHalvesTheRightChannel)
{
    // "none" chosen before preparation is in place at once, without a change to wait for.
    auto p = makePrepared (44100.0, 512, 2, 2, [] (auto& q) { setParamText (q, ParamIndex::SpeakerType, "none"); });
    isolateChain (*p);
    setParam (*p, ParamIndex::SpeakerEnable, 1.0f);
    setParam (*p, ParamIndex::SpeakerBalance, 0.25f);
    auto out = render (*p, constant (2, 8192, 0.5f), 512);
    EXPECT_NEAR (out.getSample (0, 8000), 0.5f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (1, 8000), 0.25f, 1.0e-5f);
}

TEST (Chain, MonoLayoutsProcessTheLeftChannel)
{
    for (int outputs : { 1, 2 })
    {
        auto p = makePrepared (44100.0, 512, 1, outputs);
        ASSERT_EQ (p->getTotalNumInputChannels(), 1);
        isolateChain (*p);
        setParam (*p, ParamIndex::Wet, 0.0f);
        setParam (*p, ParamIndex::Dry, 1.0f); // x4
        // The input has one channel even when there are two outputs, so the second output can only
        // reach 0.1 x 4 = 0.4 by carrying the processed left signal.
        auto out = render (*p, constant (1, 4096, 0.1f), 512);
        ASSERT_EQ (out.getNumChannels(), outputs);
        for (int c = 0; c < outputs; ++c)
            EXPECT_NEAR (out.getSample (c, 4000), 0.4f, 1.0e-6f);
    }
}

TEST (Chain, BusLayouts)
{
    KlangmorAudioProcessor p;
    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out) {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    using S = juce::AudioChannelSet;
    // Mono or stereo in is accepted as long as the output has at least as many channels, up to
    // two.
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (S::mono(), S::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (S::mono(), S::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (S::stereo(), S::stereo())));
    // Refused are fewer outputs than inputs, surround, and a layout with no input.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::stereo(), S::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::create5point1(), S::create5point1())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::disabled(), S::stereo())));
}

TEST (Chain, InputEntersBeforeItsModuleAndHostBlocksLongerThanPreparedArePieced)
{
    auto p = makePrepared (44100.0, 128);
    isolateChain (*p);
    p->routing.setInput (3);
    setParam (*p, ParamIndex::Wet, 0.5f);
    // The compressor switched off glides to dry over 150 ms first.
    auto out = render (*p, constant (2, 16384, 0.2f), 1000); // longer than the prepared 128
    EXPECT_NEAR (out.getSample (0, 16000), 0.2f, 1.0e-6f);

    // An order that is not one of each module never reaches the audio thread.
    auto broken = p->routing.load();
    // Changing one slot of a valid order always breaks it, since the module that stood there is
    // now missing. The second value overwrites the first, so each refusal is for a single wrong
    // slot.
    broken.order[3] = 9;
    EXPECT_FALSE (p->routing.store (broken));
    broken.order[3] = 1;
    EXPECT_FALSE (p->routing.store (broken));
    // A refused store must leave everything as it was: the default order and the input point set
    // earlier.
    EXPECT_EQ (p->routing.load().order, RoutingOrder {}.order);
    EXPECT_EQ (p->routing.getInput(), 3);
}

TEST (Chain, FreshInstanceBasics)
{
    // Nothing is prepared here, so these answers must already hold straight after construction,
    // when a host may ask for them.
    KlangmorAudioProcessor p;
    EXPECT_EQ (p.getName(), "Klangmor");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getProgramName (0), "");
    // An infinite tail tells the host to keep processing after its input has gone silent.
    EXPECT_TRUE (std::isinf (p.getTailLengthSeconds()));
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.snapshots.size(), 10);
    for (auto& s : p.snapshots)
        EXPECT_EQ (s, "0");
}
