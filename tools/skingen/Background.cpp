#include "tools/skingen/SkinPainter.h"

#include "editor/layout/DesignLayout.h"
#include "tools/skingen/Palette.h"

namespace klangmor::skingen
{
namespace
{
using juce::Colour;
using Rect = juce::Rectangle<float>;

Rect toRect (layout::Rect r)
{
    return { (float) r.x, (float) r.y, (float) r.width, (float) r.height };
}

// The panels in design pixels, taken from the window's layout so the pictures sit under the
// widgets: the lower row is the four modules' dimming areas with a title bar above each, the
// upper row one panel around the two model sections and the output column.
constexpr float titleBarTop = 315.0f;
constexpr float rowLeft = 22.0f;
constexpr float rowRight = 1008.0f;
constexpr float upperTop = 52.0f;
constexpr float upperBottom = 310.0f;

Rect lowerPanel (layout::Section section)
{
    for (const auto& s : layout::sections)
        if (s.section == section)
        {
            const auto area = toRect (s.overlay);
            return area.withTop (titleBarTop);
        }
    return {};
}

void raisedPanel (juce::Graphics& g, Rect r, float corner, Colour top, Colour bottom)
{
    // A soft shadow below, the face, a black outline and a light top edge.
    for (int i = 3; i >= 1; --i)
    {
        g.setColour (juce::Colours::black.withAlpha (0.16f));
        g.fillRoundedRectangle (r.translated (0.0f, 1.0f + (float) i * 0.6f).expanded ((float) i * 0.7f), corner + (float) i);
    }
    g.setGradientFill ({ top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false });
    g.fillRoundedRectangle (r, corner);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (r, corner, 1.0f);
    g.setColour (palette::edge);
    g.drawLine (r.getX() + corner, r.getY() + 1.0f, r.getRight() - corner, r.getY() + 1.0f, 0.5f);
}

// A recess: darker face, shadow along the top and left inner edges, light along the bottom.
void recess (juce::Graphics& g, Rect r, float corner, Colour face)
{
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (r.translated (0.0f, 0.75f).expanded (0.5f), corner);
    g.setColour (palette::outline);
    g.fillRoundedRectangle (r.expanded (0.5f), corner);
    g.setGradientFill ({ face.darker (0.35f), 0.0f, r.getY(), face, 0.0f, r.getY() + juce::jmin (12.0f, r.getHeight() * 0.5f), false });
    g.fillRoundedRectangle (r, corner);
}

// The strip across the top of a section, where its title and enable switch sit, with a dark
// line and a faint blue one under it.
void titleBar (juce::Graphics& g, Rect bar, bool roundLeft, bool roundRight)
{
    juce::Path shape;
    shape.addRoundedRectangle (bar.getX(), bar.getY(), bar.getWidth(), bar.getHeight(), 4.0f, 4.0f, roundLeft, roundRight, false, false);
    g.setGradientFill ({ palette::titleBarTop, 0.0f, bar.getY(), palette::titleBarBottom, 0.0f, bar.getBottom(), false });
    g.fillPath (shape);
    g.setColour (palette::outline);
    g.drawLine (bar.getX(), bar.getBottom() + 0.5f, bar.getRight(), bar.getBottom() + 0.5f, 1.0f);
    juce::ColourGradient accent (palette::lit.withAlpha (0.0f), bar.getX(), 0.0f, palette::lit.withAlpha (0.0f), bar.getRight(), 0.0f, false);
    accent.addColour (0.5, palette::lit.withAlpha (0.35f));
    g.setGradientFill (accent);
    g.fillRect (Rect (bar.getX(), bar.getBottom() + 1.0f, bar.getWidth(), 0.5f));
}

void engravedLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b)
{
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawLine ({ a, b }, 1.0f);
    const bool vertical = std::abs (a.x - b.x) < std::abs (a.y - b.y);
    const auto offset = vertical ? juce::Point<float> (1.0f, 0.0f) : juce::Point<float> (0.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawLine ({ a + offset, b + offset }, 1.0f);
}

// A strip of loudspeaker grille: rows of small round holes, every other row shifted by half a
// step, pressed into a recess.
void grille (juce::Graphics& g, Rect area)
{
    recess (g, area, 4.0f, Colour (0xff1a1b1d));
    constexpr float step = 4.0f, hole = 1.3f;
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.reduced (2.0f).toNearestInt());
    int row = 0;
    for (float y = area.getY() + 3.0f; y < area.getBottom() - 1.0f; y += step * 0.866f, ++row)
        for (float x = area.getX() + 3.0f + (row % 2 == 0 ? 0.0f : step * 0.5f); x < area.getRight() - 1.0f; x += step)
        {
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillEllipse (x - hole, y - hole + 0.5f, 2.0f * hole, 2.0f * hole);
            g.setColour (Colour (0xff050506));
            g.fillEllipse (x - hole, y - hole, 2.0f * hole, 2.0f * hole);
        }
}

void screw (juce::Graphics& g, juce::Point<float> c)
{
    const float r = 3.2f;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (c.x - r - 0.5f, c.y - r, 2.0f * r + 1.0f, 2.0f * r + 1.5f);
    g.setGradientFill ({ Colour (0xff5a5e63), c.x, c.y - r, Colour (0xff202225), c.x, c.y + r, false });
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawLine (c.x - r * 0.6f, c.y + r * 0.35f, c.x + r * 0.6f, c.y - r * 0.35f, 0.8f);
}

// Fine grain over the whole picture: a fixed seed, so every build draws the same grain.
void grain (juce::Image& image)
{
    juce::Random random (0x4b4c4d);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        // A faint horizontal brushing: each row shifts a little as a whole.
        const int rowShift = random.nextInt (3) - 1;
        for (int x = 0; x < pixels.width; ++x)
        {
            auto& p = *reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y));
            const int delta = rowShift + random.nextInt (5) - 2;
            auto channel = [delta] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + delta); };
            p.setARGB (255, channel (p.getRed()), channel (p.getGreen()), channel (p.getBlue()));
        }
    }
}
} // namespace

juce::Image paintBackground (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) width / (float) layout::canvasWidth,
                                                      (float) height / (float) layout::canvasHeight));
        const Rect canvas = toRect (layout::canvas);

        g.setGradientFill ({ Colour (0xff18191b), 0.0f, 0.0f, Colour (0xff0e0f10), 0.0f, canvas.getBottom(), false });
        g.fillRect (canvas);

        // Header bar with a shadow line under it.
        const Rect headerBar (0.0f, 0.0f, canvas.getWidth(), 46.0f);
        g.setGradientFill ({ palette::headerTop, 0.0f, 0.0f, palette::headerBottom, 0.0f, headerBar.getBottom(), false });
        g.fillRect (headerBar);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawLine (0.0f, 0.5f, canvas.getWidth(), 0.5f, 1.0f);
        g.setColour (palette::outline);
        g.drawLine (0.0f, 46.0f, canvas.getWidth(), 46.0f, 1.0f);
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.45f), 0.0f, 46.5f, juce::Colours::transparentBlack, 0.0f, 52.0f, false });
        g.fillRect (Rect (0.0f, 46.5f, canvas.getWidth(), 5.5f));

        // Between the preset bar and the right-hand buttons, a strip of speaker grille.
        const auto presetBar = toRect (layout::headerPlace (layout::HeaderItem::presetBar));
        const auto rightBar = toRect (layout::headerPlace (layout::HeaderItem::rightBar));
        grille (g, Rect (presetBar.getRight() + 16.0f, presetBar.getY() + 2.0f,
                         rightBar.getX() - presetBar.getRight() - 32.0f, presetBar.getHeight() - 4.0f));

        // Upper row: the microphone and loudspeaker sections and the output column, one panel
        // with engraved dividers midway between them.
        const Rect upper (rowLeft, upperTop, rowRight - rowLeft, upperBottom - upperTop);
        raisedPanel (g, upper, 5.0f, palette::panelTop, palette::panelBottom);

        const auto micPicture = toRect (layout::box (layout::Box::micPicture).bounds);
        const auto speakerPicture = toRect (layout::box (layout::Box::speakerPicture).bounds);
        const float micSpeakerDivider = std::round ((micPicture.getRight() + speakerPicture.getX()) * 0.5f);
        const float outputDivider = std::round ((speakerPicture.getRight() + (float) layout::knob (layout::Knob::input).x) * 0.5f);
        for (float x : { micSpeakerDivider, outputDivider })
            engravedLine (g, { x, upper.getY() + 1.0f }, { x, upper.getBottom() - 10.0f });

        // The model sections' top rows, like the lower modules' title bars: EQ button, model name
        // and enable switch sit in them.
        const float barBottom = micPicture.getY() - 3.5f;
        titleBar (g, Rect (upper.getX() + 1.0f, upper.getY() + 1.0f, micSpeakerDivider - upper.getX() - 1.5f, barBottom - upper.getY() - 1.0f), true, false);
        titleBar (g, Rect (micSpeakerDivider + 1.0f, upper.getY() + 1.0f, outputDivider - micSpeakerDivider - 1.5f, barBottom - upper.getY() - 1.0f), false, false);

        // Behind each model picture a dark stage with a soft light in the middle.
        for (auto picture : { micPicture, speakerPicture })
        {
            const auto stage = picture.expanded (1.0f);
            recess (g, stage, 4.0f, Colour (0xff15171a));
            juce::ColourGradient light (Colour (0xff2a2e33), stage.getCentreX(), stage.getCentreY() - 10.0f,
                                        Colour (0xff121416), stage.getCentreX(), stage.getBottom() + 40.0f, true);
            g.setGradientFill (light);
            g.fillRoundedRectangle (stage.reduced (1.5f), 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawRoundedRectangle (stage.reduced (1.0f), 3.0f, 1.0f);
        }

        // The model name fields: dark slots the name text sits in.
        for (auto id : { layout::Box::micName, layout::Box::speakerName })
            recess (g, toRect (layout::box (id).bounds).reduced (0.0f, 1.0f), 3.0f, Colour (0xff141517));

        // The output column: a well under the routing strip and an engraved line above the
        // dry and wet pair.
        const auto routing = toRect (layout::panel (layout::Panel::routingButtonFrame).bounds);
        recess (g, routing, 3.0f, palette::well);
        const float dryTop = (float) layout::knob (layout::Knob::dry).y;
        engravedLine (g, { routing.getX() + 4.0f, dryTop - 9.0f }, { routing.getRight() - 4.0f, dryTop - 9.0f });

        for (auto corner : { juce::Point<float> (upper.getX() + 7.0f, upper.getY() + 7.0f),
                             juce::Point<float> (upper.getRight() - 7.0f, upper.getY() + 7.0f),
                             juce::Point<float> (upper.getX() + 7.0f, upper.getBottom() - 7.0f),
                             juce::Point<float> (upper.getRight() - 7.0f, upper.getBottom() - 7.0f) })
            screw (g, corner);

        // Lower row: the four modules, each with its title bar.
        for (auto section : { layout::Section::drive, layout::Section::compressor, layout::Section::filter, layout::Section::noise })
        {
            const auto panel = lowerPanel (section);
            raisedPanel (g, panel, 5.0f, palette::panelTop, palette::panelBottom);
            titleBar (g, Rect (panel.getX() + 1.0f, panel.getY() + 1.0f, panel.getWidth() - 2.0f, 340.5f - titleBarTop), true, true);
        }

        // A little darker towards the corners, so the eye stays on the controls.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, canvas.getCentreX(), canvas.getCentreY(),
                                       juce::Colours::black.withAlpha (0.22f), 0.0f, 0.0f, true);
        g.setGradientFill (vignette);
        g.fillRect (canvas);
    }
    grain (image);
    return image;
}
} // namespace klangmor::skingen
