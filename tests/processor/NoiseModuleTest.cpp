#include "ProcessorTestUtils.h"

#include "files/GlobalSettings.h"

#include <cstdlib>
#include <thread>

using namespace testutil;

// The Noise module through the processor: its level law, the ducking and following envelope,
// "none", and what a rescan does to the sample that plays. The samples are constant-valued files
// in a temporary data folder, so the noise's level reads straight off the output.
namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

class NoiseModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* previous = std::getenv ("XDG_DATA_HOME");
        saved = previous != nullptr ? previous : "";
        hadSaved = previous != nullptr;
        dataHome = juce::File::createTempFile ("klangmor-noise");
        ASSERT_TRUE (dataHome.createDirectory());
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        torvo::GlobalSettings settings;
        samples = settings.getSamplesFolder();
        writeConstant ("a.wav", 0.5f);
        writeConstant ("b.wav", -0.25f);
    }

    void TearDown() override
    {
        if (hadSaved)
            setenv ("XDG_DATA_HOME", saved.c_str(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
        dataHome.deleteRecursively();
    }

    void writeConstant (const juce::String& name, float value) const
    {
        juce::AudioBuffer<float> audio (2, 44100);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c), value, audio.getNumSamples());
        const auto file = samples.getChildFile (name);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    // Noise alone, "OFF" envelope (plain), full level 1 x 1.5, sample "a".
    std::unique_ptr<KlangmorAudioProcessor> makeNoiseOnly()
    {
        auto p = makePrepared (rate, block);
        isolateChain (*p);
        setParam (*p, ParamIndex::NoiseEnable, 1.0f);
        setParamText (*p, ParamIndex::NoiseEnvelope, "OFF");
        setParamText (*p, ParamIndex::NoiseType, "a");
        setParam (*p, ParamIndex::NoiseLevel, 1.0f);
        setParam (*p, ParamIndex::NoiseBalance, 0.5f);
        return p;
    }

    // Plays silence (or the given input level) until the player has loaded its file.
    static juce::AudioBuffer<float> play (KlangmorAudioProcessor& p, int samples, float input = 0.0f)
    {
        juce::AudioBuffer<float> out (2, samples);
        for (int start = 0; start < samples; start += block)
        {
            auto piece = render (p, constant (2, block, input), block);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, piece, c, 0, juce::jmin (block, samples - start));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return out;
    }

    static float last (const juce::AudioBuffer<float>& b) { return b.getSample (0, b.getNumSamples() - 1); }

    juce::File dataHome, samples;
    std::string saved;
    bool hadSaved = false;
};
} // namespace

TEST_F (NoiseModule, LevelFollowsItsSquareLawAndNoneIsSilent)
{
    auto p = makeNoiseOnly();
    play (*p, 44100);
    EXPECT_NEAR (last (play (*p, 2048)), 0.5f * 1.5f, 1.0e-5f);

    setParam (*p, ParamIndex::NoiseLevel, 0.5f);
    EXPECT_NEAR (last (play (*p, 2048)), 0.5f * 0.25f * 1.5f, 1.0e-5f);

    setParamText (*p, ParamIndex::NoiseType, "b");
    play (*p, 22050);
    EXPECT_NEAR (last (play (*p, 2048)), -0.25f * 0.25f * 1.5f, 1.0e-5f);

    // The first "none" after the two samples: nothing plays, not the last sample.
    setParam (*p, ParamIndex::NoiseType, p->getParameterAt (ParamIndex::NoiseType)->getValueForText ("none"));
    ASSERT_EQ (p->getParameterAt (ParamIndex::NoiseType)->getCurrentValueAsText(), "none");
    const auto none = play (*p, 22050);
    EXPECT_EQ (none.getMagnitude (0, 1024, none.getNumSamples() - 1024), 0.0f);
}

TEST_F (NoiseModule, DuckingAndFollowingTrackTheChainSignal)
{
    // Input 0.25 per channel: |left + right| = 0.5, so with instant attack and release the
    // follower sits at 0.5; "-" gives 1 - min (1, 4^0.25) = 0 and "+" gives 2 x 0.5 = 1.
    struct Case { const char* envelope; float input; float gain; };
    const Case cases[] = { { "-", 0.25f, 0.0f }, { "+", 0.25f, 1.0f }, { "-", 0.0f, 1.0f }, { "+", 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.envelope) + " input " + juce::String (c.input));
        auto p = makeNoiseOnly();
        setParamText (*p, ParamIndex::NoiseEnvelope, c.envelope);
        setParam (*p, ParamIndex::NoiseEnvelopeAttack, 0.0f);
        setParam (*p, ParamIndex::NoiseEnvelopeRelease, 0.0f);
        play (*p, 44100, c.input);
        EXPECT_NEAR (last (play (*p, 2048, c.input)) - c.input, 0.75f * c.gain, 1.0e-4f);
    }
}

TEST_F (NoiseModule, RescanKeepsAnUnchangedSampleAndRestartsAChangedOne)
{
    auto p = makeNoiseOnly();
    play (*p, 44100);
    ASSERT_NEAR (last (play (*p, 2048)), 0.75f, 1.0e-5f);

    // The same files again: the sample plays on without a gap.
    p->refreshNoiseSamples (true, false);
    auto kept = play (*p, 4096);
    EXPECT_GT (kept.findMinMax (0, 0, kept.getNumSamples()).getStart(), 0.75f - 1.0e-5f) << "no drop-out";

    // "a" rewritten with new audio: the rescan restarts it with the new content.
    writeConstant ("a.wav", 0.1f);
    juce::File (samples.getChildFile ("a.wav")).setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    p->refreshNoiseSamples (true, false);
    play (*p, 22050);
    EXPECT_NEAR (last (play (*p, 2048)), 0.1f * 1.5f, 1.0e-5f);
}
