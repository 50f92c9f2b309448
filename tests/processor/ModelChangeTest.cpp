#include "ProcessorTestUtils.h"

#include "files/EmbeddedFiles.h"

#include <thread>

using namespace testutil;

namespace
{
// The speaker and the microphone chain share one change machine; every case runs on both. Each
// row names two of the chain's models with different catalogue gains, as the catalogue gives them.
struct Chain
{
    const char* name;
    bool speaker;
    int typeRow, enableRow;
    juce::Array<IREntry> KlangmorAudioProcessor::*models;
    const char* quietModel;
    float quietGain;
    const char* loudModel;
    float loudGain;
};

const Chain chains[] = {
    { "Speaker", true, ParamIndex::SpeakerType, ParamIndex::SpeakerEnable, &KlangmorAudioProcessor::speakerModels,
      "Electronic Organ", 0.4f, "Telephone Dialler", 2.0f },
    { "Microphone", false, ParamIndex::MicType, ParamIndex::MicEnable, &KlangmorAudioProcessor::micModels,
      "Subkick", 0.65f, "Inductor", 1.5f },
};

// Names the row in the test list rather than dumping its bytes.
void PrintTo (const Chain& c, std::ostream* os) { *os << c.name; }

// Every model plays the one-sample impulse, so the chain's output is the input times the model's
// catalogue gain (after the engine's fixed half level) and fades show up as plain ramps.
constexpr float engineLevel = 0.5f;

class ChainModelChange : public ::testing::TestWithParam<Chain>
{
protected:
    const Chain& chain = GetParam();

    std::unique_ptr<KlangmorAudioProcessor> makeDiracProcessor (double rate, int block)
    {
        auto p = std::make_unique<KlangmorAudioProcessor>();
        const auto dirac = findEmbeddedFile ("dirac.wav");
        EXPECT_NE (dirac.data, nullptr);
        for (auto& m : (*p).*chain.models)
        {
            m.irData = dirac.data;
            m.irSize = dirac.size;
        }
        isolateChain (*p);
        setParam (*p, chain.enableRow, 1.0f);
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
        return p;
    }

    int modelIndex (KlangmorAudioProcessor& p, const juce::String& name) const
    {
        const auto& models = p.*chain.models;
        for (int i = 0; i < models.size(); ++i)
            if (models[i].name == name)
                return i;
        return -1;
    }

    int state (const KlangmorAudioProcessor& p) const { return chain.speaker ? p.getSpeakerIRState() : p.getMicIRState(); }
    int loadedIndex (const KlangmorAudioProcessor& p) const { return chain.speaker ? p.getSpeakerIndex() : p.getMicIndex(); }
    void choose (KlangmorAudioProcessor& p, const char* model) const { setParamText (p, chain.typeRow, model); }

    // Plays constant blocks, giving the loader thread time between blocks, and records the left
    // channel and the machine state of every block.
    struct Run
    {
        std::vector<float> out;
        std::vector<int> states;
    };

    Run play (KlangmorAudioProcessor& p, int block, int blocks, float value = 0.1f) const
    {
        Run run;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, block);
            p.processBlock (buffer, midi);
            for (int i = 0; i < block; ++i)
                run.out.push_back (buffer.getSample (0, i));
            run.states.push_back (state (p));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return run;
    }
};
} // namespace

TEST_P (ChainModelChange, FadesOutLoadsSilentlyAndFadesIn)
{
    const double rate = 48000.0;
    const int block = 128;
    auto p = makeDiracProcessor (rate, block);
    const int from = modelIndex (*p, chain.quietModel), to = modelIndex (*p, chain.loudModel);
    ASSERT_GE (from, 0);
    ASSERT_GE (to, 0);
    const float quietLevel = 0.1f * engineLevel * chain.quietGain, loudLevel = 0.1f * engineLevel * chain.loudGain;

    choose (*p, chain.quietModel);
    play (*p, block, 400);
    auto before = play (*p, block, 4);
    EXPECT_NEAR (before.out.back(), quietLevel, 1.0e-5f);

    const int loadsBefore = p->modelLoadCount.load();
    choose (*p, chain.loudModel);
    auto run = play (*p, block, 400);
    EXPECT_EQ (loadedIndex (*p), to);
    EXPECT_EQ (state (*p), 0);
    EXPECT_EQ (p->modelLoadCount.load(), loadsBefore + 1);
    EXPECT_NEAR (run.out.back(), loudLevel, 1.0e-5f);

    // Fade-out: from the old level down to silence over floor(0.025 x rate) samples.
    const auto& o = run.out;
    const float firstFadedOut = quietLevel * (1.0f - 0.5f / 1200.0f);
    const int fadeOutStart = (int) (std::find_if (o.begin(), o.end(), [=] (float x) { return x < firstFadedOut; }) - o.begin());
    const int silenceStart = (int) (std::find_if (o.begin(), o.end(), [] (float x) { return x == 0.0f; }) - o.begin());
    EXPECT_NEAR (silenceStart - fadeOutStart, (int) std::floor (0.025 * rate), 2);

    // Fade-in: from silence up to the new level over floor(0.03 x rate) samples.
    const int fadeInStart = (int) (std::find_if (o.begin() + silenceStart, o.end(), [] (float x) { return x > 0.0f; }) - o.begin());
    const int fadeInEnd = (int) (std::find_if (o.begin() + fadeInStart, o.end(), [=] (float x) { return x >= loudLevel - 1.0e-5f; }) - o.begin());
    EXPECT_NEAR (fadeInEnd - fadeInStart, (int) std::floor (0.03 * rate), 2);
    EXPECT_GT (fadeInStart, silenceStart);

    // The change spans at least five blocks beyond the fades themselves.
    int changingBlocks = 0;
    for (int s : run.states)
        changingBlocks += s != 0 ? 1 : 0;
    EXPECT_GE (changingBlocks, 5);
}

TEST_P (ChainModelChange, SameModelDoesNothingAndTheLatestOfTwoRequestsWins)
{
    auto p = makeDiracProcessor (44100.0, 256);
    play (*p, 256, 20);
    const int loads = p->modelLoadCount.load();

    setParam (*p, chain.typeRow, p->getParameterAt (chain.typeRow)->getValue());
    auto idle = play (*p, 256, 20);
    for (int s : idle.states)
        EXPECT_EQ (s, 0);
    EXPECT_EQ (p->modelLoadCount.load(), loads);

    choose (*p, chain.loudModel);
    play (*p, 256, 1);
    choose (*p, chain.quietModel);
    play (*p, 256, 300);
    EXPECT_EQ (loadedIndex (*p), modelIndex (*p, chain.quietModel));
    EXPECT_EQ (p->modelLoadCount.load(), loads + 1);
}

TEST_P (ChainModelChange, NoneUnloadsAndPassesAtUnityAndDiracGivesTheCatalogueGain)
{
    auto p = makeDiracProcessor (44100.0, 256);
    struct Case
    {
        const char* model;
        float level;
    };
    for (const auto& c : { Case { "none", 1.0f }, Case { chain.loudModel, engineLevel * chain.loudGain },
                           Case { chain.quietModel, engineLevel * chain.quietGain } })
    {
        choose (*p, c.model);
        play (*p, 256, 300);
        auto run = play (*p, 256, 2, 0.05f);
        EXPECT_NEAR (run.out.back(), 0.05f * c.level, 1.0e-5f) << c.model;
    }
}

TEST_P (ChainModelChange, InlineLoadingHappensInTheLoadStep)
{
    auto p = makeDiracProcessor (44100.0, 256);
    p->loadIRInAudioThread = true;
    play (*p, 256, 10);
    const int loads = p->modelLoadCount.load();
    choose (*p, chain.loudModel);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    int sawLoad = -1;
    for (int b = 0; b < 200 && sawLoad < 0; ++b)
    {
        buffer.clear();
        p->processBlock (buffer, midi);
        if (p->modelLoadCount.load() > loads)
        {
            sawLoad = b;
            EXPECT_EQ (state (*p), 3); // loaded inside the load step, waiting is left next
            p->processBlock (buffer, midi);
            EXPECT_EQ (state (*p), 4);
        }
    }
    EXPECT_GE (sawLoad, 0);
}

TEST_P (ChainModelChange, HostStoppedChangeCompletesOverFourFallbackRunsWithoutFades)
{
    auto p = makeDiracProcessor (44100.0, 256);
    play (*p, 256, 10);
    const int loads = p->modelLoadCount.load();
    choose (*p, chain.loudModel);

    // The timer drives the machine alone: the first fallback run comes at the 12th quiet tick,
    // then one every 41 ticks.
    std::vector<int> statesAfterRuns;
    int previous = state (*p);
    for (int tick = 0; tick < 12 + 41 * 6; ++tick)
    {
        p->timerCallback (0);
        const bool ranFallback = tick == 11 || (tick > 11 && (tick - 11) % 41 == 0);
        if (! ranFallback)
        {
            EXPECT_EQ (state (*p), previous) << "tick " << tick;
            continue;
        }
        statesAfterRuns.push_back (state (*p));
        previous = statesAfterRuns.back();
        // A started load finishes on the loader thread before the next run is due.
        if (previous == 3)
            for (int wait = 0; wait < 500 && p->modelLoadCount.load() == loads; ++wait)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    ASSERT_GE (statesAfterRuns.size(), 4u);
    // Fade-out is skipped, the load starts at the third run, and the fourth leaves the machine
    // idle with no fade-in.
    EXPECT_EQ (statesAfterRuns[0], 1);
    EXPECT_EQ (statesAfterRuns[1], 2);
    EXPECT_EQ (statesAfterRuns[2], 3);
    EXPECT_EQ (statesAfterRuns[3], 0);
    EXPECT_EQ (loadedIndex (*p), modelIndex (*p, chain.loudModel));
    EXPECT_EQ (p->modelLoadCount.load(), loads + 1);
}

INSTANTIATE_TEST_SUITE_P (EachChain, ChainModelChange, ::testing::ValuesIn (chains),
                          [] (const ::testing::TestParamInfo<Chain>& info) { return std::string (info.param.name); });

TEST (ModelChange, PreparationReloadsOnlyWhenTheFormatChanges)
{
    KlangmorAudioProcessor p;
    p.prepareToPlay (0.0, 0);
    EXPECT_EQ (p.sampleRate, 44100.0);
    EXPECT_EQ (p.blockSize, 256);
    EXPECT_EQ (p.modelLoadCount.load(), 0);

    p.prepareToPlay (48000.0, 512);
    const int loads = p.modelLoadCount.load();
    EXPECT_GE (loads, 1);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.modelLoadCount.load(), loads);
    p.prepareToPlay (44100.0, 512);
    EXPECT_GT (p.modelLoadCount.load(), loads);
}
