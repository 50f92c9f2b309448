/*
 * Turns band values into dot positions and curves, and turns dot drags, double-clicks and wheel
 * moves back into band values. A move of a dot reaches its control as a component callback, which
 * works out the new value and reports through the graph to the listeners; the wheel and reset
 * report directly. Nothing here designs filters: the drawn curve changes when the owner answers
 * with setBandResponse, separately from the dot that setBand places. Areas and dots are placed
 * from the graph's current size and gain range, so those come first, then setBandRange, then
 * setBand. The grid class repeats the same frequency mapping behind the graph.
 */
#include "editor/eq/FilterGraph.h"

#include <cmath>
#include <complex>

//==============================================================================
void FilterGraph::BandResponse::setCoefficients (const juce::IIRCoefficients& c)
{
    // JUCE stores five values already divided by a0: b0, b1, b2, a1, a2. The leading 1.0 of the
    // denominator is therefore put back by hand.
    numerator[0] = c.coefficients[0];
    numerator[1] = c.coefficients[1];
    numerator[2] = c.coefficients[2];
    denominator[0] = 1.0;
    denominator[1] = c.coefficients[3];
    denominator[2] = c.coefficients[4];
    numNumerator = numDenominator = 3;
}

double FilterGraph::BandResponse::magnitudeAt (double frequencyHz) const
{
    // The powers run as z^i where the transfer function has z^-i. With real coefficients that only
    // conjugates both sums, so the magnitudes come out the same. An untouched response is 1/1 and
    // gives a flat 1.0.
    const auto z = std::polar (1.0, juce::MathConstants<double>::twoPi * frequencyHz / sampleRate);
    std::complex<double> num, den, power (1.0, 0.0);
    for (int i = 0; i < juce::jmax (numNumerator, numDenominator); ++i)
    {
        if (i < numNumerator)
            num += numerator[i] * power;
        if (i < numDenominator)
            den += denominator[i] * power;
        power *= z;
    }
    return std::abs (num) / std::abs (den) * gain;
}

//==============================================================================
FilterGraph::FilterControl::DraggableDot::DraggableDot (FilterControl& owner) : control (owner)
{
    // A dragged dot always stays wholly inside its band's area.
    constrainer.setMinimumOnscreenAmounts (0xffffff, 0xffffff, 0xffffff, 0xffffff);
}

void FilterGraph::FilterControl::DraggableDot::mouseEnter (const juce::MouseEvent&)
{
    control.graph.setHighlight (&control, true);
    hovered = true;
    repaint();
}

void FilterGraph::FilterControl::DraggableDot::mouseExit (const juce::MouseEvent&)
{
    control.graph.setHighlight (&control, false);
    hovered = false;
    repaint();
}

void FilterGraph::FilterControl::DraggableDot::mouseDown (const juce::MouseEvent& e)
{
    // The second press of a double-click resets the band and starts no drag.
    if (e.getNumberOfClicks() > 1)
        control.reset();
    else
        dragger.startDraggingComponent (this, e);
}

void FilterGraph::FilterControl::DraggableDot::mouseDrag (const juce::MouseEvent& e)
{
    // Moving during a double-click keeps resetting, because the dragger was not started for that
    // press.
    if (e.getNumberOfClicks() < 2)
        dragger.dragComponent (this, e, &constrainer);
    else
        control.reset();
}

void FilterGraph::FilterControl::DraggableDot::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    control.wheel (wheel.deltaY);
}

void FilterGraph::FilterControl::DraggableDot::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    if (hovered)
    {
        g.setColour (juce::Colour (0x8fffffff));
        g.fillEllipse (area);
    }
    // The disc is inset by 3 pixels, so a 14-pixel dot shows an 8-pixel disc; the full bounds take
    // the mouse and carry the hover halo.
    g.setColour (juce::Colour (0xf2f8f9f5));
    g.fillEllipse (3.0f, 3.0f, area.getWidth() - 6.0f, area.getHeight() - 6.0f);
}

//==============================================================================
FilterGraph::FilterControl::FilterControl (FilterGraph& owner) : graph (owner)
{
    // The areas of different bands can overlap, so an area lets clicks through and just its dot
    // takes them.
    setInterceptsMouseClicks (false, true);
    dot.setSize (10, 10);
    addAndMakeVisible (dot);
    // Registered after the first sizing, so that setSize is not heard as an edit.
    dot.addComponentListener (this);
    qProportion = (float) std::pow ((q - qMin) / (qMax - qMin), qSkew);
}

FilterGraph::FilterControl::~FilterControl()
{
    dot.removeComponentListener (this);
}

// Takes values from outside without limiting them to the band's ranges and without telling the
// listeners. A default frequency of -1 keeps the one already stored.
void FilterGraph::FilterControl::setBand (float newFrequency, float newGain, float newQ, float newDefaultFrequency)
{
    frequency = newFrequency;
    gain = newGain;
    q = newQ;
    // The floor at zero matters when q lies below qMin: a negative base with a fractional exponent
    // would give NaN.
    qProportion = (float) std::pow (juce::jmax (0.0, ((double) q - qMin) / (qMax - qMin)), qSkew);
    if (newDefaultFrequency != -1.0f)
        defaultFrequency = newDefaultFrequency;

    // Placing the dot triggers componentMovedOrResized. With notify off, that callback does not
    // take the pixel-rounded position for a user's edit and overwrite the exact values just
    // stored.
    notify = false;
    const auto x = graph.frequencyToX (frequency) - (float) getX();
    const auto y = graph.gainToY (gain) - (float) getY();
    dot.setBounds (juce::jmin (getWidth() - 14, (int) (x - 7.0f)), juce::jmin (getHeight() - 14, (int) (y - 7.0f)), 14, 14);
    // Later moves are measured from here, so this must be the position after the capping at the
    // right and bottom edges.
    placedDot = dot.getPosition();
    notify = true;
}

void FilterGraph::FilterControl::reset()
{
    // setBand is silent, so the reset is reported by hand, as one edit that covers all three
    // values.
    setBand (defaultFrequency, 0.0f, FilterGraph::resetQ, -1.0f);
    graph.bandChangedInternally (*this, { true, true, true });
}

void FilterGraph::FilterControl::wheel (float deltaY)
{
    // The wheel moves a 0 to 1 position, not Q itself, so the skew shapes the steps. With Q from
    // 0.1 to 10 and a skew of 1, a deltaY of 0.4 adds 0.1 to the position and 0.99 to Q. The dot
    // stays put, so no second edit follows.
    qProportion = juce::jlimit (0.0f, 1.0f, qProportion + deltaY * 0.25f);
    q = (float) (std::pow ((double) qProportion, 1.0 / qSkew) * (qMax - qMin) + qMin);
    BandEdit edit;
    edit.q = true;
    graph.bandChangedInternally (*this, edit);
}

// Within a pixel of its area's edge the dot stands for the limit itself; elsewhere the value moves
// on from where it was by the pixels the dot moved, so a drag starts from the band's own value
// rather than from the pixel that shows it.
float FilterGraph::FilterControl::frequencyMovedBy (int dx) const
{
    // The centre of the 14-pixel dot, in the area's coordinates. With a lower limit of 20 Hz the
    // area starts at x = -5 and the limit lies at 7.5, cut to 7, which is the centre of a dot
    // pushed fully left.
    const auto c = dot.getX() + 7;
    if (c <= (int) (graph.frequencyToX ((float) minFrequency) - (float) getX()))
        return (float) minFrequency;
    if (c >= (int) (graph.frequencyToX ((float) maxFrequency) - (float) getX()) - 1)
        return (float) maxFrequency;
    // Pixels are added to the exact x of the stored value, so its fraction survives. On a graph
    // 500 wide one pixel is a factor of about 1.014: 1000 Hz becomes about 1014 Hz.
    const auto moved = graph.xToFrequency (graph.frequencyToX (frequency) + (float) dx);
    return (float) juce::jlimit (minFrequency, maxFrequency, (double) moved);
}

float FilterGraph::FilterControl::gainMovedBy (int dy) const
{
    // y grows downwards, so the top edge stands for the highest gain. Where both gain limits are
    // equal the area is just as high as the dot, and the first test returns that limit.
    const auto c = dot.getY() + 7;
    if (c <= (int) (graph.gainToY ((float) maxGain) - (float) getY()))
        return (float) maxGain;
    if (c >= (int) (graph.gainToY ((float) minGain) - (float) getY()) - 1)
        return (float) minGain;
    const auto moved = graph.yToGain (graph.gainToY (gain) + (float) dy);
    return (float) juce::jlimit (minGain, maxGain, (double) moved);
}

void FilterGraph::FilterControl::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (! notify)
        return;

    // Comparing with the last known place tells which axis moved. A purely sideways drag leaves
    // the gain unflagged and untouched, and a change of size alone reports nothing.
    const auto now = dot.getPosition();
    BandEdit edit;
    edit.frequency = now.x != placedDot.x;
    edit.gain = now.y != placedDot.y;
    if (! edit.frequency && ! edit.gain)
        return;

    if (edit.frequency)
        frequency = frequencyMovedBy (now.x - placedDot.x);
    if (edit.gain)
        gain = gainMovedBy (now.y - placedDot.y);
    // Stored before the listeners run: one that calls setBand in reply sets placedDot itself, and
    // a later assignment would overwrite it with a stale place.
    placedDot = now;
    graph.bandChangedInternally (*this, edit);
}

//==============================================================================
FilterGraph::FilterGraph()
{
    for (int i = 0; i < numBands; ++i)
    {
        responses.add (new BandResponse());
        addAndMakeVisible (controls.add (new FilterControl (*this)));
    }
    setSize (500, 300);
}

FilterGraph::~FilterGraph() = default;

// Listeners are held as plain pointers and not owned, so one must be removed before it is
// destroyed.
void FilterGraph::addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
void FilterGraph::removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

void FilterGraph::setGainRange (float dB)
{
    // This changes the gain mapping but moves no area or dot; those follow at the next
    // setBandRange and setBand.
    gainRange = dB;
    repaint();
}

void FilterGraph::setBandColour (int band, juce::Colour colour)
{
    controls[band]->colour = colour;
}

void FilterGraph::setBandRange (int band, float minF, float maxF, float minG, float maxG)
{
    auto& control = *controls[band];
    control.minFrequency = minF;
    control.maxFrequency = maxF;
    control.minGain = minG;
    control.maxGain = maxG;
    // The margin of 7 is half a dot, which lets the dot's centre reach both limits. The highest
    // gain gives the top edge. The bounds are fixed for the current graph size, so a resize calls
    // for setting them again.
    control.setBounds (juce::Rectangle<int>::leftTopRightBottom ((int) frequencyToX (minF) - 7, (int) gainToY (maxG) - 7,
                                                                 (int) frequencyToX (maxF) + 7, (int) gainToY (minG) + 7));
}

void FilterGraph::setBandQRange (int band, float minQ, float maxQ, float skew)
{
    auto& control = *controls[band];
    control.qMin = minQ;
    control.qMax = maxQ;
    control.qSkew = skew;
    // Q itself is kept; its wheel position is recalculated so the next wheel step starts from the
    // same Q under the new range and skew. qMax must differ from qMin.
    control.qProportion = (float) std::pow (juce::jmax (0.0, ((double) control.q - control.qMin) / (control.qMax - control.qMin)), control.qSkew);
}

void FilterGraph::setBand (int band, float frequency, float gain, float q, float defaultFrequency)
{
    controls[band]->setBand (frequency, gain, q, defaultFrequency);
}

float FilterGraph::getBandFrequency (int band) const { return controls[band]->getFrequency(); }
float FilterGraph::getBandGain (int band) const { return controls[band]->getGain(); }
float FilterGraph::getBandQ (int band) const { return controls[band]->q; }

namespace
{
// Maps a value to 0 to 1, with a skew below 1 giving more room to the low end. For 20 to 20000 and
// a skew of 0.25, 1000 gives about 0.47. The clamp also keeps pow away from negative bases.
double proportion (double value, double low, double high, double skew)
{
    return std::pow (juce::jlimit (0.0, 1.0, (value - low) / (high - low)), skew);
}

// The inverse, without a clamp on p. With the same range and skew, 0.5 gives 0.0625 * 19980 + 20 =
// 1268.75.
double fromProportion (double p, double low, double high, double skew)
{
    return std::pow (p, 1.0 / skew) * (high - low) + low;
}
} // namespace

double FilterGraph::getBandFrequencyProportion (int band) const
{
    const auto& c = *controls[band];
    return proportion (getBandFrequency (band), c.minFrequency, c.maxFrequency, frequencySkew);
}

double FilterGraph::getBandGainProportion (int band) const
{
    const auto& c = *controls[band];
    // A band without a gain range would divide zero by zero in proportion().
    if (c.maxGain == c.minGain)
        return 0.0;
    return proportion (getBandGain (band), c.minGain, c.maxGain, gainSkew);
}

double FilterGraph::getBandQProportion (int band) const
{
    const auto& c = *controls[band];
    // Uses the graph's fixed skew, not the band's own qSkew, so the result can differ from the
    // control's qProportion.
    return proportion (c.q, c.qMin, c.qMax, qSkewOfGraph);
}

double FilterGraph::proportionToBandFrequency (int band, double p) const
{
    const auto& c = *controls[band];
    return fromProportion (p, c.minFrequency, c.maxFrequency, frequencySkew);
}

double FilterGraph::proportionToBandGain (int band, double p) const
{
    const auto& c = *controls[band];
    return fromProportion (p, c.minGain, c.maxGain, gainSkew);
}

double FilterGraph::proportionToBandQ (int band, double p) const
{
    const auto& c = *controls[band];
    return fromProportion (p, c.qMin, c.qMax, qSkewOfGraph);
}

void FilterGraph::setBandResponse (int band, double sampleRate, const juce::IIRCoefficients& coefficients)
{
    // This must be the rate the coefficients were designed at, or the curve is drawn shifted in
    // frequency.
    responses[band]->sampleRate = sampleRate;
    responses[band]->setCoefficients (coefficients);
    repaint();
}

float FilterGraph::magnitudeToDb (double magnitude)
{
    // Written as a negated comparison so that NaN also lands on the floor, along with zero, whose
    // logarithm is minus infinity.
    if (! (magnitude > 0.0))
        return -100.0f;
    return (float) juce::jmax (-100.0, 20.0 * std::log10 (magnitude));
}

float FilterGraph::getResponseMagnitude (float frequencyHz) const
{
    // Multiplying magnitudes adds their decibels. The floor applies once, to the total: -120 dB
    // and +30 dB give -90, not -70.
    double product = 1.0;
    for (auto* response : responses)
        product *= response->magnitudeAt (frequencyHz);
    return magnitudeToDb (product);
}

float FilterGraph::getBandMagnitudeDb (int band, float frequencyHz) const
{
    return magnitudeToDb (responses[band]->magnitudeAt (frequencyHz));
}

float FilterGraph::frequencyToX (float f) const
{
    // 20 Hz lands at 2.5 and 20 kHz at width - 4.5. On a graph 500 wide, 100 Hz lies at about
    // 117.4.
    return std::log (f / minFrequencyHz) / std::log (maxFrequencyHz / minFrequencyHz) * ((float) getWidth() - 7.0f) + 2.5f;
}

float FilterGraph::xToFrequency (float x) const
{
    return minFrequencyHz * std::pow (maxFrequencyHz / minFrequencyHz, (x - 2.5f) / ((float) getWidth() - 7.0f));
}

float FilterGraph::gainToY (float dB) const
{
    const float n = (float) gridLines;
    const float h = (float) getHeight();
    // Scaled so that plus and minus gainRange fall within about a pixel of the outermost of the
    // seven grid lines. With a height of 300 and a range of 24, +24 dB lies at about 40.1 and the
    // top line at 39.1. The factor is negative because y grows downwards.
    return (1.0f - n) * (h - 7.0f) / ((n + 1.0f) * gainRange * 2.0f) * dB + h / 2.0f;
}

float FilterGraph::yToGain (float y) const
{
    const float n = (float) gridLines;
    const float h = (float) getHeight();
    return -(n + 1.0f) * gainRange * 2.0f / ((n - 1.0f) * (h - 7.0f)) * (y - h / 2.0f);
}

int FilterGraph::indexOf (const FilterControl& control) const
{
    return juce::jmax (0, controls.indexOf (&control));
}

void FilterGraph::bandChangedInternally (FilterControl& control, BandEdit edit)
{
    const auto band = indexOf (control);
    // The list is walked directly, so a listener must not add or remove listeners from inside
    // bandChanged.
    for (auto* listener : listeners)
        listener->bandChanged (band, edit);
}

void FilterGraph::setHighlight (FilterControl* control, bool on)
{
    highlight = on;
    // Switching off keeps the last band number; paint looks at it only while highlight is set.
    if (on && control != nullptr)
        highlightedBand = indexOf (*control);
    repaint();
}

void FilterGraph::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto centre = gainToY (0.0f);

    // One point per pixel column: the outline and a fill closed along the 0 dB line.
    const auto trace = [&] (juce::Path& outline, juce::Path& fill, auto&& dbAt) {
        outline.clear();
        fill.clear();
        const auto startY = gainToY (dbAt (minFrequencyHz));
        outline.startNewSubPath (1.5f, startY);
        fill.startNewSubPath (1.5f, centre);
        fill.lineTo (1.5f, startY);
        for (float x = 2.5f; x < w - 1.5f; x += 1.0f)
        {
            const auto y = gainToY (dbAt (xToFrequency (x)));
            outline.lineTo (x, y);
            fill.lineTo (x, y);
        }
        // For a whole-number width the last traced column is w - 2.5, so the fill drops straight
        // down to the 0 dB line before closing.
        fill.lineTo (w - 2.5f, centre);
        fill.closeSubPath();
    };

    if (highlight)
    {
        const auto band = highlightedBand;
        trace (bandOutline, bandFill, [&] (float f) { return getBandMagnitudeDb (band, f); });
        // The 0 dB line joins the outline as a separate stroke, leaving the fill's shape alone.
        bandOutline.startNewSubPath (1.5f, centre);
        bandOutline.lineTo (w - 2.5f, centre);
        g.setColour (controls[band]->colour.brighter (0.25f).withAlpha ((juce::uint8) 0x73));
        g.strokePath (bandOutline, juce::PathStrokeType (1.25f));
        g.setColour (juce::Colour (0x7079a3b6));
        g.fillPath (bandFill);
    }

    trace (curveOutline, curveFill, [&] (float f) { return getResponseMagnitude (f); });
    g.setColour (curveColour.brighter (0.15f));
    g.strokePath (curveOutline, juce::PathStrokeType (1.25f));
    g.setColour (juce::Colour (0x9a3d6a8e));
    g.fillPath (curveFill);

    g.setColour (juce::Colour (0x80ffffff));
    g.setFont (12.0f);
    // The step is the power of ten at or below f: 30, 40 ... 100, 200 ... 1000, 2000. Rounding
    // lets the accumulated float be compared with whole numbers.
    for (float f = 30.0f; f < maxFrequencyHz; f += std::pow (10.0f, std::floor (std::log10 (f))))
    {
        const auto rounded = juce::roundToInt (f);
        juce::String text;
        if (rounded == 30 || rounded == 100 || rounded == 300)
            text = juce::String (rounded);
        else if (rounded == 1000 || rounded == 3000 || rounded == 10000)
            text = juce::String (rounded / 1000) + "k";
        else
            continue;
        g.drawText (text, juce::Rectangle<int> ((int) (frequencyToX (f) - 11.0f), (int) (h / 2.0f + 3.0f), 22, 12),
                    juce::Justification::centred, false);
    }
}

//==============================================================================
juce::Array<FilterGraphLines::VerticalLine> FilterGraphLines::verticalLines()
{
    juce::Array<VerticalLine> lines;
    // Starting at 0.42 for 30 Hz, the brightness reaches 0.84 at 100 Hz; the next step would be
    // 0.90, so 200 Hz wraps to 0.36. Nine steps of a decade then end at 0.84 again, on 1000 and
    // 10000. The limit of 0.89 leaves room for rounding in the sum.
    float v = 0.42f;
    for (float f = 30.0f; f < 20000.0f; f += std::pow (10.0f, std::floor (std::log10 (f))))
    {
        lines.add ({ f, v });
        v += 0.06f;
        if (v >= 0.89f)
            v = 0.36f;
    }
    return lines;
}

void FilterGraphLines::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Must stay the same formula as FilterGraph::frequencyToX, and the two components the same
    // width, or the lines no longer match the curve and its labels.
    const auto x = [&] (float f) {
        return std::log (f / minFrequencyHz) / std::log (maxFrequencyHz / minFrequencyHz) * (w - 7.0f) + 2.5f;
    };

    for (const auto& line : verticalLines())
    {
        g.setColour (juce::Colour (0xff828486).withAlpha (0.52f * line.brightness));
        g.drawLine (x (line.frequencyHz), 2.5f, x (line.frequencyHz), h - 2.5f, 1.0f);
    }

    juce::Path horizontal;
    for (int i = 1; i <= numHorizontalLines; ++i)
    {
        // The height less 7 pixels is split into eight equal parts, with lines at the seven inner
        // borders and none on the edges.
        const auto y = (float) i * (h - 7.0f) / (float) (numHorizontalLines + 1) + 2.5f;
        horizontal.startNewSubPath (2.5f, y);
        horizontal.lineTo (w - 2.5f, y);
    }
    g.setColour (juce::Colour (0xff828486).withAlpha (0.18f));
    g.strokePath (horizontal, juce::PathStrokeType (1.0f));
}
