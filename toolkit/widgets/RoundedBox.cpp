/*
 * Draws framed panels from two shared helpers, one for the fill and one for the edge line and
 * frame. Each paint passes its component's own colours and corner size to the helpers it needs, so
 * a back and a front component of equal bounds together give the same picture as one full box.
 */
#include "toolkit/widgets/RoundedBox.h"

namespace torvo
{

namespace
{
// The fill stops one pixel above the edge line so the edge colour shows below the black frame.
juce::Rectangle<float> fillArea (const juce::Component& c)
{
    return { 1.0f, 1.0f, (float) c.getWidth() - 2.0f, (float) c.getHeight() - 3.0f };
}

juce::Rectangle<float> edgeArea (const juce::Component& c)
{
    // In a box 40 pixels high this ends at y 39 and fillArea at y 38; the other three sides
    // coincide.
    return { 1.0f, 1.0f, (float) c.getWidth() - 2.0f, (float) c.getHeight() - 2.0f };
}

void paintFill (juce::Graphics& g, const juce::Component& c, juce::Colour fill, int cornerSize)
{
    g.setColour (fill);
    g.fillRoundedRectangle (fillArea (c), (float) cornerSize);
}

void paintFrame (juce::Graphics& g, const juce::Component& c, juce::Colour edge, juce::Colour outline, int cornerSize)
{
    // The edge goes first: the outline then covers it along the top, leaving its lower line in
    // view.
    g.setColour (edge);
    g.drawRoundedRectangle (edgeArea (c), (float) cornerSize, 1.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (fillArea (c), (float) cornerSize, 1.0f);
}

void makePassive (juce::Component& c, bool buffered)
{
    c.setInterceptsMouseClicks (false, false);
    // A buffered component is drawn from its cached image, so a changed colour member shows only
    // after repaint().
    c.setBufferedToImage (buffered);
}
} // namespace

RoundedBox::RoundedBox() { makePassive (*this, true); }

void RoundedBox::paint (juce::Graphics& g)
{
    paintFill (g, *this, fillColour, cornerSize);
    paintFrame (g, *this, edgeColour, outlineColour, cornerSize);
}

TorvoTopBox::TorvoTopBox() { makePassive (*this, false); }

void TorvoTopBox::paint (juce::Graphics& g)
{
    paintFill (g, *this, fillColour, cornerSize);
    paintFrame (g, *this, edgeColour, outlineColour, cornerSize);
}

RoundedBoxFront::RoundedBoxFront() { makePassive (*this, true); }

void RoundedBoxFront::paint (juce::Graphics& g)
{
    paintFrame (g, *this, edgeColour, outlineColour, cornerSize);
}

RoundedBoxBack::RoundedBoxBack() { makePassive (*this, true); }

void RoundedBoxBack::paint (juce::Graphics& g)
{
    paintFill (g, *this, fillColour, cornerSize);
}

} // namespace torvo
