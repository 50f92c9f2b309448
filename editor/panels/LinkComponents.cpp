/*
 * Draws connectors, a separator line and a drop hint, all from the component's current size. The
 * connector subclasses only supply coordinates, which are turned into pixels at paint time, so a
 * resize needs no extra work here. Every component here lets clicks through.
 */
#include "editor/panels/LinkComponents.h"

LinkComponent::LinkComponent (std::initializer_list<Point> strokePoints, Point dotCentre)
    : points (strokePoints), dot (dotCentre)
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

// Works on each axis alone: in a component 40 pixels high, fromEnd (-3) gives 1 * 40 - 3 = 37,
// while at (2) stays 2 whatever the size.
juce::Point<float> LinkComponent::resolve (Point p) const
{
    return { p.x.fraction * (float) getWidth() + p.x.offset, p.y.fraction * (float) getHeight() + p.y.offset };
}

void LinkComponent::paint (juce::Graphics& g)
{
    juce::Path path;
    for (int i = 0; i < points.size(); ++i)
    {
        const auto p = resolve (points[i]);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    g.setColour (juce::Colour (colourArgb));
    g.strokePath (path, juce::PathStrokeType (strokeWidth));

    // The dot is given by its top-left corner, like the ellipse JUCE fills.
    const auto d = resolve (dot);
    g.fillEllipse (d.x, d.y, dotSize, dotSize);
}

namespace
{
constexpr LinkComponent::Coordinate at (float offset) { return { 0.0f, offset }; }
constexpr LinkComponent::Coordinate fromEnd (float offset) { return { 1.0f, offset }; }
}

// The dot's corner lies 2 pixels left of and above the line's lower end. That is half of dotSize,
// so the dot is centred on the end. MixLink and NoiseLink keep the same relation; moving an end
// means moving its dot too.
ClipLink::ClipLink()
    : LinkComponent ({ { at (5.0f), fromEnd (-3.0f) }, { at (5.0f), at (2.0f) } }, { at (3.0f), fromEnd (-5.0f) })
{
}

MixLink::MixLink()
    : LinkComponent ({ { at (41.5f), at (2.0f) }, { at (41.5f), fromEnd (-3.0f) }, { at (4.5f), fromEnd (-3.0f) } },
                     { at (2.5f), fromEnd (-5.0f) })
{
}

NoiseLink::NoiseLink()
    : LinkComponent ({ { at (4.0f), fromEnd (-3.0f) }, { fromEnd (-2.0f), fromEnd (-3.0f) }, { fromEnd (-2.0f), at (2.0f) } },
                     { at (2.0f), fromEnd (-5.0f) })
{
}

//==============================================================================
StraightLine::StraightLine()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

juce::Colour StraightLine::lineColour() { return juce::Colour (0xff727a81).brighter (0.12f); }

void StraightLine::paint (juce::Graphics& g)
{
    g.setColour (lineColour());
    g.drawLine (2.0f, 2.0f, 2.0f, (float) getHeight() - 2.0f, LinkComponent::strokeWidth);
}

//==============================================================================
DragAndDropOverlay::DragAndDropOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void DragAndDropOverlay::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    g.fillAll (juce::Colour (0xff191b1c).withAlpha (0.885f));

    const auto ink = juce::Colour (0xffd2d2d2).brighter (0.05f);
    g.setColour (ink);
    g.setFont (22.0f);
    g.drawText (hintText, juce::Rectangle<float> (0.0f, h / 2.0f - 25.0f, w, 50.0f), juce::Justification::centred, true);

    // 12 pixels drawn, then 12 left out; the 2 passed to drawDashedLine is the length of this
    // array.
    const float dashes[] = { 12.0f, 12.0f };
    const float inset = 7.0f;
    // The edges run clockwise, so each corner starts one edge and with it a fresh dash. At inset 7
    // the 4-pixel stroke covers 5 to 9 pixels from the border.
    const juce::Line<float> edges[] = {
        { inset, inset, w - inset, inset },
        { w - inset, inset, w - inset, h - inset },
        { w - inset, h - inset, inset, h - inset },
        { inset, h - inset, inset, inset },
    };
    for (const auto& edge : edges)
        g.drawDashedLine (edge, dashes, 2, 4.0f);
}
