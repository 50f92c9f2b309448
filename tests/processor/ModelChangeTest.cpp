#include "ProcessorTestUtils.h"

#include <thread>

using namespace testutil;

namespace
{
// Every speaker model plays the one-sample impulse, so the chain's output is the input times the
// model's catalogue gain (after the engine's fixed half level) and fades show up as plain ramps.
constexpr float engineLevel = 0.5f;
void useDiracForEveryModel (KlangmorAudioProcessor& p)
{
    const auto dirac = IRCatalogue::findEmbeddedFile ("dirac.wav");
    ASSERT_NE (dirac.data, nullptr);
    for (auto& m : p.speakerModels)
    {
        m.irData = dirac.data;
        m.irSize = dirac.size;
    }
}

std::unique_ptr<KlangmorAudioProcessor> makeDiracProcessor (double rate, int block)
{
    auto p = std::make_unique<KlangmorAudioProcessor>();
    useDiracForEveryModel (*p);
    isolateChain (*p);
    setParam (*p, ParamIndex::SpeakerEnable, 1.0f);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

int modelIndex (KlangmorAudioProcessor& p, const juce::String& name)
{
    for (int i = 0; i < p.speakerModels.size(); ++i)
        if (p.speakerModels[i].name == name)
            return i;
    return -1;
}

// Plays constant blocks, giving the loader thread time between blocks, and records the left
// channel and the machine state of every block.
struct Run
{
    std::vector<float> out;
    std::vector<int> states;
};

Run play (KlangmorAudioProcessor& p, int block, int blocks, float value = 0.1f)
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
        run.states.push_back (p.getSpeakerIRState());
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return run;
}
} // namespace

TEST (ModelChange, FadesOutLoadsSilentlyAndFadesIn)
{
    const double rate = 48000.0;
    const int block = 128;
    auto p = makeDiracProcessor (rate, block);
    const int from = modelIndex (*p, "Electronic Organ"), to = modelIndex (*p, "Telephone Dialler");
    ASSERT_GE (from, 0);
    ASSERT_GE (to, 0);

    setParamText (*p, ParamIndex::SpeakerType, "Electronic Organ");
    play (*p, block, 400);
    auto before = play (*p, block, 4);
    EXPECT_NEAR (before.out.back(), 0.1f * engineLevel * 0.4f, 1.0e-5f);

    const int loadsBefore = p->modelLoadCount.load();
    setParamText (*p, ParamIndex::SpeakerType, "Telephone Dialler");
    auto run = play (*p, block, 400);
    EXPECT_EQ (p->getSpeakerIndex(), to);
    EXPECT_EQ (p->getSpeakerIRState(), 0);
    EXPECT_EQ (p->modelLoadCount.load(), loadsBefore + 1);
    EXPECT_NEAR (run.out.back(), 0.1f * engineLevel * 2.0f, 1.0e-5f);

    // Fade-out: from the old level down to silence over floor(0.025 x rate) samples.
    const auto& o = run.out;
    const int fadeOutStart = (int) (std::find_if (o.begin(), o.end(), [] (float x) { return x < 0.02f * (1.0f - 0.5f / 1200.0f); }) - o.begin());
    const int silenceStart = (int) (std::find_if (o.begin(), o.end(), [] (float x) { return x == 0.0f; }) - o.begin());
    EXPECT_NEAR (silenceStart - fadeOutStart, (int) std::floor (0.025 * rate), 2);

    // Fade-in: from silence up to the new level over floor(0.03 x rate) samples.
    const int fadeInStart = (int) (std::find_if (o.begin() + silenceStart, o.end(), [] (float x) { return x > 0.0f; }) - o.begin());
    const int fadeInEnd = (int) (std::find_if (o.begin() + fadeInStart, o.end(), [] (float x) { return x >= 0.1f - 1.0e-5f; }) - o.begin());
    EXPECT_NEAR (fadeInEnd - fadeInStart, (int) std::floor (0.03 * rate), 2);
    EXPECT_GT (fadeInStart, silenceStart);

    // The change spans at least five blocks beyond the fades themselves.
    int changingBlocks = 0;
    for (int s : run.states)
        changingBlocks += s != 0 ? 1 : 0;
    EXPECT_GE (changingBlocks, 5);
}

TEST (ModelChange, SameModelDoesNothingAndTheLatestOfTwoRequestsWins)
{
    auto p = makeDiracProcessor (44100.0, 256);
    play (*p, 256, 20);
    const int loads = p->modelLoadCount.load();

    setParam (*p, ParamIndex::SpeakerType, p->getParameterAt (ParamIndex::SpeakerType)->getValue());
    auto idle = play (*p, 256, 20);
    for (int s : idle.states)
        EXPECT_EQ (s, 0);
    EXPECT_EQ (p->modelLoadCount.load(), loads);

    setParamText (*p, ParamIndex::SpeakerType, "Telephone Dialler");
    play (*p, 256, 1);
    setParamText (*p, ParamIndex::SpeakerType, "Electronic Organ");
    play (*p, 256, 300);
    EXPECT_EQ (p->getSpeakerIndex(), modelIndex (*p, "Electronic Organ"));
    EXPECT_EQ (p->modelLoadCount.load(), loads + 1);
}

TEST (ModelChange, NoneUnloadsAndPassesAtUnityAndDiracGivesTheCatalogueGain)
{
    auto p = makeDiracProcessor (44100.0, 256);
    struct Case
    {
        const char* model;
        float level;
    };
    for (const auto& c : { Case { "none", 1.0f }, Case { "Telephone Dialler", engineLevel * 2.0f },
                           Case { "Electronic Organ", engineLevel * 0.4f } })
    {
        setParamText (*p, ParamIndex::SpeakerType, c.model);
        play (*p, 256, 300);
        auto run = play (*p, 256, 2, 0.05f);
        EXPECT_NEAR (run.out.back(), 0.05f * c.level, 1.0e-5f) << c.model;
    }
}

TEST (ModelChange, InlineLoadingHappensInTheLoadStep)
{
    auto p = makeDiracProcessor (44100.0, 256);
    p->loadIRInAudioThread = true;
    play (*p, 256, 10);
    const int loads = p->modelLoadCount.load();
    setParamText (*p, ParamIndex::SpeakerType, "Telephone Dialler");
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
            EXPECT_EQ (p->getSpeakerIRState(), 3); // loaded inside the load step, waiting is left next
            p->processBlock (buffer, midi);
            EXPECT_EQ (p->getSpeakerIRState(), 4);
        }
    }
    EXPECT_GE (sawLoad, 0);
}

TEST (ModelChange, HostStoppedChangeCompletesOverFourFallbackRunsWithoutFades)
{
    auto p = makeDiracProcessor (44100.0, 256);
    play (*p, 256, 10);
    const int loads = p->modelLoadCount.load();
    setParamText (*p, ParamIndex::SpeakerType, "Telephone Dialler");

    // The timer drives the machine alone: the first fallback run comes at the 12th quiet tick,
    // then one every 41 ticks.
    std::vector<int> statesAfterRuns;
    int previous = p->getSpeakerIRState();
    for (int tick = 0; tick < 12 + 41 * 6; ++tick)
    {
        p->timerCallback (0);
        const bool ranFallback = tick == 11 || (tick > 11 && (tick - 11) % 41 == 0);
        if (! ranFallback)
        {
            EXPECT_EQ (p->getSpeakerIRState(), previous) << "tick " << tick;
            continue;
        }
        statesAfterRuns.push_back (p->getSpeakerIRState());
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
    EXPECT_EQ (p->getSpeakerIndex(), modelIndex (*p, "Telephone Dialler"));
    EXPECT_EQ (p->modelLoadCount.load(), loads + 1);
}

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
