/*
 * Tests the EQ graph from its coordinate mappings up to the drawn curve. A fixture sets up one
 * flat band and one peak band and attaches a listener that logs which band changed and which of
 * frequency, gain and Q the edit touched. Bands are moved in three ways: by setBand, which
 * notifies nobody, by moving the dot component, and by mouse or wheel input, which do notify.
 * Because a dot sits on whole pixels, values read back after a move are compared with tolerances
 * of about one pixel, except at the limits, where they must be exact.
 */
#include "GuiTestSupport.h"

#include "editor/eq/FilterGraph.h"

#include <cmath>
#include <map>
#include <vector>

namespace
{
struct BandLog : FilterGraph::Listener
{
    void bandChanged (int band, FilterGraph::BandEdit edit) override
    {
        bands.add (band);
        edits.push_back (edit);
    }
    juce::Array<int> bands;
    std::vector<FilterGraph::BandEdit> edits;
};

// A graph as the EQ window sets it up: 20 dB range, the high-pass band flat, a peak band.
struct GraphFixture
{
    GraphFixture()
    {
        graph.setSize (500, 300);
        graph.setGainRange (20.0f);
        // Equal gain limits make this band flat, which pins its dot to the 0 dB line.
        graph.setBandRange (0, 20.0f, 2000.0f, 0.0f, 0.0f);
        graph.setBandRange (1, 40.0f, 18000.0f, -20.0f, 20.0f);
        // The 0.5 is a skew: Q is 9.9 * proportion^2 + 0.1, so Q 0.71 lies at a proportion of
        // about 0.248.
        graph.setBandQRange (1, 0.1f, 10.0f, 0.5f);
        graph.setBand (0, 80.0f, 0.0f, 0.71f, 20.0f);
        graph.setBand (1, 600.0f, 6.0f, 0.71f, 600.0f);
        // Attached last, so the log holds only what a test does after the setup.
        graph.addListener (&log);
    }

    FilterGraph graph;
    BandLog log;
};

// Presses on a point of the window's content, drags to another and releases, through the peer.
void drag (guitest::TestWindow& window, juce::Point<float> from, juce::Point<float> to)
{
    auto* peer = window.peer();
    // A fatal assertion in a helper leaves only the helper; the calling test runs on.
    ASSERT_NE (peer, nullptr);
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    auto time = juce::Time::currentTimeMillis() + 1000;
    // A move without a button puts the pointer on the dot before the press, and the event times
    // keep rising so that JUCE sees the sequence in order.
    peer->handleMouseEvent (source, from, {}, 1.0f, 0.0f, time++);
    peer->handleMouseEvent (source, from, left, 1.0f, 0.0f, time++);
    for (int step = 1; step <= 10; ++step)
        peer->handleMouseEvent (source, from + (to - from) * (float) step / 10.0f, left, 1.0f, 0.0f, time += 20);
    peer->handleMouseEvent (source, to, {}, 1.0f, 0.0f, time++);
    guitest::pumpMessages (10);
}
} // namespace

TEST (FilterGraph, MappingsAndTheirInverses)
{
    FilterGraph graph;
    graph.setSize (500, 300);
    graph.setGainRange (20.0f);

    EXPECT_FLOAT_EQ (graph.frequencyToX (20.0f), 2.5f);
    EXPECT_NEAR (graph.frequencyToX (20000.0f), 495.5f, 1e-3);
    // This is 20 * sqrt (1000) Hz, halfway along three decades, so it falls in the middle of the
    // 493 pixel span.
    EXPECT_NEAR (graph.frequencyToX (632.45553f), 2.5f + 0.5f * 493.0f, 1e-3);
    for (float f : { 20.0f, 100.0f, 1234.5f, 20000.0f })
        EXPECT_NEAR (graph.xToFrequency (graph.frequencyToX (f)) / f, 1.0f, 1e-5) << f;

    // +R lands one pixel below the first grid line, -R one pixel below the seventh.
    const auto gridY = [] (int i) { return (float) i * 293.0f / 8.0f + 2.5f; };
    EXPECT_NEAR (graph.gainToY (20.0f), gridY (1) + 1.0f, 1e-4);
    EXPECT_NEAR (graph.gainToY (-20.0f), gridY (7) + 1.0f, 1e-4);
    EXPECT_FLOAT_EQ (graph.gainToY (0.0f), 150.0f);
    for (float g : { -20.0f, -3.5f, 0.0f, 12.0f })
        EXPECT_NEAR (graph.yToGain (graph.gainToY (g)), g, 1e-4) << g;

    EXPECT_FLOAT_EQ (FilterGraph::magnitudeToDb (0.0), -100.0f);
    EXPECT_FLOAT_EQ (FilterGraph::magnitudeToDb (-1.0), -100.0f);
    // 1e-9 would be -180 dB; it stops at the same floor that zero and negative magnitudes get,
    // where a logarithm has no finite result.
    EXPECT_FLOAT_EQ (FilterGraph::magnitudeToDb (1e-9), -100.0f);
    EXPECT_NEAR (FilterGraph::magnitudeToDb (0.5), -6.0206f, 1e-3);
}

TEST (FilterGraph, BandsKeepTheirValuesUntilMovedAndSnapToTheirLimits)
{
    GraphFixture f;
    auto& dot = f.graph.getControl (1).dot;
    // Placed, a band keeps the values it was given; its dot shows them to the pixel.
    EXPECT_FLOAT_EQ (f.graph.getBandFrequency (1), 600.0f);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (1), 6.0f);
    // The dot's bounds are relative to its control, so the control's position is added to get
    // graph coordinates.
    const auto centre = f.graph.getControl (1).getPosition() + dot.getBounds().getCentre();
    EXPECT_NEAR (f.graph.xToFrequency ((float) centre.x) / 600.0f, 1.0f, 0.01f);
    // 20 dB take 109.875 pixels, about 0.18 dB each, so rounding the dot to a pixel stays inside
    // 0.2 dB.
    EXPECT_NEAR (f.graph.yToGain ((float) centre.y), 6.0f, 0.2f);

    // A flat band's area is 14 pixels high: its dot only moves sideways, and reads 0 dB.
    EXPECT_EQ (f.graph.getControl (0).getHeight(), 14);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (0), 0.0f);

    // A dot moved to within a pixel of the area's edges stands for the limit itself.
    f.graph.setBand (1, 40.2f, 19.9f, 0.71f);
    // 40.2 Hz is about 0.36 pixels from the 40 Hz edge and 19.9 dB about 0.55 from the top, so one
    // pixel up and left reaches both limits.
    dot.setTopLeftPosition (dot.getPosition() - juce::Point<int> (1, 1));
    EXPECT_FLOAT_EQ (f.graph.getBandFrequency (1), 40.0f);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (1), 20.0f);
    f.graph.setBand (1, 17900.0f, -19.9f, 0.71f);
    dot.setTopLeftPosition (dot.getPosition() + juce::Point<int> (1, 1));
    EXPECT_FLOAT_EQ (f.graph.getBandFrequency (1), 18000.0f);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (1), -20.0f);
    // The two entries come from the two dot moves; the setBand calls before them added none.
    EXPECT_EQ (f.log.bands.size(), 2) << "placing a band programmatically notifies nobody";
    f.log.bands.clear();

    // The proportions and their inverses agree.
    f.graph.setBand (1, 1000.0f, -4.0f, 2.0f);
    const auto p = f.graph.getBandFrequencyProportion (1);
    EXPECT_NEAR (f.graph.proportionToBandFrequency (1, p), f.graph.getBandFrequency (1), 0.01);
    EXPECT_NEAR (f.graph.proportionToBandGain (1, f.graph.getBandGainProportion (1)), f.graph.getBandGain (1), 1e-4);
    EXPECT_NEAR (f.graph.proportionToBandQ (1, f.graph.getBandQProportion (1)), 2.0, 1e-5);
}

TEST (FilterGraph, WheelChangesQAndDoubleClickResets)
{
    GraphFixture f;
    auto& control = f.graph.getControl (1);
    const auto start = control.qProportion;

    control.wheel (0.2f);
    // A wheel step adds a quarter of its delta to the proportion, not to Q: 0.248 becomes 0.298,
    // which gives a Q of about 0.98.
    EXPECT_NEAR (control.qProportion, start + 0.05f, 1e-6);
    EXPECT_NEAR (control.q, std::pow (control.qProportion, 2.0f) * 9.9f + 0.1f, 1e-4);
    for (int i = 0; i < 40; ++i)
        control.wheel (1.0f);
    EXPECT_FLOAT_EQ (control.qProportion, 1.0f);
    EXPECT_NEAR (control.q, 10.0f, 1e-5);
    for (int i = 0; i < 40; ++i)
        control.wheel (-1.0f);
    EXPECT_FLOAT_EQ (control.qProportion, 0.0f);
    // 1 + 40 + 40 steps: each one notifies, even those that find the proportion already at its
    // limit.
    EXPECT_EQ (f.log.bands.size(), 81);
    EXPECT_TRUE (f.log.bands.getLast() == 1);
    for (const auto& edit : f.log.edits)
        ASSERT_TRUE (edit.q && ! edit.frequency && ! edit.gain) << "the wheel changes Q alone";
    EXPECT_FLOAT_EQ (f.graph.getBandFrequency (1), 600.0f);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (1), 6.0f);

    f.log.bands.clear();
    f.log.edits.clear();
    control.reset();
    EXPECT_NEAR (f.graph.getBandFrequency (1) / 600.0f, 1.0f, 0.01f);
    EXPECT_NEAR (f.graph.getBandGain (1), 0.0f, 0.2f);
    EXPECT_FLOAT_EQ (f.graph.getBandQ (1), 0.71f);
    EXPECT_EQ (f.log.bands, juce::Array<int> ({ 1 }));
    ASSERT_EQ (f.log.edits.size(), 1u);
    EXPECT_TRUE (f.log.edits[0].frequency && f.log.edits[0].gain && f.log.edits[0].q);
}

TEST (FilterGraph, DragsStayInsideTheBandArea)
{
    GUITEST_REQUIRE_DISPLAY();
    GraphFixture f;
    guitest::TestWindow window (f.graph);

    auto& control = f.graph.getControl (1);
    const auto dotCentre = (control.getPosition() + control.dot.getBounds().getCentre()).toFloat();
    // The target lies beyond the right and top edges of the 500 by 300 graph, so both values must
    // stop at the band's upper limits.
    drag (window, dotCentre, { 2000.0f, -500.0f });
    EXPECT_FLOAT_EQ (f.graph.getBandFrequency (1), 18000.0f);
    EXPECT_FLOAT_EQ (f.graph.getBandGain (1), 20.0f);
    EXPECT_FALSE (f.log.bands.isEmpty());
    EXPECT_EQ (f.log.bands.getLast(), 1);

    // A drag that starts with a double click resets the band instead of moving it.
    f.log.bands.clear();
    auto& dot = control.dot;
    const auto now = juce::Time::getCurrentTime();
    // The event reports two clicks and a pointer moved 6 pixels up and left. Taken as a move it
    // would leave the band near its upper limits, where the drag above put it; a reset brings it
    // to 600 Hz and 0 dB with a single notification.
    const juce::MouseEvent doubleClickDrag (juce::Desktop::getInstance().getMainMouseSource(), { 1.0f, 1.0f },
                                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &dot, &dot, now, { 7.0f, 7.0f }, now, 2, true);
    dot.mouseDrag (doubleClickDrag);
    EXPECT_NEAR (f.graph.getBandFrequency (1) / 600.0f, 1.0f, 0.01f);
    EXPECT_NEAR (f.graph.getBandGain (1), 0.0f, 0.2f);
    EXPECT_EQ (f.log.bands, juce::Array<int> ({ 1 }));
}

TEST (FilterGraph, SummedResponseIsTheProductOfTheBands)
{
    GraphFixture f;
    const double rate = 48000.0;
    f.graph.setBandResponse (0, rate, juce::IIRCoefficients::makeHighPass (rate, 80.0, 0.71));
    f.graph.setBandResponse (1, rate, juce::IIRCoefficients::makePeakFilter (rate, 1000.0, 1.0, juce::Decibels::decibelsToGain (6.0f)));
    f.graph.setBandResponse (4, rate, juce::IIRCoefficients::makeLowPass (rate, 8000.0, 0.71));

    for (float freq : { 30.0f, 80.0f, 1000.0f, 5000.0f, 15000.0f })
    {
        // Gains multiply, so their decibels add. Bands without a response must contribute nothing,
        // or the total would differ from these three.
        const auto sum = f.graph.getBandMagnitudeDb (0, freq) + f.graph.getBandMagnitudeDb (1, freq)
                         + f.graph.getBandMagnitudeDb (4, freq);
        EXPECT_NEAR (f.graph.getResponseMagnitude (freq), sum, 1e-3) << freq;
    }
    EXPECT_NEAR (f.graph.getBandMagnitudeDb (1, 1000.0f), 6.0f, 0.01f);
    // At its cutoff a second-order high-pass has a gain equal to Q, and 0.71 is about -3 dB.
    EXPECT_NEAR (f.graph.getBandMagnitudeDb (0, 80.0f), -3.0f, 0.2f);

    // A band with a zero at the evaluated frequency draws at the floor.
    f.graph.setBandResponse (2, rate, juce::IIRCoefficients::makeNotchFilter (rate, 2000.0, 1.0));
    EXPECT_FLOAT_EQ (f.graph.getResponseMagnitude (2000.0f), -100.0f);

    const auto image = guitest::snapshotOver (f.graph, juce::Colour (0xff1f2020));
    guitest::savePng (image, "filter-graph");
}

TEST (FilterGraphLines, BrightnessRisesTowardsEachPowerOfTen)
{
    std::map<int, float> v;
    // Frequencies are rounded into integer keys, since a float key could miss the exact round
    // number.
    for (const auto& line : FilterGraphLines::verticalLines())
        v[juce::roundToInt (line.frequencyHz)] = line.brightness;

    // 30 to 90, 100 to 900, 1000 to 9000, then 10000 alone. The size is checked first because
    // operator[] below would insert an entry for a missing line.
    EXPECT_EQ (v.size(), 7u + 9u + 9u + 1u);
    // The checked values fit 0.24 + 0.06 * n within a decade: n = 2 gives 0.36, 3 gives 0.42 and
    // 10 gives 0.84.
    EXPECT_NEAR (v[30], 0.42f, 1e-5);
    for (int power : { 100, 1000, 10000 })
        EXPECT_NEAR (v[power], 0.84f, 1e-4) << power;
    for (int twice : { 200, 2000 })
        EXPECT_NEAR (v[twice], 0.36f, 1e-4) << twice;
    EXPECT_EQ (v.count (20000), 0u);
}
