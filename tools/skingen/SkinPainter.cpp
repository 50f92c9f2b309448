/*
 * Turns a picture's file name and pixel size into a painted image, and an icon's name into
 * coloured vector layers. paintPicture searches the table of recipes for the name and runs the
 * painter stored there, which starts from a fresh image and builds it up from back to front:
 * shadow or glow, body, edge, then symbol. Blurred parts are painted on a separate layer of the
 * same size and laid over the picture before the sharp shape that belongs to them. The painters
 * share no state apart from that table, which is built once, so pictures can be asked for in any
 * order.
 */
#include "tools/skingen/SkinPainter.h"

#include "tools/skingen/Glyphs.h"
#include "tools/skingen/Palette.h"

namespace klangmor::skingen
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using Rect = juce::Rectangle<float>;

constexpr float pi = juce::MathConstants<float>::pi;

// The true argument clears the pixels, so whatever is left unpainted stays fully transparent. The
// software image type keeps them in ordinary memory and not in a platform's native image.
Image blank (int width, int height)
{
    return Image (Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// A soft copy of whatever `paint` draws, blurred: the glow of lit symbols and the shadows under
// raised shapes.
template <typename Painter>
void drawBlurred (Graphics& g, int width, int height, float radius, Painter&& paint)
{
    // The layer is as large as the picture, so paint can use the same coordinates as the drawing
    // on g.
    auto layer = blank (width, height);
    {
        // The inner scope ends this context before the layer's pixels are read for the blur.
        Graphics lg (layer);
        paint (lg);
    }
    // The kernel needs an odd size to have a centre pixel, hence the final bit: a radius of 3
    // gives 6 and then 7, a radius of 2.5 gives 5. Very small radii still get 3.
    const int size = juce::jmax (3, (int) std::ceil (radius * 2.0f) | 1);
    juce::ImageConvolutionKernel kernel (size);
    kernel.createGaussianBlur (radius);
    auto blurred = blank (width, height);
    kernel.applyToImage (blurred, layer, layer.getBounds());
    // drawImageAt uses the opacity of g's current colour, so a faint colour set just before the
    // call thins the blur too. Blur that reaches beyond the picture's edge is cut off.
    g.drawImageAt (blurred, 0, 0);
}

// Works from the glyph's own bounds, so the units it was drawn in do not matter. Proportions are
// kept: a glyph of 100 by 50 put in a 20 by 20 area becomes 20 by 10, with 5 free above and below.
juce::AffineTransform fitting (const Path& glyph, Rect area)
{
    return juce::RectanglePlacement (juce::RectanglePlacement::centred)
        .getTransformToFit (glyph.getBounds(), area);
}

// A symbol in `colour`; lit symbols carry a blue halo.
void drawGlyph (Graphics& g, int width, int height, const Path& glyph, Rect area, Colour colour, bool glow)
{
    const auto& shape = glyph;
    const auto transform = fitting (shape, area);
    // The halo grows with the symbol but keeps a radius of at least 1.5: an area 30 wide gives
    // 2.7, one 10 wide gives 1.5 and not 0.9.
    if (glow)
        drawBlurred (g, width, height, juce::jmax (1.5f, area.getWidth() * 0.09f), [&] (Graphics& lg)
        {
            lg.setColour (palette::lit.withAlpha (0.9f));
            lg.fillPath (shape, transform);
        });
    else
    {
        // A dark symbol sits pressed into its face: a faint light line under it.
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        // The offset has a fixed half pixel so that the line still shows under small symbols. An
        // area 20 high moves it down by 1.1.
        g.fillPath (shape, transform.translated (0.0f, area.getHeight() * 0.03f + 0.5f));
    }
    g.setColour (colour);
    // The sharp symbol goes last, covering the middle of the halo or all but the lower rim of the
    // light copy.
    g.fillPath (shape, transform);
}

// The round face shared by the power, settings, close and phase buttons.
void drawRoundButton (Graphics& g, int width, int height, Rect disc, bool litRing)
{
    const float size = disc.getWidth();
    // The shadow comes before the bezel, which hides all of it except the soft edge that spreads
    // out below.
    drawBlurred (g, width, height, size * 0.06f, [&] (Graphics& lg)
    {
        lg.setColour (juce::Colours::black.withAlpha (0.8f));
        lg.fillEllipse (disc.translated (0.0f, size * 0.04f));
    });

    // Bezel: lit from above.
    g.setGradientFill ({ palette::metalLight, disc.getCentreX(), disc.getY(),
                         palette::metalDark, disc.getCentreX(), disc.getBottom(), false });
    g.fillEllipse (disc);

    // What the face leaves free is the visible bezel: 8.5 wide on each side for a disc of 100.
    const auto face = disc.reduced (size * 0.085f);
    // A radial fill centred a fifth of the way down the face, with its outer colour reached at the
    // bottom, so the light seems to come from above.
    juce::ColourGradient faceFill (palette::capLight, face.getCentreX(), face.getY() + face.getHeight() * 0.2f,
                                   palette::capDark, face.getCentreX(), face.getBottom(), true);
    g.setGradientFill (faceFill);
    g.fillEllipse (face);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (face, juce::jmax (0.8f, size * 0.02f));
    g.setColour (palette::outline);
    g.drawEllipse (disc.reduced (0.5f), 1.0f);

    if (litRing)
    {
        // The ring runs along the middle of the bezel. For a disc of 100 the line is 3.5 thick
        // around an inset of 4.5, so it covers 2.75 to 6.25 of the 8.5 available. The blurred copy
        // is thicker, and its glow spreads onto the face and outside the disc.
        const auto ring = disc.reduced (size * 0.045f);
        drawBlurred (g, width, height, size * 0.08f, [&] (Graphics& lg)
        {
            lg.setColour (palette::lit);
            lg.drawEllipse (ring, size * 0.06f);
        });
        g.setColour (palette::lit.brighter (0.3f));
        g.drawEllipse (ring, size * 0.035f);
    }
}

// glyphScale is a share of the disc's diameter, not of the picture. In this button only the symbol
// lights up, as the ring is always off.
Image roundButton (int width, int height, const Path& glyph, float glyphScale, bool lit)
{
    auto image = blank (width, height);
    Graphics g (image);
    // The disc follows the shorter side less 4, which leaves room for the shadow. A picture of 48
    // by 44 gets a disc of 40 at 4, 1.5: half a pixel above the middle, with 2.5 free below it.
    const float size = (float) juce::jmin (width, height) - 4.0f;
    const Rect disc ((float) width * 0.5f - size * 0.5f, (float) height * 0.5f - size * 0.5f - 0.5f, size, size);
    drawRoundButton (g, width, height, disc, false);
    drawGlyph (g, width, height, glyph, disc.withSizeKeepingCentre (size * glyphScale, size * glyphScale),
               lit ? palette::lit.brighter (0.15f) : palette::glyphDark, lit);
    return image;
}

// Always square, and the one button here whose ring lights together with its symbol.
Image smallPower (int size, bool lit)
{
    auto image = blank (size, size);
    Graphics g (image);
    const float d = (float) size - 4.0f;
    const Rect disc (2.0f, 1.5f, d, d);
    drawRoundButton (g, size, size, disc, lit);
    // Dark: the symbol keeps a muted blue so the switch reads as a switch; lit: it shines white.
    drawGlyph (g, size, size, glyphs::power(), disc.withSizeKeepingCentre (d * 0.46f, d * 0.46f),
               lit ? Colour (0xffe8f3ff) : palette::litDeep.brighter (0.2f), lit);
    return image;
}

// A symbol with no face behind it. area is in the picture's pixels, and darkColour counts only
// while the symbol is unlit.
Image bareGlyph (int width, int height, const Path& glyph, Rect area, bool lit, Colour darkColour)
{
    auto image = blank (width, height);
    Graphics g (image);
    // An unlit symbol gets a soft black shadow one pixel lower to lift it off whatever it is laid
    // on. A lit one has its halo from drawGlyph instead.
    if (! lit)
        drawBlurred (g, width, height, 1.2f, [&] (Graphics& lg)
        {
            lg.setColour (juce::Colours::black.withAlpha (0.9f));
            lg.fillPath (glyph, fitting (glyph, area.translated (0.0f, 1.0f)));
        });
    drawGlyph (g, width, height, glyph, area, lit ? palette::lit.brighter (0.15f) : darkColour, lit);
    return image;
}

// Has a single state, so the symbol is drawn without a glow.
Image wrenchButton (int width, int height)
{
    auto image = blank (width, height);
    Graphics g (image);
    const float d = (float) juce::jmin (width, height) - 4.0f;
    // Centred across, but held 1.5 from the top, so any extra height of the picture stays empty
    // below the disc.
    const Rect disc ((float) width * 0.5f - d * 0.5f, 1.5f, d, d);
    drawBlurred (g, width, height, d * 0.06f, [&] (Graphics& lg)
    {
        lg.setColour (juce::Colours::black.withAlpha (0.8f));
        lg.fillEllipse (disc.translated (0.0f, d * 0.05f));
    });
    g.setGradientFill ({ Colour (0xff2a2c2f), disc.getCentreX(), disc.getY(),
                         Colour (0xff050505), disc.getCentreX(), disc.getBottom(), false });
    g.fillEllipse (disc);
    g.setColour (Colour (0xff0a0a0a));
    g.fillEllipse (disc.reduced (d * 0.08f));
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawEllipse (disc.reduced (d * 0.08f), 0.8f);
    drawGlyph (g, width, height, glyphs::wrench(), disc.withSizeKeepingCentre (d * 0.52f, d * 0.52f),
               Colour (0xffc4c8cc), false);
    return image;
}

// The slide switch: a slot with a handle at the left (off) or right (on).
Image toggleSwitch (int width, int height, bool on)
{
    auto image = blank (width, height);
    Graphics g (image);
    // The slot is always 28 high, so the picture must be taller than that. At 60 by 44 it lies at
    // 4, 8 and is 52 wide.
    const Rect slot (4.0f, (float) height * 0.5f - 14.0f, (float) width - 8.0f, 28.0f);
    const float r = slot.getHeight() * 0.5f;

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRoundedRectangle (slot.translated (0.0f, 1.0f), r);
    if (on)
    {
        drawBlurred (g, width, height, 3.0f, [&] (Graphics& lg)
        {
            lg.setColour (palette::lit.withAlpha (0.7f));
            lg.fillRoundedRectangle (slot, r);
        });
        g.setGradientFill ({ palette::lit.brighter (0.1f), 0.0f, slot.getY(), palette::litDeep, 0.0f, slot.getBottom(), false });
    }
    else
        g.setGradientFill ({ Colour (0xff08090a), 0.0f, slot.getY(), Colour (0xff1a1c1e), 0.0f, slot.getBottom(), false });
    // Shared by both states: it fills with the gradient that the branch above has just set, so
    // nothing may change the fill in between.
    g.fillRoundedRectangle (slot, r);
    g.setColour (palette::outline);
    g.drawRoundedRectangle (slot.reduced (0.5f), r, 1.0f);

    const float d = (float) height - 10.0f;
    // The handle reaches 2 past the slot at either end, so the two pictures mirror each other. At
    // 60 by 44 its diameter is 34 and it spans 2 to 36 when off, 24 to 58 when on.
    const Rect handle (on ? slot.getRight() - d + 2.0f : slot.getX() - 2.0f, (float) height * 0.5f - d * 0.5f - 0.5f, d, d);
    drawBlurred (g, width, height, 2.5f, [&] (Graphics& lg)
    {
        lg.setColour (juce::Colours::black.withAlpha (0.85f));
        lg.fillEllipse (handle.translated (0.0f, 2.0f));
    });
    g.setGradientFill ({ Colour (0xff6a6e73), handle.getCentreX(), handle.getY(),
                         Colour (0xff25272a), handle.getCentreX(), handle.getBottom(), false });
    g.fillEllipse (handle);
    g.setGradientFill ({ Colour (0xff3c4044), handle.getCentreX(), handle.getY() + d * 0.2f,
                         Colour (0xff2a2d30), handle.getCentreX(), handle.getBottom(), true });
    g.fillEllipse (handle.reduced (d * 0.14f));
    g.setColour (palette::outline);
    g.drawEllipse (handle.reduced (0.5f), 1.0f);
    return image;
}

// The three-position switch of the noise envelope: off in the middle.
Image threeWaySwitch (int width, int frameHeight)
{
    // Three frames in one column, from the top: handle left, middle, right.
    auto image = blank (width, frameHeight * 3);
    Graphics g (image);
    for (int position = 0; position < 3; ++position)
    {
        // Restores origin and clip after each frame. Without it the offsets would add up, and the
        // third frame would start at three frame heights instead of two.
        Graphics::ScopedSaveState state (g);
        g.setOrigin (0, position * frameHeight);
        // Keeps a frame's shadow and edges from running into its neighbours.
        g.reduceClipRegion (0, 0, width, frameHeight);

        const Rect slot (6.0f, (float) frameHeight * 0.5f - 6.0f, (float) width - 12.0f, 12.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        g.fillRoundedRectangle (slot.translated (0.0f, 1.0f), 6.0f);
        g.setGradientFill ({ Colour (0xff08090a), 0.0f, slot.getY(), Colour (0xff1a1c1e), 0.0f, slot.getBottom(), false });
        g.fillRoundedRectangle (slot, 6.0f);
        g.setColour (palette::outline);
        g.drawRoundedRectangle (slot.reduced (0.5f), 6.0f, 1.0f);

        const float handleWidth = 30.0f, handleHeight = (float) frameHeight - 6.0f;
        // The extra 4 lets the handle overhang the slot by 2 at both ends. For a width of 80 the
        // slot spans 6 to 74 and the travel is 42, so the handle starts at 4, 25 or 46, and the
        // middle one is centred on 40.
        const float travel = slot.getWidth() - handleWidth + 4.0f;
        const float x = slot.getX() - 2.0f + travel * 0.5f * (float) position;
        const Rect handle (x, 2.5f, handleWidth, handleHeight);

        if (position != 1)
        {
            // The side the handle went to lights up.
            const auto litPart = position == 0 ? slot.withRight (handle.getCentreX()) : slot.withLeft (handle.getCentreX());
            g.setColour (palette::lit.withAlpha (0.85f));
            g.fillRoundedRectangle (litPart.reduced (2.0f), 4.0f);
        }

        Graphics::ScopedSaveState shadowState (g);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (handle.translated (0.0f, 1.5f).expanded (1.0f), 5.0f);
        g.setGradientFill ({ Colour (0xff62666b), 0.0f, handle.getY(), Colour (0xff24272a), 0.0f, handle.getBottom(), false });
        g.fillRoundedRectangle (handle, 4.0f);
        g.setColour (palette::outline);
        g.drawRoundedRectangle (handle.reduced (0.5f), 4.0f, 1.0f);
        for (int k = -1; k <= 1; ++k)
        {
            const float gx = handle.getCentreX() + (float) k * 6.0f;
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillRect (Rect (gx - 1.0f, handle.getY() + 8.0f, 2.0f, handleHeight - 16.0f));
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.fillRect (Rect (gx + 1.0f, handle.getY() + 8.0f, 1.0f, handleHeight - 16.0f));
        }
    }
    return image;
}

// Opaque, unlike the pictures that start from blank. The sign is sized by the height alone, so a
// wider picture only gains white at the sides.
Image noPicture (int width, int height)
{
    Image image (Image::RGB, width, height, true, juce::SoftwareImageType());
    Graphics g (image);
    g.fillAll (juce::Colours::white);
    const float r = (float) height * 0.3f;
    const juce::Point<float> c ((float) width * 0.5f, (float) height * 0.5f);
    g.setColour (Colour (0xff2b2d30));
    g.drawEllipse (Rect (c.x - r, c.y - r, 2.0f * r, 2.0f * r), r * 0.2f);
    // 0.7071 is the sine and cosine of 45 degrees, so the bar runs from lower left to upper right
    // and its ends meet the middle of the circle's line.
    g.drawLine ({ c.translated (-r * 0.7071f, r * 0.7071f), c.translated (r * 0.7071f, -r * 0.7071f) }, r * 0.2f);
    return image;
}

Image lockPicture (int size)
{
    auto image = blank (size, size);
    Graphics g (image);
    const float s = (float) size;
    const auto shackle = glyphs::padlockShackle (false);
    const auto body = glyphs::padlockBody();
    const auto box = Rect (0.0f, 0.0f, 448.0f, 512.0f);
    // Both parts of the padlock share one transform made from their common box. Using fitting on
    // each would blow both up to fill the area and pull them apart. For a size of 100 the width
    // decides: 72 / 448 gives a scale of about 0.161.
    const auto t = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                       .getTransformToFit (box, Rect (s * 0.14f, s * 0.06f, s * 0.72f, s * 0.86f));

    drawBlurred (g, size, size, s * 0.04f, [&] (Graphics& lg)
    {
        lg.setColour (juce::Colours::black.withAlpha (0.6f));
        lg.fillPath (body, t.translated (0.0f, s * 0.03f));
    });
    g.setGradientFill ({ Colour (0xff6a8290), 0.0f, 0.0f, palette::padlockGrey.darker (0.3f), 0.0f, s * 0.5f, false });
    g.fillPath (shackle, t);
    g.setGradientFill ({ Colour (0xffffd54f), 0.0f, s * 0.4f, Colour (0xffe0a000), 0.0f, s, false });
    // Painted after the shackle, so the body covers it wherever the two overlap.
    g.fillPath (body, t);
    g.setColour (Colour (0xff8a6200));
    // The transform moves the path's points but does not scale the line, so the thickness is in
    // picture pixels: 2.5 for a size of 100.
    g.strokePath (body, juce::PathStrokeType (s * 0.025f), t);

    // The keyhole is placed in the padlock's own units and sent through the same transform, so it
    // stays on the body. For a size of 100 it lands at 50, 62.5.
    const juce::Point<float> hole = juce::Point<float> (224.0f, 340.0f).transformedBy (t);
    g.setColour (Colour (0xff5a4000));
    g.fillEllipse (hole.x - s * 0.055f, hole.y - s * 0.055f, s * 0.11f, s * 0.11f);
    // The slot begins at the centre of the round hole, so the two merge into one shape.
    g.fillRect (Rect (hole.x - s * 0.02f, hole.y, s * 0.04f, s * 0.13f));
    return image;
}

Image routingCross (int size, bool on)
{
    auto image = blank (size, size);
    Graphics g (image);
    const float s = (float) size;
    // The black disc belongs to the on state only; when off, the cross stands on a transparent
    // ground.
    if (on)
    {
        g.setColour (juce::Colours::black);
        g.fillEllipse (Rect (1.0f, 1.0f, s - 2.0f, s - 2.0f));
    }
    drawGlyph (g, size, size, glyphs::cross(), Rect (s * 0.28f, s * 0.28f, s * 0.44f, s * 0.44f),
               on ? palette::lit.brighter (0.15f) : Colour (0xff7d93a3), on);
    return image;
}

// glyphSize is in pixels and does not follow the picture's size: a larger picture gets more margin
// around the same symbol.
Image headerPicture (int width, int height, const Path& glyph, float glyphSize, bool on)
{
    return bareGlyph (width, height, glyph,
                      Rect ((float) width, (float) height).withSizeKeepingCentre (glyphSize, glyphSize), on,
                      palette::glyphDim);
}

struct PictureRecipe
{
    // Not owned: it must point to text that outlives the table, as the string literals below do.
    const char* file;
    // Receives the size of the whole picture, so for a strip the height covers all its frames.
    std::function<Image (int, int)> paint;
};

const std::vector<PictureRecipe>& recipes()
{
    using namespace glyphs;
    // Built on the first call and then reused. Knob strips derive their frame count from the
    // shape: 100 by 12900 gives 129 square frames. The three-way strip divides its height by 3.
    // Both divisions drop a remainder, so the heights should be exact multiples. Recipes that
    // leave the height unnamed paint a square as wide as asked.
    static const std::vector<PictureRecipe> table = {
        { "skin_background.png",     [] (int w, int h) { return paintBackground (w, h); } },
        { "skin_knob_big.png",       [] (int w, int h) { return paintKnobStrip (w, h / w); } },
        { "skin_knob_small.png",     [] (int w, int h) { return paintKnobStrip (w, h / w); } },
        { "skin_switch_3way.png",    [] (int w, int h) { return threeWaySwitch (w, h / 3); } },
        { "skin_no_picture.png",     [] (int w, int h) { return noPicture (w, h); } },
        { "skin_switch_on.png",      [] (int w, int h) { return toggleSwitch (w, h, true); } },
        { "skin_switch_off.png",     [] (int w, int h) { return toggleSwitch (w, h, false); } },
        { "skin_phase_lit.png",      [] (int w, int h) { return roundButton (w, h, phase(), 0.56f, true); } },
        { "skin_phase_dark.png",     [] (int w, int h) { return roundButton (w, h, phase(), 0.56f, false); } },
        { "skin_power_small_lit.png",  [] (int w, int)  { return smallPower (w, true); } },
        { "skin_power_small_dark.png", [] (int w, int)  { return smallPower (w, false); } },
        { "skin_settings_lit.png",   [] (int w, int h) { return roundButton (w, h, wrench(), 0.5f, true); } },
        { "skin_settings_dark.png",  [] (int w, int h) { return roundButton (w, h, wrench(), 0.5f, false); } },
        { "skin_close_lit.png",      [] (int w, int h) { return roundButton (w, h, cross(), 0.42f, true); } },
        { "skin_close_dark.png",     [] (int w, int h) { return roundButton (w, h, cross(), 0.42f, false); } },
        { "skin_power_lit.png",      [] (int w, int h) { return roundButton (w, h, power(), 0.48f, true); } },
        { "skin_power_dark.png",     [] (int w, int h) { return roundButton (w, h, power(), 0.48f, false); } },
        { "skin_back_lit.png",       [] (int w, int h) { return bareGlyph (w, h, triangle (pi), Rect (12.0f, 11.0f, 22.0f, 24.0f), true, palette::glyphDark); } },
        { "skin_back_dark.png",      [] (int w, int h) { return bareGlyph (w, h, triangle (pi), Rect (12.0f, 11.0f, 22.0f, 24.0f), false, palette::glyphDark); } },
        { "skin_forward_lit.png",    [] (int w, int h) { return bareGlyph (w, h, triangle (0.0f), Rect (12.0f, 11.0f, 22.0f, 24.0f), true, palette::glyphDark); } },
        { "skin_forward_dark.png",   [] (int w, int h) { return bareGlyph (w, h, triangle (0.0f), Rect (12.0f, 11.0f, 22.0f, 24.0f), false, palette::glyphDark); } },
        { "skin_wrench.png",         [] (int w, int h) { return wrenchButton (w, h); } },

        { "header_prev_off.png",     [] (int w, int h) { return headerPicture (w, h, triangle (-pi / 2.0f), 17.0f, false); } },
        { "header_prev_on.png",      [] (int w, int h) { return headerPicture (w, h, triangle (-pi / 2.0f), 17.0f, true); } },
        { "header_next_off.png",     [] (int w, int h) { return headerPicture (w, h, triangle (pi / 2.0f), 17.0f, false); } },
        { "header_next_on.png",      [] (int w, int h) { return headerPicture (w, h, triangle (pi / 2.0f), 17.0f, true); } },
        { "header_save_off.png",     [] (int w, int h) { return headerPicture (w, h, floppy(), 28.0f, false); } },
        { "header_save_on.png",      [] (int w, int h) { return headerPicture (w, h, floppy(), 28.0f, true); } },
        { "header_delete_off.png",   [] (int w, int h) { return headerPicture (w, h, bin(), 29.0f, false); } },
        { "header_delete_on.png",    [] (int w, int h) { return headerPicture (w, h, bin(), 29.0f, true); } },
        { "header_random_off.png",   [] (int w, int h) { return headerPicture (w, h, dice(), 28.0f, false); } },
        { "header_random_on.png",    [] (int w, int h) { return headerPicture (w, h, dice(), 28.0f, true); } },
        { "header_bell_off.png",     [] (int w, int h) { return headerPicture (w, h, bell(), 30.0f, false); } },
        { "header_bell_on.png",      [] (int w, int h) { return headerPicture (w, h, bell(), 30.0f, true); } },
        { "header_options_off.png",  [] (int w, int h) { return headerPicture (w, h, gear(), 31.0f, false); } },
        { "header_options_on.png",   [] (int w, int h) { return headerPicture (w, h, gear(), 31.0f, true); } },
        { "header_bypass_off.png",   [] (int w, int h) { return headerPicture (w, h, power(), 30.0f, false); } },
        { "header_bypass_on.png",    [] (int w, int h) { return headerPicture (w, h, power(), 30.0f, true); } },

        { "lock.png",                [] (int w, int)  { return lockPicture (w); } },
        { "routing_close_off.png",   [] (int w, int)  { return routingCross (w, false); } },
        { "routing_close_on.png",    [] (int w, int)  { return routingCross (w, true); } },
    };
    return table;
}
} // namespace

// The name must match exactly, including case. An unknown name gives a null image, which callers
// can tell by isValid. The size is passed on unchecked, and the width must not be zero because the
// knob recipes divide by it.
juce::Image paintPicture (const juce::String& file, int width, int height)
{
    for (const auto& recipe : recipes())
        if (file == recipe.file)
            return recipe.paint (width, height);
    return {};
}

// Layers come in painting order, the rearmost first, with paths in the glyphs' own units: scaling
// them to a target is up to the caller. An unknown name gives an empty list.
std::vector<SvgLayer> vectorIcon (const juce::String& file)
{
    using namespace glyphs;
    // previewSheet compares fills with exactly this black to decide what to recolour, so a
    // slightly different shade would stay dark there.
    const Colour black (0xff000000);
    if (file == "lock-solid.svg")          return { { padlock (false), black } };
    if (file == "unlock-solid.svg")        return { { padlock (true), black } };
    if (file == "chevron-left.svg")        return { { chevron (true), black } };
    if (file == "chevron-right.svg")       return { { chevron (false), black } };
    if (file == "logo.svg")                return { { logo(), black } };
    if (file == "link-discord.svg")        return { { chatService(), black } };
    if (file == "link-instagram.svg")      return { { photoService(), black } };
    if (file == "link-twitter.svg")        return { { birdService(), black } };
    if (file == "link-facebook.svg")       return { { socialService(), black } };
    if (file == "link-youtube.svg")        return { { videoService(), black } };
    if (file == "gear.svg")                return { { gear(), black } };
    if (file == "notice-download.svg")     return { { download(), black } };
    if (file == "notice-round.svg")        return { { roundNotice(), black } };
    if (file == "notice-news.svg")         return { { newspaper(), black } };
    // The routing padlocks need two layers because their parts differ in colour. The body follows
    // the shackle so that it is painted over it.
    if (file == "routing-lock-open.svg")   return { { padlockShackle (true), palette::padlockGrey }, { padlockBody(), palette::padlockYellow } };
    if (file == "routing-lock-closed.svg") return { { padlockShackle (false), palette::padlockGrey }, { padlockBody(), palette::padlockYellow } };
    return {};
}
} // namespace klangmor::skingen
