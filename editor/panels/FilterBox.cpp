/*
 * Computes a biquad's magnitude response and paints it as the face of the filter type box. The
 * setters turn parameter values into the display filter's frequency, q and kind and raise
 * needsRepaint when a value changed; they don't repaint by themselves. Painting then asks the
 * filter for its level at one frequency after another and maps the decibels to pixels.
 */
#include "editor/panels/FilterBox.h"

#include <cmath>

void EqDisplayFilter::setType (int newType)
{
    type = newType;
    updateCoefficients();
}

// Bilinear-transform design around k = tan(pi * w). The clamp holds w below 0.5, where the tangent
// has its pole, and above 0, where k would vanish. Only local copies are clamped; frequency and q
// keep their values.
void EqDisplayFilter::updateCoefficients()
{
    const auto w = juce::jlimit (0.00000004, 0.49999999, frequency);
    const auto qc = juce::jlimit (0.1, 10.0, q);
    const auto k = std::tan (juce::MathConstants<double>::pi * w);
    const auto norm = 1.0 / (1.0 + k / qc + k * k);
    b1 = 2.0 * (k * k - 1.0) * norm;
    b2 = (1.0 - k / qc + k * k) * norm;

    switch (type)
    {
        case highPass: a0 = norm; a1 = -2.0 * a0; a2 = a0; break;
        case bandPass: a0 = k / qc * norm; a1 = 0.0; a2 = -a0; break;
        case notch:    a0 = (1.0 + k * k) * norm; a1 = 2.0 * (k * k - 1.0) * norm; a2 = a0; break;
        case lowPass:
        default:       a0 = k * k * norm; a1 = 2.0 * a0; a2 = a0; break;
    }
}

// Evaluates the transfer function on the unit circle at angle pi * x, with both parts multiplied
// by z squared. For the low pass at x = 0 numerator and denominator both come to 4 * k * k * norm,
// which gives 0 dB. Coefficients are recomputed on each call, so setCutoff and setResonance need
// only store their values.
double EqDisplayFilter::magnitudeDb (double x)
{
    updateCoefficients();
    const auto c = std::cos (juce::MathConstants<double>::pi * x);
    const auto s = std::sin (juce::MathConstants<double>::pi * x);
    const auto numRe = a0 * (c * c - s * s) + a1 * c + a2;
    const auto numIm = 2.0 * a0 * c * s + a1 * s;
    const auto denRe = c * c - s * s + b1 * c + b2;
    const auto denIm = 2.0 * c * s + b1 * s;
    const auto m = std::hypot (numRe, numIm) / std::hypot (denRe, denIm);
    // The negated test catches NaN as well as zero, whose logarithm would be minus infinity.
    if (! (m > 0.0) || ! std::isfinite (m))
        return -100.0;
    return juce::jmax (-100.0, 20.0 * std::log10 (m));
}

//==============================================================================
FilterBox::FilterBox()
{
    // The curve is the whole face: the combo box's own text stays invisible.
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setBufferedToImage (true);
}

void FilterBox::setCutoff (float value)
{
    if (value == lastCutoff)
        return;
    // Logarithmic from 20 Hz to 20 kHz: a value of 0.5 gives about 632 Hz.
    auto cutoff = std::exp (std::log (20.0) + (std::log (20000.0) - std::log (20.0)) * (double) value);
    cutoff = juce::jmin (juce::jmax (cutoff, 1.0), EqDisplayFilter::maxCutoffHz);
    displayFilter.frequency = cutoff / EqDisplayFilter::sampleRate;
    lastCutoff = value;
    needsRepaint = true;
}

void FilterBox::setResonance (float value)
{
    if (value == lastResonance)
        return;
    displayFilter.q = juce::jlimit (0.1, 10.0, 10.0 * (double) value);
    lastResonance = value;
    needsRepaint = true;
}

// Indices come in pairs, two-pole then four-pole: index 5 gives kind 5 / 2 = 2, the band pass, and
// being odd means four poles.
void FilterBox::setFilterType (int index)
{
    if (index == lastTypeIndex)
        return;
    displayFilter.setType (juce::jlimit (0, 3, index / 2));
    lastTypeIndex = index;
    setSelectedItemIndex (index, juce::dontSendNotification);
    needsRepaint = true;
    fourPole = (index % 2) != 0;
    decibelRange = fourPole ? 40.0f : 20.0f;
}

void FilterBox::setActive (bool isActive)
{
    if (isActive == active)
        return;
    active = isActive;
    curveColour = juce::Colour (active ? activeColour : inactiveColour);
    needsRepaint = true;
}

float FilterBox::decibelsToY (double dB) const
{
    const auto h = (float) getHeight();
    return -h / (2.0f * decibelRange) * (float) dB + h / 2.0f;
}

void FilterBox::drawResponseCurve()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float t = lineThickness * 0.5f;
    // The fill closes below the curve at the box's bottom as its parent sees it; anything below
    // the box is clipped away.
    const float bottom = (float) getY() + h;
    // Four poles are drawn by scaling the biquad's decibels: -10 dB becomes -25 dB, on the wider
    // 40 dB range.
    const auto fourPoleScale = fourPole ? 2.5 : 1.0;

    curve.startNewSubPath (-t, bottom - t);
    curve.lineTo (-t, decibelsToY (magnitudeAt (minFrequencyHz / maxFrequencyHz)));
    for (float x = 0.0f; x < w + t; x += t)
    {
        const auto f = minFrequencyHz * std::pow (1000.0, (double) (x / w));
        curve.lineTo (x, decibelsToY (magnitudeAt (f / maxFrequencyHz) * fourPoleScale));
    }
    curve.lineTo (w + t, decibelsToY (magnitudeAt (1.0)));
    curve.lineTo (w + t, bottom - t);
}

void FilterBox::paint (juce::Graphics& g)
{
    // The path is a member, so the previous outline has to go or the new one would be added to it.
    curve.clear();
    drawResponseCurve();
    curve.closeSubPath();
    g.setColour (curveColour.withAlpha (0.8f));
    g.strokePath (curve, juce::PathStrokeType (lineThickness));
    g.setColour (curveColour.withAlpha ((juce::uint8) 0x9a));
    g.fillPath (curve);
}

void FilterBox::resized()
{
    repaint();
}
