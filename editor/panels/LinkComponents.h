#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window's small drawings: connectors that tie neighbouring controls together, the
// separator between knob groups, and the drop hint over the noise module. Each only paints; none
// takes clicks, so the controls under and beside them stay usable.
// Threads: message thread only.

// A connector: a stroked polyline ending in a dot, drawn in the caption colour. The points are
// given relative to the component's size so one class draws all three connectors.
class LinkComponent : public juce::Component
{
public:
    // A coordinate: offset plus a fraction of the component's width or height.
    struct Coordinate
    {
        float fraction, offset;
    };
    struct Point
    {
        Coordinate x, y;
    };

    LinkComponent (std::initializer_list<Point> strokePoints, Point dotCentre);
    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 colourArgb = 0xffd2d2d2;
    static constexpr float strokeWidth = 1.25f;
    static constexpr float dotSize = 4.0f;

private:
    juce::Point<float> resolve (Point p) const;

    juce::Array<Point> points;
    Point dot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkComponent)
};

// Soft clip switch down to the dry and wet knobs.
class ClipLink : public LinkComponent
{
public:
    ClipLink();
};

// Soft clip switch to the single mix knob.
class MixLink : public LinkComponent
{
public:
    MixLink();
};

// Envelope switch to the noise level knob.
class NoiseLink : public LinkComponent
{
public:
    NoiseLink();
};

// The vertical line between knob groups of a model row.
class StraightLine : public juce::Component
{
public:
    StraightLine();
    void paint (juce::Graphics& g) override;

    static juce::Colour lineColour();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StraightLine)
};

// Shown over the noise module while an audio file is dragged over it: the drop zone.
class DragAndDropOverlay : public juce::Component
{
public:
    DragAndDropOverlay();
    void paint (juce::Graphics& g) override;

    static constexpr const char* hintText = "Drop samples here";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragAndDropOverlay)
};
