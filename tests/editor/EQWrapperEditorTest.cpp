#include "GuiTestSupport.h"
#include "editor/ProcessorView.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/KlangmorProcessorEditor.h"
#include "editor/eq/EQWrapperEditor.h"
#include "processor/KlangmorAudioProcessor.h"
#include "processor/ProcessorTestUtils.h"
#include "dsp/FiveBandEQ.h"

#include <cmath>
#include <complex>
#include <map>
#include <set>
#include <vector>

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

// A value the host gave survives every gesture that does not change it: a press that does not
// move writes nothing, the wheel writes Q alone, and a sideways drag moves the frequency on from
// the parameter's own value, so dragging back returns to it.
TEST (EQWindow, AGestureWritesOnlyWhatItChanges)
{
    EqFixture f;
    auto* frequency = ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band2 Freq");
    auto* gain = ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band2 Gain");
    auto* q = ProcessorView::findParameterNamed (f.processor, "SpeakerEQ Band2 Q");
    frequency->setValueNotifyingHost (frequency->convertTo0to1 (1000.0f));
    gain->setValueNotifyingHost (gain->convertTo0to1 (4.5f));
    f.eq.syncFromParameters();
    const auto frequency0 = frequency->getValue(), gain0 = gain->getValue(), q0 = q->getValue();
    EXPECT_NEAR (f.eq.getGraph().getBandFrequency (2), 1000.0f, 0.01f) << "the band is its parameter's, not its pixel's";

    struct WriteLog : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float) override { ++writes[index]; }
        void parameterGestureChanged (int, bool) override {}
        int of (juce::AudioProcessorParameter* p) { return writes[p->getParameterIndex()]; }
        std::map<int, int> writes;
    } log;
    for (auto* parameter : f.processor.getParameters())
        parameter->addListener (&log);

    auto& dot = f.eq.getGraph().getControl (2).dot;
    const juce::Point<float> press { 7.0f, 7.0f };
    const auto event = [&] (juce::Point<float> at, juce::ModifierKeys mods) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &dot, &dot, now, press, now, 1, false);
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // A touch: pressed, a drag event where it was pressed, released.
    dot.mouseDown (event (press, left));
    dot.mouseDrag (event (press, left));
    dot.mouseUp (event (press, {}));
    f.eq.syncFromParameters();
    EXPECT_TRUE (log.writes.empty()) << "a touch writes nothing";

    juce::MouseWheelDetails step {};
    step.deltaY = 0.2f;
    dot.mouseWheelMove (event (press, {}), step);
    f.eq.syncFromParameters();
    EXPECT_EQ (log.of (q), 1);
    EXPECT_NE (q->getValue(), q0);
    EXPECT_EQ (log.writes.size(), 1u) << "the wheel writes Q alone";
    EXPECT_EQ (frequency->getValue(), frequency0);
    EXPECT_EQ (gain->getValue(), gain0);

    // Six pixels right and back; the window's refresh runs between the steps as it does live.
    auto& graph = f.eq.getGraph();
    const auto expectedOut = graph.xToFrequency (graph.frequencyToX (1000.0f) + 6.0f);
    dot.mouseDown (event (press, left));
    dot.mouseDrag (event (press + juce::Point<float> (6.0f, 0.0f), left));
    f.eq.syncFromParameters();
    EXPECT_NEAR (frequency->convertFrom0to1 (frequency->getValue()) / expectedOut, 1.0f, 1e-4);
    dot.mouseDrag (event (press - juce::Point<float> (6.0f, 0.0f), left));
    dot.mouseUp (event (press, {}));
    f.eq.syncFromParameters();
    EXPECT_NEAR (frequency->getValue(), frequency0, 1e-5);
    EXPECT_EQ (log.of (gain), 0) << "a sideways drag leaves the gain alone";
    EXPECT_EQ (gain->getValue(), gain0);

    for (auto* parameter : f.processor.getParameters())
        parameter->removeListener (&log);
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

namespace
{
// One EQ setting in plain units, as a host would write it.
struct EqSetting
{
    const char* name;
    float highPassHz, highPassQ;
    float band1Hz, band1Db, band1Q;
    float band2Hz, band2Db, band2Q;
    float band3Hz, band3Db, band3Q;
    float lowPassHz, lowPassQ;
};

void applySetting (KlangmorAudioProcessor& processor, const EqSetting& s)
{
    const std::pair<const char*, float> values[] = {
        { "HighPass Freq", s.highPassHz }, { "HighPass Q", s.highPassQ },
        { "Band1 Freq", s.band1Hz },       { "Band1 Gain", s.band1Db },   { "Band1 Q", s.band1Q },
        { "Band2 Freq", s.band2Hz },       { "Band2 Gain", s.band2Db },   { "Band2 Q", s.band2Q },
        { "Band3 Freq", s.band3Hz },       { "Band3 Gain", s.band3Db },   { "Band3 Q", s.band3Q },
        { "LowPass Freq", s.lowPassHz },   { "LowPass Q", s.lowPassQ },
    };
    for (const auto& [suffix, plain] : values)
    {
        auto* parameter = ProcessorView::findParameterNamed (processor, juce::String ("SpeakerEQ ") + suffix);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
}

// The power at each frequency, summed over whole periods of a periodic signal. Each frequency is a
// whole number of cycles per period, so a plain DFT over a period sees no leakage, and once the
// filters have settled the EQ's output is exactly its response times its input at that frequency.
std::vector<double> periodPowers (const float* x, int numPeriods, int period, double rate, const std::vector<double>& frequencies)
{
    std::vector<double> power (frequencies.size(), 0.0);
    for (int start = 0; start < numPeriods * period; start += period)
        for (size_t k = 0; k < frequencies.size(); ++k)
        {
            const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequencies[k] / rate);
            std::complex<double> phasor (1.0, 0.0), sum;
            for (int i = 0; i < period; ++i)
            {
                sum += (double) x[start + i] * phasor;
                phasor *= step;
            }
            power[k] += std::norm (sum);
        }
    return power;
}
} // namespace

// The graph draws what the chain plays. Noise goes through the processor with its loudspeaker EQ
// off and then on; the ratio of the two power spectra is the EQ as heard, and the curve the
// window draws must match it. One window follows the chain from rate to rate, as it would when a
// host prepares the plug-in anew.
TEST (EQWindow, TheGraphDrawsTheResponseTheChainPlaysAtEveryRate)
{
    GUITEST_REQUIRE_DISPLAY();
    const EqSetting settings[] = {
        { "pass bands at their ends", 20.0f, 0.71f, 150.0f, 6.0f, 1.0f, 2000.0f, -8.0f, 2.0f, 9000.0f, 5.0f, 0.7f, 20000.0f, 0.71f },
        { "low-pass at 10 kHz", 80.0f, 0.71f, 400.0f, -4.0f, 0.7f, 1268.75f, 0.0f, 0.71f, 5000.0f, 3.0f, 1.5f, 10000.0f, 0.71f },
        { "resonant pass bands", 300.0f, 2.0f, 1000.0f, 12.0f, 4.0f, 3000.0f, -12.0f, 1.0f, 14000.0f, 8.0f, 2.0f, 12000.0f, 3.0f },
    };
    const std::vector<double> frequencies { 100.0, 200.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 12000.0, 15000.0, 18000.0 };

    std::unique_ptr<KlangmorAudioProcessor> processor;
    std::unique_ptr<KlangmorProcessorEditor> editor;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        if (processor == nullptr)
        {
            processor = testutil::makePrepared (rate, 512, 2, 2, [] (auto& p) { testutil::setParamText (p, ParamIndex::SpeakerType, "none"); });
            testutil::isolateChain (*processor);
            testutil::setParam (*processor, ParamIndex::SpeakerEnable, 1.0f);
            editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        }
        else
        {
            processor->setRateAndBufferSizeDetails (rate, 512);
            processor->prepareToPlay (rate, 512);
        }
        auto& eq = editor->getPluginWindow()->getEQWindow (true);

        // Half a second of noise played four times: the first two periods let every glide, the
        // enable crossfade and the filters settle, the last two are measured.
        const int period = (int) (0.5 * rate), settlingPeriods = 2, measuredPeriods = 2;
        juce::AudioBuffer<float> noise (2, (settlingPeriods + measuredPeriods) * period);
        juce::Random random (26);
        for (int i = 0; i < period; ++i)
        {
            const auto v = 0.1f * (2.0f * random.nextFloat() - 1.0f);
            for (int repeat = 0; repeat < settlingPeriods + measuredPeriods; ++repeat)
                for (int channel = 0; channel < 2; ++channel)
                    noise.setSample (channel, repeat * period + i, v);
        }

        for (const auto& setting : settings)
        {
            SCOPED_TRACE (juce::String (setting.name) + " at " + juce::String (rate) + " Hz");
            applySetting (*processor, setting);
            std::vector<double> powers[2];
            for (bool on : { false, true })
            {
                testutil::setParam (*processor, ParamIndex::SpeakerEQEnable, on ? 1.0f : 0.0f);
                const auto out = testutil::render (*processor, noise, 512);
                powers[on] = periodPowers (out.getReadPointer (0) + settlingPeriods * period, measuredPeriods, period, rate, frequencies);
            }

            eq.syncFromParameters();
            ASSERT_EQ (eq.getDesignRate(), rate);
            for (size_t k = 0; k < frequencies.size(); ++k)
            {
                const auto heardDb = 10.0 * std::log10 (powers[1][k] / powers[0][k]);
                EXPECT_NEAR (eq.getGraph().getResponseMagnitude ((float) frequencies[k]), heardDb, 0.1) << frequencies[k] << " Hz";
            }
        }
    }
}

// Below 40 kHz the EQ holds its frequencies just under half the rate, so a band set to 20 kHz
// plays there and a low-pass set to 20 kHz stays in: the graph draws those very filters.
TEST (EQWindow, AtLowRatesTheBandsAreDrawnWhereTheEqHoldsThem)
{
    constexpr double rate = 32000.0;
    EqFixture f;
    SpectrumFeed feed;
    feed.setSampleRate (rate);
    f.eq.getSpectroscope().attachToFeed (&feed);
    const auto set = [&] (const char* name, float plain) {
        auto* parameter = ProcessorView::findParameterNamed (f.processor, name);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    set ("SpeakerEQ Band3 Freq", 20000.0f);
    set ("SpeakerEQ Band3 Gain", 6.0f);
    set ("SpeakerEQ Band3 Q", 0.71f);
    set ("SpeakerEQ LowPass Freq", 20000.0f);
    set ("SpeakerEQ LowPass Q", 2.0f);
    f.eq.syncFromParameters();

    FiveBandEQ eq;
    eq.prepare (rate);
    eq.setParameters (20.0, 181.8, 1268.75, 20000.0, 20000.0, 0.0, 0.0, 6.0, 0.71, 0.71, 0.71, 0.71, 2.0, true);
    eq.snapToTargets();
    for (auto band : { FiveBandEQ::peak3Band, FiveBandEQ::lowPassBand })
    {
        FilterGraph::BandResponse played;
        played.sampleRate = rate;
        played.setCoefficients (eq.getCoefficients (band));
        for (float hz : { 1000.0f, 8000.0f, 14000.0f, 15500.0f })
            EXPECT_NEAR (f.eq.getGraph().getBandMagnitudeDb (band, hz), FilterGraph::magnitudeToDb (played.magnitudeAt (hz)), 0.01)
                << "band " << band << " at " << hz << " Hz";
    }
}
