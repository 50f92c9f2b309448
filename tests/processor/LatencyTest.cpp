#include "ProcessorTestUtils.h"
#include "processor/DriveTypes.h"

using namespace testutil;

// The latency the processor reports must be the delay the signal really has, in every routing,
// layout and bypass, or host delay compensation puts the track early and any dry share slaps back.
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int settle = 16384; // longer than every glide: the dry line's 0.1 s, the compressor's 150 ms

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> b (channels, samples);
    b.clear();
    return b;
}

juce::AudioBuffer<float> impulse (int channels, int samples, float value = 0.5f)
{
    juce::AudioBuffer<float> b (channels, samples);
    b.clear();
    for (int c = 0; c < channels; ++c)
        b.setSample (c, 0, value);
    return b;
}

int peakIndex (const juce::AudioBuffer<float>& b, int channel)
{
    const float* x = b.getReadPointer (channel);
    return (int) (std::max_element (x, x + b.getNumSamples(), [] (float a, float c) { return std::abs (a) < std::abs (c); }) - x);
}

float peakOutside (const juce::AudioBuffer<float>& b, int channel, int except)
{
    float m = 0.0f;
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (i != except)
            m = juce::jmax (m, std::abs (b.getSample (channel, i)));
    return m;
}

// A delaying drive type at mix 0 plays its input delayed by exactly its latency, so with Wet and
// Dry at unity an honest latency lines both up into one impulse.
void useDelayingDrive (KlangmorAudioProcessor& p, const juce::String& type, float enable)
{
    isolateChain (p);
    setParam (p, ParamIndex::Dry, 0.5f);
    setParamText (p, ParamIndex::DriveType, type);
    setParam (p, ParamIndex::DriveParameter1, 0.0f);
    setParam (p, ParamIndex::DriveEnable, enable);
}

int driveLatency (const juce::String& type)
{
    auto p = makePrepared (rate, block);
    useDelayingDrive (*p, type, 1.0f);
    render (*p, silence (2, block), block);
    return p->getLatencySamples();
}

double maxAbs (const juce::AudioBuffer<float>& b, int start, int end)
{
    double m = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = start; i < end; ++i)
            m = std::max (m, (double) std::abs (b.getSample (c, i)));
    return m;
}
} // namespace

TEST (Latency, ExactlyTheTypesTheTableCallsDelayingReportOne)
{
    auto p = makePrepared (rate, block);
    for (const auto& row : DriveType::table)
    {
        useDelayingDrive (*p, row.name, 1.0f);
        render (*p, silence (2, block), block);
        EXPECT_EQ (p->getLatencySamples() > 0, DriveType::delays (row.id)) << row.name;
    }
}

TEST (Latency, FollowsWhatTheSignalPasses)
{
    const int voip = driveLatency ("VoIP"), robot = driveLatency ("Robotization");
    ASSERT_EQ (voip, 3120);
    ASSERT_GT (robot, 0);

    struct Case { const char* type; float enable; int input; int latency; };
    const Case cases[] = {
        { "VoIP", 1.0f, 0, voip },
        { "VoIP", 1.0f, 3, 0 },           // the input enters after the drive: it delays nothing
        { "Quantization", 1.0f, 2, robot }, // the input enters right at the drive
        { "Robotization", 0.3f, 0, robot }, // part on still delays that part
        { "Robotization", 0.0f, 0, 0 },
        { "Classic", 1.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " enable " + juce::String (c.enable) + " input " + juce::String (c.input));
        auto p = makePrepared (rate, block);
        useDelayingDrive (*p, c.type, c.enable);
        p->routing.setInput (c.input);
        render (*p, silence (2, settle), block);
        auto out = render (*p, impulse (2, 8192), block);
        EXPECT_EQ (p->getLatencySamples(), c.latency);
        EXPECT_EQ (peakIndex (out, 0), c.latency);
        if (c.enable == 1.0f)
        {
            EXPECT_NEAR (out.getSample (0, c.latency), 1.0f, 1.0e-3f);
            EXPECT_LT (peakOutside (out, 0, c.latency), 1.0e-3f);
        }
    }
}

TEST (Latency, BypassedSignalCarriesTheLatencyInEveryLayout)
{
    struct Layout { int inputs, outputs; };
    for (auto layout : { Layout { 1, 1 }, Layout { 1, 2 }, Layout { 2, 2 } })
    {
        for (bool hostBypass : { true, false })
        {
            SCOPED_TRACE (juce::String (layout.inputs) + "->" + juce::String (layout.outputs) + (hostBypass ? " host" : " own"));
            auto p = makePrepared (rate, block, layout.inputs, layout.outputs);
            useDelayingDrive (*p, "VoIP", 1.0f);
            render (*p, silence (2, settle), block);
            ASSERT_EQ (p->getLatencySamples(), 3120);

            juce::AudioBuffer<float> out;
            if (hostBypass)
            {
                out = impulse (juce::jmax (layout.inputs, layout.outputs), 8192);
                if (layout.outputs > layout.inputs)
                    out.clear (1, 0, out.getNumSamples()); // a host leaves unused outputs as they come
                juce::MidiBuffer midi;
                for (int start = 0; start < out.getNumSamples(); start += block)
                {
                    juce::AudioBuffer<float> piece (out.getArrayOfWritePointers(), out.getNumChannels(), start, block);
                    p->processBlockBypassed (piece, midi);
                }
            }
            else
            {
                setParam (*p, ParamIndex::Bypass, 0.0f);
                render (*p, silence (2, settle), block);
                out = render (*p, impulse (layout.inputs, 8192), block);
            }

            EXPECT_EQ (p->getLatencySamples(), 3120);
            for (int c = 0; c < layout.outputs; ++c)
            {
                EXPECT_EQ (peakIndex (out, c), 3120) << "channel " << c;
                EXPECT_NEAR (out.getSample (c, 3120), 0.5f, 1.0e-6f) << "channel " << c;
            }
        }
    }
}

TEST (Latency, OldInputNeverComesBackAfterSwitching)
{
    // A tone, then a switch away, two seconds of silence and the switch back: only silence may
    // follow. Case 0 switches "Drive Enable" and listens to the dry line alone; case 1 switches
    // "Drive Type" away from VoIP and back and listens to the drive alone.
    for (int variant = 0; variant < 2; ++variant)
    {
        SCOPED_TRACE (variant == 0 ? "Drive Enable" : "Drive Type");
        auto p = makePrepared (rate, block);
        useDelayingDrive (*p, "VoIP", 1.0f);
        setParam (*p, ParamIndex::DriveParameter1, 1.0f);
        setParam (*p, ParamIndex::Wet, variant == 0 ? 0.0f : 0.5f);
        setParam (*p, ParamIndex::Dry, variant == 0 ? 0.5f : 0.0f);

        auto tone = render (*p, sine (2, (int) rate, 440.0, rate, 0.5f), block);
        ASSERT_GT (maxAbs (tone, (int) rate - 4096, (int) rate), 0.1);

        if (variant == 0)
            setParam (*p, ParamIndex::DriveEnable, 0.0f);
        else
            setParamText (*p, ParamIndex::DriveType, "Classic");
        render (*p, silence (2, 2 * (int) rate), block);

        if (variant == 0)
            setParam (*p, ParamIndex::DriveEnable, 1.0f);
        else
            setParamText (*p, ParamIndex::DriveType, "VoIP");
        auto after = render (*p, silence (2, (int) rate / 2), block);
        EXPECT_LT (maxAbs (after, 0, after.getNumSamples()), 1.0e-4);
    }
}
