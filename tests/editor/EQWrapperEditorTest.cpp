#include "GuiTestSupport.h"
#include "editor/ProcessorView.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "editor/eq/EQWrapperEditor.h"
#include "processor/KlangmorAudioProcessor.h"

#include <cmath>
#include <set>

namespace
{
// Counts gestures and value changes of every parameter of a processor.
struct ParameterLog : juce::AudioProcessorParameter::Listener
{
    explicit ParameterLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~ParameterLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::AudioProcessor& processor;
    int changes = 0, gestures = 0;
};

struct EqFixture
{
    EqFixture()
    {
        eq.attachParametersNamed (processor, "SpeakerEQ");
        eq.setBounds (0, 0, 260, 132);
        eq.syncFromParameters();
    }

    KlangmorAudioProcessor processor;
    EQWrapperEditor eq;
};
} // namespace

TEST (EQWindow, DoubleClickResetWritesTheDefaultsWithoutAGesture)
{
    EqFixture f;
    struct Case { int band; const char* prefix; float expectedFrequency; };
    const Case cases[] = { { 1, "SpeakerEQ Band1", 0.2515f }, { 2, "SpeakerEQ Band2", 0.4128f }, { 3, "SpeakerEQ Band3", 0.6214f } };

    for (const auto& c : cases)
    {
        // Move the band away first, so the reset has something to do.
        ProcessorView::findParameterNamed (f.processor, juce::String (c.prefix) + " Gain")->setValueNotifyingHost (0.9f);
        f.eq.syncFromParameters();

        ParameterLog log (f.processor);
        f.eq.getGraph().getControl (c.band).reset();
        EXPECT_EQ (log.gestures, 0) << c.band;
        EXPECT_EQ (log.changes, 3) << c.band;

        // The frequency is read back from the dot's pixel: within one pixel of the exact value.
        const auto pixelInProportion = 0.25f * 0.2515f / 100.0f * 20.0f;
        EXPECT_NEAR (ProcessorView::findParameterNamed (f.processor, juce::String (c.prefix) + " Freq")->getValue(), c.expectedFrequency,
                     juce::jmax (0.004f, pixelInProportion)) << c.band;
        EXPECT_NEAR (ProcessorView::findParameterNamed (f.processor, juce::String (c.prefix) + " Gain")->getValue(), 0.5f, 0.01f) << c.band;
        EXPECT_NEAR (ProcessorView::findParameterNamed (f.processor, juce::String (c.prefix) + " Q")->getValue(), 0.2482f, 1e-4) << c.band;
    }
}

TEST (EQWindow, PassBandsAtTheirEdgesDrawUnityAndBandsUpdateOnlyWhenChanged)
{
    EqFixture f;
    auto& graph = f.eq.getGraph();

    ProcessorView::findParameterNamed (f.processor, "SpeakerEQ HighPass Freq")->setValueNotifyingHost (0.0f);
    ProcessorView::findParameterNamed (f.processor, "SpeakerEQ LowPass Freq")->setValueNotifyingHost (1.0f);
    f.eq.syncFromParameters();
    for (float freq : { 20.0f, 25.0f, 1000.0f, 19000.0f })
    {
        EXPECT_NEAR (graph.getBandMagnitudeDb (0, freq), 0.0f, 1e-4) << freq;
        EXPECT_NEAR (graph.getBandMagnitudeDb (4, freq), 0.0f, 1e-4) << freq;
    }

    const auto before = f.eq.getBandUpdateCount (2);
    const auto untouched = f.eq.getBandUpdateCount (1);
    f.eq.syncFromParameters();
    EXPECT_EQ (f.eq.getBandUpdateCount (2), before);
    ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band2 Q")->setValueNotifyingHost (0.6f);
    f.eq.syncFromParameters();
    EXPECT_EQ (f.eq.getBandUpdateCount (2), before + 1);
    EXPECT_EQ (f.eq.getBandUpdateCount (1), untouched);
    EXPECT_NEAR (graph.getBandQ (2), std::pow (0.6f, 2.0f) * 9.9f + 0.1f, 1e-3);

    ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band1 Gain")->setValueNotifyingHost (0.75f);
    ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band3 Gain")->setValueNotifyingHost (0.3f);
    f.eq.syncFromParameters();
    guitest::savePng (guitest::snapshot (f.eq), "eq-window");

    // The overlay covers the graph exactly while the EQ is off.
    auto* enable = ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Enable");
    for (float value : { 0.0f, 1.0f, 0.0f })
    {
        enable->setValueNotifyingHost (value);
        f.eq.syncFromParameters();
        EXPECT_EQ (f.eq.getOverlay().isVisible(), value < 0.5f) << value;
    }
}

// A host paints a reopened editor before its first refresh tick: an EQ window left open must
// already show its bands, its curve, its power state and its overlay in that first frame.
TEST (EQWindow, AWindowLeftOpenShowsItsParametersInTheReopenedEditorsFirstFrame)
{
    GUITEST_REQUIRE_DISPLAY();
    KlangmorAudioProcessor processor;
    const auto set = [&] (const char* name, float value) { ProcessorView::findParameterNamed (processor, name)->setValueNotifyingHost (value); };
    set ("SpeakerEQ Band1 Gain", 0.8f);  // +14.4 dB
    set ("SpeakerEQ Band3 Freq", 0.55f); // 20 + 19980 x 0.55^4 Hz
    set ("SpeakerEQ Enable", 0.0f);
    processor.speakerEQShown = true;

    // No message runs between building the editor and looking at it.
    KlangmorProcessorEditor editor (processor);
    auto& eq = editor.getPluginWindow()->getEQWindow (true);
    ASSERT_TRUE (eq.isVisible());
    auto& graph = eq.getGraph();

    const auto band1 = graph.getBandFrequency (1);
    EXPECT_NEAR (band1 / (20.0f + 19980.0f * std::pow (0.3f, 4.0f)), 1.0f, 0.02f);
    EXPECT_NEAR (graph.getBandGain (1), 14.4f, 0.5f);
    EXPECT_NEAR (graph.getBandMagnitudeDb (1, band1), 14.4f, 0.5f) << "the curve, not only the dot";
    EXPECT_NEAR (graph.getBandFrequency (3) / (20.0f + 19980.0f * std::pow (0.55f, 4.0f)), 1.0f, 0.02f);
    EXPECT_FALSE (eq.getEnableButton().getToggleState());
    EXPECT_TRUE (eq.getOverlay().isVisible());
}

TEST (EQWindow, UnboundWindowIgnoresEverything)
{
    EQWrapperEditor eq;
    eq.setBounds (0, 0, 260, 132);
    eq.syncFromParameters();
    eq.getGraph().getControl (1).reset();
    EXPECT_EQ (eq.getBandUpdateCount (1), 0);
}

TEST (Spectroscope, SinePeakDecayAndDrawing)
{
    SpectrumFeed feed;
    feed.setSampleRate (48000.0);
    SpectroscopeComponent scope;
    scope.attachToFeed (&feed);
    scope.setBounds (2, 0, 256, 132);

    // Stopped: pushes change nothing and nothing is drawn.
    juce::AudioBuffer<float> sine (2, SpectrumFeed::fftSize + 1);
    const int bin = 100;
    for (int i = 0; i < sine.getNumSamples(); ++i)
    {
        const auto v = (float) std::sin (juce::MathConstants<double>::twoPi * bin * i / SpectrumFeed::fftSize);
        sine.setSample (0, i, v);
        sine.setSample (1, i, v);
    }
    feed.pushBuffer (sine, sine.getNumSamples());
    EXPECT_FALSE (feed.isBlockReady());

    scope.startAnalysis();
    ASSERT_TRUE (feed.isActive());
    juce::AudioBuffer<float> mono (1, SpectrumFeed::fftSize + 1);
    feed.pushBuffer (mono, mono.getNumSamples());
    EXPECT_FALSE (feed.isBlockReady());

    feed.pushBuffer (sine, sine.getNumSamples());
    ASSERT_TRUE (feed.isBlockReady());
    scope.tick();
    EXPECT_FALSE (feed.isBlockReady());
    // The bin's magnitude over 2048 is about one half; the first tick already decays it once.
    EXPECT_NEAR (scope.getDisplayLevelDb (bin), -6.02f - 3.01f, 0.05f);

    int ticks = 1;
    while (scope.getDisplayLevelDb (bin) > -90.0f && ticks < 100)
    {
        const auto previous = scope.getDisplayLevelDb (bin);
        scope.tick();
        ++ticks;
        EXPECT_NEAR (previous - scope.getDisplayLevelDb (bin), 3.01f, 0.01f);
    }
    EXPECT_EQ (ticks, 28);

    EXPECT_FLOAT_EQ (scope.levelToY (-90.0f), 132.0f);
    EXPECT_FLOAT_EQ (scope.levelToY (-12.0f), 0.0f);

    // At most one point per pixel column.
    const auto path = scope.buildPath();
    std::set<int> columns;
    int points = 0;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
        {
            ++points;
            columns.insert ((int) it.x1);
        }
    EXPECT_LE (points, 256 + 2 + 2);
    EXPECT_GE ((int) columns.size(), points - 2);

    scope.stopAnalysis();
    EXPECT_FALSE (feed.isActive());
}

TEST (Spectroscope, FullFifoIsDroppedWhileABlockIsPendingAndThePendingBlockSurvivesAStop)
{
    SpectrumFeed feed;
    SpectroscopeComponent scope;
    scope.attachToFeed (&feed);
    scope.startAnalysis();

    juce::AudioBuffer<float> ones (2, SpectrumFeed::fftSize + 1);
    ones.clear();
    ones.setSample (0, 0, 1.0f);
    ones.setSample (1, 0, 1.0f);
    feed.pushBuffer (ones, ones.getNumSamples());
    ASSERT_TRUE (feed.isBlockReady());
    EXPECT_FLOAT_EQ (feed.getBlock()[0], 1.0f);

    juce::AudioBuffer<float> twos (2, SpectrumFeed::fftSize);
    twos.clear();
    twos.setSample (0, 0, 2.0f);
    twos.setSample (1, 0, 2.0f);
    feed.pushBuffer (twos, twos.getNumSamples());
    feed.pushBuffer (twos, 1);
    EXPECT_FLOAT_EQ (feed.getBlock()[0], 1.0f) << "the pending block is not overwritten";

    scope.stopAnalysis();
    EXPECT_TRUE (feed.isBlockReady());
    scope.startAnalysis();
    scope.tick();
    EXPECT_FALSE (feed.isBlockReady());
}
