#include "tools/skingen/SkinPainter.h"

#include "tools/skingen/Palette.h"

namespace klangmor::skingen
{
namespace
{
using juce::Colour;
using Rect = juce::Rectangle<float>;

constexpr float pi = juce::MathConstants<float>::pi;
// The pointer sweeps 270 degrees, from seven-thirty to four-thirty.
constexpr float startAngle = -0.75f * pi;
constexpr float endAngle = 0.75f * pi;

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// The parts of a frame that do not move: the groove of the value arc, the shadow and the body.
// The light comes from above whatever the knob's position, as on a real panel.
juce::Image paintStill (int size)
{
    const float s = (float) size;
    const juce::Point<float> c (s * 0.5f, s * 0.5f);
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    const float arcRadius = s * 0.43f, arcWidth = s * 0.055f;
    juce::Path groove;
    groove.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.strokePath (groove, { arcWidth + 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded },
                  juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (Colour (0xff0a0b0c));
    g.strokePath (groove, { arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    const float body = s * 0.335f;
    // Soft shadow: a few widening rings of falling alpha, offset downwards.
    for (int i = 6; i >= 1; --i)
    {
        const float spread = s * 0.012f * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.11f));
        g.fillEllipse (Rect (c.x - body - spread, c.y - body - spread + s * 0.035f, 2.0f * (body + spread), 2.0f * (body + spread)));
    }

    const Rect skirt (c.x - body, c.y - body, 2.0f * body, 2.0f * body);
    g.setGradientFill ({ Colour (0xff55595e), c.x, skirt.getY(), Colour (0xff111214), c.x, skirt.getBottom(), false });
    g.fillEllipse (skirt);
    g.setColour (palette::outline);
    g.drawEllipse (skirt.reduced (0.5f), juce::jmax (1.0f, s * 0.012f));

    const float capRadius = body * 0.78f;
    const Rect cap (c.x - capRadius, c.y - capRadius, 2.0f * capRadius, 2.0f * capRadius);
    juce::ColourGradient capFill (Colour (0xff3d4146), c.x - capRadius * 0.3f, c.y - capRadius * 0.6f,
                                  Colour (0xff1d1f22), c.x + capRadius * 0.4f, c.y + capRadius, true);
    g.setGradientFill (capFill);
    g.fillEllipse (cap);
    // A bright lip at the top of the cap and a dark one at the bottom give it its dome.
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.22f), c.x, cap.getY(),
                         juce::Colours::black.withAlpha (0.4f), c.x, cap.getBottom(), false });
    g.drawEllipse (cap, juce::jmax (0.8f, s * 0.012f));
    return image;
}

void paintFrame (juce::Graphics& g, const juce::Image& still, int size, float position)
{
    const float s = (float) size;
    const juce::Point<float> c (s * 0.5f, s * 0.5f);
    const float angle = startAngle + position * (endAngle - startAngle);
    const float arcRadius = s * 0.43f, arcWidth = s * 0.055f;

    g.drawImageAt (still, 0, 0);

    if (position > 0.0f)
    {
        juce::Path value;
        value.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setColour (palette::litGlow.withMultipliedAlpha (0.5f));
        g.strokePath (value, { arcWidth * 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        g.setColour (palette::lit);
        g.strokePath (value, { arcWidth * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }

    // Knurls on the skirt turn with the knob.
    const float body = s * 0.335f;
    const int knurls = 30;
    for (int i = 0; i < knurls; ++i)
    {
        const float a = angle + (float) i * 2.0f * pi / (float) knurls;
        const float shade = 0.5f + 0.5f * std::cos (a);   // brighter where the light falls, at the top
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine ({ polar (c, body * 0.82f, a), polar (c, body * 0.97f, a) }, juce::jmax (0.7f, s * 0.012f));
        g.setColour (juce::Colours::white.withAlpha (0.04f + 0.1f * shade));
        const float b = a + 0.05f;
        g.drawLine ({ polar (c, body * 0.82f, b), polar (c, body * 0.97f, b) }, juce::jmax (0.5f, s * 0.008f));
    }

    // The pointer: a light line with a dark groove beside it, from near the centre to the cap's rim.
    const float capRadius = body * 0.78f;
    const float width = juce::jmax (1.6f, s * 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawLine ({ polar (c, capRadius * 0.3f, angle).translated (0.0f, s * 0.01f),
                  polar (c, capRadius * 0.95f, angle).translated (0.0f, s * 0.01f) }, width + 1.0f);
    g.setColour (palette::pointer);
    juce::Path pointer;
    pointer.startNewSubPath (polar (c, capRadius * 0.3f, angle));
    pointer.lineTo (polar (c, capRadius * 0.92f, angle));
    g.strokePath (pointer, { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}
} // namespace

juce::Image paintKnobStrip (int frameSize, int frames)
{
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true, juce::SoftwareImageType());
    const auto still = paintStill (frameSize);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, k * frameSize);
        g.reduceClipRegion (0, 0, frameSize, frameSize);
        paintFrame (g, still, frameSize, frames > 1 ? (float) k / (float) (frames - 1) : 0.0f);
    }
    return strip;
}
} // namespace klangmor::skingen
