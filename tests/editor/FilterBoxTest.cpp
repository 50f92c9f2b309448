/*
 * Checks a combo box that draws a filter's response curve as its face. Normalised cutoff and
 * resonance plus a type index go in; the tests read back the frequency, Q, decibel range and
 * magnitudes they lead to, then the repaint flag, and last the drawn pixels. Setting a value the
 * box already holds must not raise that flag, so tests that need a real change of type step
 * through another index first.
 */
#include "GuiTestSupport.h"

#include "editor/panels/FilterBox.h"

TEST (FilterBox, ControlsMapToTheDisplayFilter)
{
    FilterBox box;
    box.setCutoff (0.0f);
    EXPECT_NEAR (box.getCutoffHz(), 20.0, 1e-9);
    box.setCutoff (1.0f);
    EXPECT_NEAR (box.getCutoffHz(), 20000.0, 1e-6);
    // The scale is logarithmic: 20 * 1000^0.5 is about 632.46 Hz, the geometric middle of 20 Hz
    // and 20 kHz.
    box.setCutoff (0.5f);
    EXPECT_NEAR (box.getCutoffHz(), 20.0 * std::sqrt (1000.0), 1e-6);

    struct ResonanceCase { float value; double q; };
    // Q is ten times the value with a floor of 0.1, so 0.01 gives 0.1 and 0.5 gives 5.
    for (auto c : { ResonanceCase { 0.0f, 0.1 }, { 0.01f, 0.1 }, { 0.5f, 5.0 }, { 1.0f, 10.0 } })
    {
        box.setResonance (c.value);
        EXPECT_NEAR (box.getQ(), c.q, 1e-6) << c.value;
    }

    struct TypeCase { int index; int kind; float range; };
    // Index 1 comes before 0 because a new box already holds 0. Indices pair up by kind, and the
    // odd one of a pair has four poles and a 40 dB range.
    const TypeCase types[] = {
        { 1, EqDisplayFilter::lowPass, 40 },  { 0, EqDisplayFilter::lowPass, 20 },
        { 2, EqDisplayFilter::highPass, 20 }, { 3, EqDisplayFilter::highPass, 40 },
        { 4, EqDisplayFilter::bandPass, 20 }, { 5, EqDisplayFilter::bandPass, 40 },
        { 6, EqDisplayFilter::notch, 20 },    { 7, EqDisplayFilter::notch, 40 },
    };
    for (const auto& t : types)
    {
        box.setFilterType (t.index);
        EXPECT_EQ (box.getDisplayType(), t.kind) << t.index;
        EXPECT_EQ (box.getDecibelRange(), t.range) << t.index;
        EXPECT_EQ (box.isFourPole(), t.index % 2 == 1) << t.index;
    }
}

TEST (FilterBox, TheFormulaAtTheEdges)
{
    // At x = 1 the evaluation reaches half the display rate: the low-pass and band-pass responses
    // have a zero there, the high-pass and notch ones come back to unity.
    struct Case { int index; double rightEdgeDb; double tolerance; };
    const Case cases[] = { { 0, -100.0, 1e-9 }, { 4, -100.0, 1e-9 }, { 2, 0.0, 0.05 }, { 6, 0.0, 0.05 } };
    for (const auto& c : cases)
    {
        FilterBox box;
        box.setCutoff (0.5f);
        // This gives a Q of 0.707, so no resonance peak disturbs the edge values.
        box.setResonance (0.0707f);
        box.setFilterType (c.index == 0 ? 1 : c.index);
        box.setFilterType (c.index);
        EXPECT_NEAR (box.magnitudeAt (1.0), c.rightEdgeDb, c.tolerance) << c.index;
    }

    // A resonant low-pass peaks near its cutoff and passes the bottom of the range at 0 dB.
    FilterBox lowPass;
    lowPass.setCutoff (0.5f);
    lowPass.setResonance (0.5f);
    lowPass.setFilterType (0);
    EXPECT_NEAR (lowPass.magnitudeAt (20.0 / 20000.0), 0.0, 0.05);
    // Q is 5 here, and 20 * log10 (5) is about 14 dB, well clear of the 10 dB bound.
    EXPECT_GT (lowPass.magnitudeAt (lowPass.getCutoffHz() / 20000.0), 10.0);

    lowPass.setSize (80, 44);
    // 0 dB sits at half the height and the 20 dB range ends at the top, so one decibel takes 1.1
    // pixels.
    EXPECT_FLOAT_EQ (lowPass.decibelsToY (0.0), 22.0f);
    EXPECT_FLOAT_EQ (lowPass.decibelsToY (20.0), 0.0f);
}

TEST (FilterBox, RepeatedValuesChangeNothing)
{
    FilterBox box;
    box.needsRepaint = false;
    box.setFilterType (0);   // the initial index
    EXPECT_FALSE (box.needsRepaint);

    box.setCutoff (0.3f);
    EXPECT_TRUE (box.needsRepaint);
    box.needsRepaint = false;
    box.setCutoff (0.3f);
    // A new box is expected to hold this resonance already, so it counts as a repeat.
    box.setResonance (0.5432199f);
    box.setFilterType (0);
    box.setActive (true);
    EXPECT_FALSE (box.needsRepaint);

    box.setActive (false);
    EXPECT_TRUE (box.needsRepaint);
    EXPECT_EQ (box.getCurveColour(), juce::Colour (FilterBox::inactiveColour));
}

TEST (FilterBox, DrawsTheCurveAsItsFace)
{
    FilterBox box;
    for (int id = 1; id <= 8; ++id)
        box.addItem ("Type " + juce::String (id), id);
    box.setBounds (0, 0, 80, 44);
    box.setCutoff (0.5f);
    box.setResonance (0.4f);
    box.setFilterType (0);

    const auto image = guitest::snapshotOver (box, juce::Colours::black);
    guitest::savePng (image, "filter-box-lowpass");
    // Filled below the curve on the left, empty above it on the right, where the low-pass has
    // fallen away.
    const auto blue = [] (juce::Colour c) { return c.getBlue() > 40 && c.getBlue() > c.getRed() + 20; };
    // With a 20 dB range, y 35 stands for about -11.8 dB, under the flat start of the curve, and y
    // 10 for about +10.9 dB, far above its fallen end.
    EXPECT_TRUE (blue (image.getPixelAt (5, 35)));
    EXPECT_FALSE (blue (image.getPixelAt (75, 10)));
}
