/*
 * Reads a table of picture descriptions and paints one row at a time into an in-memory image.
 * drawPicture sets up a Canvas with the graphics context, the row, the fonts and a random
 * generator, then finds the drawing function for the row's kind. Those functions place shapes at
 * fixed coordinates, many of them choosing a layout by the row's variant, and build them from the
 * shared helpers. Painting runs from back to front, so the order of calls decides what covers
 * what. The helpers change the context's current colour and some draw from the generator, so
 * callers set their colour again afterwards, and an added or moved random call changes the details
 * drawn after it.
 */
#include "tools/irgen/PictureDrawing.h"

namespace klangmor::irgen
{
namespace
{
using juce::Colour;
namespace Colours = juce::Colours;
using juce::Graphics;
using juce::Path;
using Rect = juce::Rectangle<float>;
using Point = juce::Point<float>;

constexpr float pi = juce::MathConstants<float>::pi;

// Passed by non-const reference because drawing advances rng and changes the state of g. It only
// refers to the context and the row, which must outlive it. drawPicture fills it by position, so
// the order of the members matters.
struct Canvas
{
    Graphics& g;
    const PictureRow& row;
    juce::Font regular;
    juce::Font bold;
    juce::Random rng; // per picture, seeded by its file name: small details differ between models

    Colour body() const { return row.body; }
    Colour accent() const { return row.accent; }
};

//==============================================================================
// Shared drawing pieces: a lit body, grilles, cones, knobs, screens, keys and badges.

void groundShadow (Canvas& c, Rect footprint)
{
    // The shadow is centred on the bottom edge, so half of its 26 pixels fall below the object and
    // the body painted later hides the rest. The gradient ends at 0.55 of the width, which is half
    // of the ellipse's 1.1: a box 420 wide gets an ellipse 462 wide that fades out 231 from its
    // centre.
    const auto centre = Point (footprint.getCentreX(), footprint.getBottom());
    juce::ColourGradient shade (Colours::black.withAlpha (0.35f), centre.x, centre.y,
                                Colours::transparentBlack, centre.x + footprint.getWidth() * 0.55f, centre.y, true);
    c.g.setGradientFill (shade);
    c.g.fillEllipse (Rect (footprint.getWidth() * 1.1f, 26.0f).withCentre (centre));
}

// Shades from light at the top to dark at the bottom, then adds a dark outline and a highlight
// just under the top edge. It leaves the translucent white of the highlight as the current colour,
// so a caller that fills something next must set its own.
void litBody (Canvas& c, Rect r, Colour colour, float corner)
{
    juce::ColourGradient grad (colour.brighter (0.35f), r.getX(), r.getY(), colour.darker (0.45f), r.getX(), r.getBottom(), false);
    c.g.setGradientFill (grad);
    c.g.fillRoundedRectangle (r, corner);
    c.g.setColour (colour.darker (0.8f));
    c.g.drawRoundedRectangle (r, corner, 2.5f);
    // The highlight is shortened by the corner radius at both ends, because a full-width line
    // would run past the rounded corners.
    c.g.setColour (Colours::white.withAlpha (0.22f));
    c.g.drawLine (r.getX() + corner, r.getY() + 3.0f, r.getRight() - corner, r.getY() + 3.0f, 2.0f);
}

// Gives any outline the shading of litBody, with the gradient spanning the path's bounding box.
// There is no highlight, since that needs a straight top edge.
void litPath (Canvas& c, const Path& p, Colour colour)
{
    const auto r = p.getBounds();
    juce::ColourGradient grad (colour.brighter (0.35f), r.getX(), r.getY(), colour.darker (0.45f), r.getX(), r.getBottom(), false);
    c.g.setGradientFill (grad);
    c.g.fillPath (p);
    c.g.setColour (colour.darker (0.8f));
    c.g.strokePath (p, juce::PathStrokeType (2.5f));
}

// Woven grille cloth: the colour with a fine diagonal weave.
void clothGrille (Canvas& c, Rect r, Colour colour, float corner = 6.0f)
{
    // The weave lines start and end outside the cloth and rely on this clip for their rounded
    // edge. The matching restoreState is essential: without it everything painted later would be
    // cut to the cloth as well.
    c.g.saveState();
    Path clip;
    clip.addRoundedRectangle (r, corner);
    c.g.reduceClipRegion (clip);
    c.g.setColour (colour);
    c.g.fillRect (r);
    c.g.setColour (colour.darker (0.35f).withAlpha (0.6f));
    // A line moves right by the full height as it rises, so the first must start one height to the
    // left to reach the top left corner. For cloth 200 high the loop starts 200 pixels before the
    // left edge.
    for (float x = r.getX() - r.getHeight(); x < r.getRight(); x += 5.0f)
        c.g.drawLine (x, r.getBottom(), x + r.getHeight(), r.getY(), 1.0f);
    c.g.setColour (colour.brighter (0.3f).withAlpha (0.35f));
    // The second set leans the other way, so the loop runs one height past the right edge instead.
    // Its spacing of 7 against 5 keeps the two sets from lining up.
    for (float x = r.getX(); x < r.getRight() + r.getHeight(); x += 7.0f)
        c.g.drawLine (x, r.getBottom(), x - r.getHeight(), r.getY(), 0.8f);
    // The radius reaches from the centre to a corner, so full darkness is met only in the corners
    // and the middle of the cloth stays clear.
    juce::ColourGradient vignette (Colours::transparentBlack, r.getCentreX(), r.getCentreY(),
                                   Colours::black.withAlpha (0.35f), r.getX(), r.getY(), true);
    c.g.setGradientFill (vignette);
    c.g.fillRect (r);
    c.g.restoreState();
    // The outline is stroked after the clip is lifted; inside it, the outer half of the two-pixel
    // line would be lost.
    c.g.setColour (colour.darker (0.9f));
    c.g.drawRoundedRectangle (r, corner, 2.0f);
}

// Perforated metal: round holes on a staggered grid inside the given outline.
void holeGrille (Canvas& c, const Path& outline, Colour plate, float pitch, float hole)
{
    // The plate goes down first and the holes are painted on it as dark dots, so nothing behind
    // the grille shows through.
    litPath (c, outline, plate);
    const auto r = outline.getBounds();
    c.g.setColour (plate.darker (1.4f));
    int rowIndex = 0;
    // Rows lie 0.87 of the pitch apart and odd rows shift by half a pitch, which is close to a
    // triangular grid. With a pitch of 10 the rows are 8.7 apart and start at 6 or 11 from the
    // left. A hole is kept if its centre and two diagonal points one hole width away are inside
    // the outline, which leaves a plain rim.
    for (float y = r.getY() + pitch * 0.6f; y < r.getBottom(); y += pitch * 0.87f, ++rowIndex)
        for (float x = r.getX() + pitch * (rowIndex % 2 ? 1.1f : 0.6f); x < r.getRight(); x += pitch)
            if (outline.contains (x, y) && outline.contains (x + hole, y + hole) && outline.contains (x - hole, y - hole))
                c.g.fillEllipse (x - hole * 0.5f, y - hole * 0.5f, hole, hole);
}

// Slots are 5 thick and stop 8 short of the plate at both ends. The flag selects upright slots
// spread over the width or level ones spread over the height.
void slotGrille (Canvas& c, Rect r, Colour plate, int slots, bool vertical)
{
    litBody (c, r, plate, 4.0f);
    c.g.setColour (plate.darker (1.3f));
    for (int i = 0; i < slots; ++i)
    {
        // The centre of one of the equal shares: with 8 slots the first sits at 0.0625 of the
        // length and the last at 0.9375, so the outer margins match.
        const float t = (i + 0.5f) / (float) slots;
        if (vertical)
            c.g.fillRoundedRectangle (r.getX() + r.getWidth() * t - 2.5f, r.getY() + 8.0f, 5.0f, r.getHeight() - 16.0f, 2.5f);
        else
            c.g.fillRoundedRectangle (r.getX() + 8.0f, r.getY() + r.getHeight() * t - 2.5f, r.getWidth() - 16.0f, 5.0f, 2.5f);
    }
}

// A loudspeaker cone seen from the front: frame, surround, cone and dust cap.
void cone (Canvas& c, Point centre, float radius, Colour coneColour, float aspect = 1.0f)
{
    // The layers are ellipses about one centre, painted from the largest to the smallest so that
    // each leaves a ring of the one before. Aspect squeezes only the height: a radius of 140 with
    // aspect 0.62 gives 280 by 173.6.
    auto ring = [&] (float r) { return Rect (2.0f * r, 2.0f * r * aspect).withCentre (centre); };
    c.g.setColour (Colour (0xff2a2a2a));
    c.g.fillEllipse (ring (radius));
    c.g.setColour (Colour (0xff8a8a8a));
    c.g.drawEllipse (ring (radius * 0.98f), 2.0f);
    juce::ColourGradient surround (coneColour.brighter (0.3f), centre.x - radius * 0.5f, centre.y - radius * 0.5f,
                                   coneColour.darker (0.6f), centre.x + radius * 0.6f, centre.y + radius * 0.6f, false);
    c.g.setGradientFill (surround);
    c.g.fillEllipse (ring (radius * 0.9f));
    // Dark in the middle and lighter towards the rim makes the cone look sunken, while the cap
    // below is lit from its upper left and so seems to bulge.
    juce::ColourGradient body (coneColour.darker (0.7f), centre.x, centre.y, coneColour.brighter (0.15f),
                               centre.x + radius * 0.8f, centre.y, true);
    c.g.setGradientFill (body);
    c.g.fillEllipse (ring (radius * 0.78f));
    c.g.setColour (coneColour.darker (0.9f).withAlpha (0.5f));
    // The ribs start at 0.3 of the radius, just outside the cap's 0.26, and end around the edge of
    // the cone at 0.78.
    for (float f = 0.3f; f < 0.78f; f += 0.16f)
        c.g.drawEllipse (ring (radius * f), 1.0f);
    juce::ColourGradient cap (coneColour.brighter (0.6f), centre.x - radius * 0.1f, centre.y - radius * 0.1f,
                              coneColour.darker (0.5f), centre.x + radius * 0.2f, centre.y + radius * 0.2f, false);
    c.g.setGradientFill (cap);
    c.g.fillEllipse (ring (radius * 0.26f));
}

void knob (Canvas& c, Point centre, float radius, Colour colour)
{
    // The shadow is a tenth larger than the knob and shifted right and down, and must come before
    // the knob that covers most of it.
    c.g.setColour (Colours::black.withAlpha (0.3f));
    c.g.fillEllipse (Rect (radius * 2.2f, radius * 2.2f).withCentre (centre.translated (2.0f, 3.0f)));
    juce::ColourGradient grad (colour.brighter (0.6f), centre.x - radius, centre.y - radius,
                               colour.darker (0.6f), centre.x + radius, centre.y + radius, false);
    c.g.setGradientFill (grad);
    c.g.fillEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre));
    c.g.setColour (colour.darker (1.0f));
    c.g.drawEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre), 1.5f);
    // Zero points straight up, as x uses the sine and y the negative cosine. The range is 144
    // degrees to either side, which leaves the bottom free as on a real control. Each knob takes
    // one random number, so inserting one turns the pointers of those after it.
    const float angle = c.rng.nextFloat() * 1.6f * pi - 0.8f * pi;
    c.g.setColour (colour.contrasting (0.8f));
    c.g.drawLine (centre.x, centre.y, centre.x + std::sin (angle) * radius * 0.8f, centre.y - std::cos (angle) * radius * 0.8f, 2.5f);
}

void screen (Canvas& c, Rect r, Colour glow, float corner)
{
    // The gradient reaches its dark end only in the corners, so the glow is still visible at the
    // middle of the edges.
    juce::ColourGradient glass (glow.withMultipliedBrightness (0.55f), r.getCentreX(), r.getCentreY(),
                                Colour (0xff101214), r.getX(), r.getY(), true);
    c.g.setGradientFill (glass);
    c.g.fillRoundedRectangle (r, corner);
    c.g.setColour (Colours::white.withAlpha (0.12f));
    // A faint white triangle in the upper left acts as a reflection. It is painted over the glass
    // but under the border, which hides its uneven edge.
    Path glare;
    glare.addTriangle (r.getX() + corner, r.getY() + 4.0f, r.getX() + r.getWidth() * 0.55f, r.getY() + 4.0f,
                       r.getX() + corner, r.getY() + r.getHeight() * 0.55f);
    c.g.fillPath (glare);
    c.g.setColour (Colour (0xff050505));
    c.g.drawRoundedRectangle (r, corner, 3.0f);
}

// Draws four and a half cycles of a sine under a half-sine envelope, so the trace starts and ends
// on the centre line. The swing is at most 0.32 of the height: in a rectangle 80 high it stays
// within 25.6 pixels of the middle.
void waveformOn (Canvas& c, Rect r, Colour colour)
{
    Path wave;
    const int points = 60;
    for (int i = 0; i <= points; ++i)
    {
        const float t = (float) i / (float) points;
        const float y = r.getCentreY() + r.getHeight() * 0.32f * std::sin (t * 9.0f * pi) * std::sin (t * pi);
        const float x = r.getX() + r.getWidth() * t;
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    c.g.setColour (colour);
    c.g.strokePath (wave, juce::PathStrokeType (2.0f));
}

// The keyboard starts on a C, so a count of 28 is four octaves, and 22 is three octaves and the
// closing C. The white keys are finished before the black ones, because a black key overlaps both
// of its neighbours.
void pianoKeys (Canvas& c, Rect r, int whiteKeys, Colour white = Colour (0xfff4f0e6), Colour black = Colour (0xff161616))
{
    const float w = r.getWidth() / (float) whiteKeys;
    for (int i = 0; i < whiteKeys; ++i)
    {
        c.g.setColour (white);
        c.g.fillRect (r.getX() + i * w + 0.6f, r.getY(), w - 1.2f, r.getHeight());
        c.g.setColour (white.darker (0.5f));
        c.g.drawRect (r.getX() + i * w + 0.6f, r.getY(), w - 1.2f, r.getHeight(), 0.8f);
    }
    for (int i = 0; i < whiteKeys - 1; ++i)
    {
        // In each group of seven, no black key follows the third and seventh white keys (E and B).
        // The loop stops before the last white key, so none hangs over the right end.
        const int inOctave = i % 7;
        if (inOctave == 2 || inOctave == 6)
            continue;
        c.g.setColour (black);
        // The key spans 0.68 to 1.32 key widths from the left of white key i, which centres it on
        // the boundary with the next one.
        c.g.fillRect (r.getX() + (i + 0.68f) * w, r.getY(), w * 0.64f, r.getHeight() * 0.6f);
    }
}

// Divides the rectangle into equal cells and leaves 2 pixels free on either side of a button. Six
// buttons in a width of 180 have cells of 30 and are 26 wide.
void buttonRow (Canvas& c, Rect r, int count, Colour colour, float corner = 3.0f)
{
    const float w = r.getWidth() / (float) count;
    for (int i = 0; i < count; ++i)
        litBody (c, Rect (r.getX() + i * w + 2.0f, r.getY(), w - 4.0f, r.getHeight()), colour, corner);
}

// A row with an empty label simply gets no lettering, so callers pass the label unchecked. The
// dark copy, shifted by 1.5 pixels, has to come first to act as a shadow. The text size follows
// the height of the rectangle, not its width.
void badge (Canvas& c, Rect r, const juce::String& text, Colour colour)
{
    if (text.isEmpty())
        return;
    c.g.setFont (c.bold.withHeight (r.getHeight() * 0.78f));
    c.g.setColour (Colours::black.withAlpha (0.4f));
    c.g.drawText (text, r.translated (1.5f, 1.5f), juce::Justification::centred, false);
    c.g.setColour (colour);
    c.g.drawText (text, r, juce::Justification::centred, false);
}

// The curve starts and ends at the given points but is only pulled towards the control point. From
// (375, 300) with control (375, 320) to (470, 330), its middle lies at (398.75, 317.5).
void cable (Canvas& c, Point from, Point control, Point to, Colour colour, float thickness)
{
    Path p;
    p.startNewSubPath (from);
    p.quadraticTo (control, to);
    c.g.setColour (colour);
    c.g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Loops of 9 by 5 pixels are added to a line that sags by 40 in the middle. Eight segments per
// turn and 18 turns make 144 segments. Since the cosine is 1 at a full turn, the last point lies 9
// to the right of the end given.
void coiledCord (Canvas& c, Point from, Point to, Colour colour)
{
    const int turns = 18;
    Path p;
    p.startNewSubPath (from);
    for (int i = 1; i <= turns * 8; ++i)
    {
        const float t = (float) i / (float) (turns * 8);
        const Point base = from + (to - from) * t + Point (0.0f, std::sin (t * pi) * 40.0f);
        p.lineTo (base + Point (std::cos (t * turns * 2.0f * pi) * 9.0f, std::sin (t * turns * 2.0f * pi) * 5.0f));
    }
    c.g.setColour (colour);
    c.g.strokePath (p, juce::PathStrokeType (2.5f));
}

//==============================================================================
// Loudspeakers and devices.

void drawCabinet (Canvas& c)
{
    // Variant 5 is a tall cabinet, 4 and 6 are stacks, and any other value is a combo with a
    // control panel and a handle.
    const int v = c.row.variant;
    const bool tall = v == 5;
    const bool stack = v == 4 || v == 6;
    const Rect box = tall ? Rect (255, 20, 240, 300) : stack ? Rect (205, 18, 340, 300) : Rect (165, 45, 420, 270);
    groundShadow (c, box);
    litBody (c, box, c.body(), 14.0f);

    // Tolex texture: a fine random grain.
    c.g.setColour (Colours::black.withAlpha (0.12f));
    // The grain uses two random numbers per speck and runs before the knobs, so changing the
    // number of specks also turns the pointers on the panel.
    for (int i = 0; i < 1400; ++i)
        c.g.fillRect (box.getX() + c.rng.nextFloat() * box.getWidth(), box.getY() + c.rng.nextFloat() * box.getHeight(), 1.5f, 1.5f);

    // From here front shrinks as strips are cut from it. What is left holds the grille, the
    // drivers and the lettering, so a taller panel moves all of them.
    Rect front = box.reduced (22.0f);
    if (! stack && ! tall)
    {
        // Combo: the control panel along the top.
        auto panel = front.removeFromTop (42.0f);
        litBody (c, panel, Colour (0xffc8c8c0).interpolatedWith (c.accent(), 0.3f), 4.0f);
        for (int i = 0; i < 6; ++i)
            knob (c, Point (panel.getX() + 120.0f + i * 40.0f, panel.getCentreY()), 11.0f, Colour (0xff202020));
        front.removeFromTop (10.0f);
    }

    // The outline is built by a lambda called on the spot, because holeGrille takes a path where
    // clothGrille takes a rectangle.
    if (v == 6)
        holeGrille (c, [&] { Path p; p.addRoundedRectangle (front, 6.0f); return p; }(), c.accent(), 9.0f, 5.0f);
    else
        clothGrille (c, front, c.accent());

    // The drivers show faintly through the cloth.
    const int drivers = v == 4 || v == 6 ? 4 : v == 2 ? 2 : 1;
    // Variants 4 and 6 show four drivers, variant 2 shows two and the rest one. The remainder of i
    // picks the column, and its half picks the row when there are four. For a stack, front is 296
    // by 256, a cell is 148 by 128, and the radius is 0.42 of the smaller side, about 54.
    c.g.setColour (Colours::black.withAlpha (0.14f));
    for (int i = 0; i < drivers; ++i)
    {
        const float cols = drivers == 1 ? 1.0f : 2.0f;
        const float rowsCount = drivers == 4 ? 2.0f : 1.0f;
        const float cx = front.getX() + front.getWidth() * ((float) (i % 2) + 0.5f) / cols;
        const float cy = front.getY() + front.getHeight() * ((float) (drivers == 4 ? i / 2 : 0) + 0.5f) / rowsCount;
        const float r = std::min (front.getWidth() / cols, front.getHeight() / rowsCount) * 0.42f;
        c.g.fillEllipse (Rect (2 * r, 2 * r).withCentre (Point (drivers == 1 ? front.getCentreX() : cx, cy)));
    }

    // Piping and corners.
    c.g.setColour (c.accent().brighter (0.4f).withAlpha (0.7f));
    // The piping runs 4 pixels outside the cloth, on the 22 pixels of frame left around it.
    c.g.drawRoundedRectangle (front.expanded (4.0f), 8.0f, 2.0f);
    c.g.setColour (Colour (0xff111111));
    // The protectors are moved 4 percent of the way to the centre. On a box of 420 by 270 that is
    // 8.4 across and 5.4 down, so discs of radius 11 still stick out a little beyond the edges.
    for (auto corner : { box.getTopLeft(), box.getTopRight(), box.getBottomLeft(), box.getBottomRight() })
        c.g.fillEllipse (Rect (22, 22).withCentre (corner + (box.getCentre() - corner) * 0.04f));

    badge (c, Rect (box.getCentreX() - 90.0f, front.getBottom() - 40.0f, 180.0f, 30.0f), c.row.label, Colour (0xfff0e0b0));
    if (! tall && ! stack)
    {
        // Handle on top.
        c.g.setColour (Colour (0xff101010));
        // The strap is centred 4 above the top edge and is 16 high, so it overlaps the box by 4
        // pixels and does not float.
        c.g.fillRoundedRectangle (Rect (140, 16).withCentre (Point (box.getCentreX(), box.getY() - 4.0f)), 8.0f);
    }
}

void drawRadio (Canvas& c)
{
    // The unusual shapes are finished first and return. The rest share a rounded box, and whatever
    // has not returned by the end gets the layout with the speaker on the left and the dial on the
    // right.
    const int v = c.row.variant;
    const Colour wood = c.body();

    if (v == 4)
    {
        // Hexagonal cabinet with a round grille.
        Path hex;
        const Point centre (375, 165);
        // The corners start at 30 degrees and step by 60, which puts one at the top and one at the
        // bottom. Different radii across and down, 175 and 150, make the hexagon slightly wide.
        for (int i = 0; i < 6; ++i)
        {
            const float a = pi / 6.0f + i * pi / 3.0f;
            const Point p = centre + Point (std::cos (a) * 175.0f, std::sin (a) * 150.0f);
            // The first corner opens the outline and the later ones extend it; closeSubPath adds
            // the last side.
            i == 0 ? hex.startNewSubPath (p) : hex.lineTo (p);
        }
        hex.closeSubPath();
        groundShadow (c, Rect (210, 40, 330, 275));
        litPath (c, hex, wood);
        Path grille;
        grille.addEllipse (Rect (170, 170).withCentre (centre.translated (-30, 0)));
        // A corner radius of 85 on a square of 170 turns the rounded rectangle of the cloth into a
        // full circle.
        clothGrille (c, Rect (170, 170).withCentre (centre.translated (-30, 0)), c.accent(), 85.0f);
        knob (c, centre.translated (95, -40), 16.0f, Colour (0xff2a2018));
        knob (c, centre.translated (95, 40), 16.0f, Colour (0xff2a2018));
        return;
    }

    Rect box;
    // Variant 4 has already returned. The default serves variants 0 and 7 and any number without a
    // case, so an unknown variant still gets a complete picture.
    switch (v)
    {
        case 1: box = Rect (215, 40, 320, 270); break;  // bakelite arch
        case 2: box = Rect (195, 70, 360, 235); break;  // portable with handle
        case 3: box = Rect (125, 45, 500, 270); break;  // large valve set
        case 5: box = Rect (290, 40, 170, 270); break;  // pocket transistor
        case 6: box = Rect (215, 15, 320, 300); break;  // console
        case 8: box = Rect (185, 80, 380, 225); break;  // plastic portable
        case 9: box = Rect (175, 60, 400, 245); break;
        default: box = Rect (155, 60, 440, 250); break;
    }
    groundShadow (c, box);

    if (v == 1)
    {
        Path arch;
        // The sides rise straight to 110 below the top, and a cubic closes the arch. Its control
        // points lie 30 above the box, but the curve only reaches 5 below the top at its crown: a
        // quarter of 110 less three quarters of 30.
        arch.startNewSubPath (box.getX(), box.getBottom());
        arch.lineTo (box.getX(), box.getY() + 110.0f);
        arch.cubicTo (box.getX(), box.getY() - 30.0f, box.getRight(), box.getY() - 30.0f, box.getRight(), box.getY() + 110.0f);
        arch.lineTo (box.getRight(), box.getBottom());
        arch.closeSubPath();
        litPath (c, arch, wood);
        c.g.setColour (c.accent());
        // The bars are painted straight onto the cabinet in the accent colour, so this variant has
        // no cloth or hole pattern.
        for (int i = 0; i < 7; ++i)
            c.g.fillRoundedRectangle (box.getX() + 60.0f + i * 30.0f, box.getY() + 50.0f, 12.0f, 130.0f, 6.0f);
        screen (c, Rect (160, 34).withCentre (Point (box.getCentreX(), box.getBottom() - 60.0f)), Colour (0xffe8c070), 8.0f);
        knob (c, Point (box.getX() + 40.0f, box.getBottom() - 30.0f), 15.0f, wood.darker (0.5f));
        knob (c, Point (box.getRight() - 40.0f, box.getBottom() - 30.0f), 15.0f, wood.darker (0.5f));
        return;
    }

    const float corner = v == 5 || v == 8 || v == 9 ? 30.0f : 12.0f;
    litBody (c, box, wood, corner);

    // The handle is an outline 80 high centred 10 above the top edge, so its lower 30 pixels lie
    // on the body. The speaker and dial painted later may cover that part.
    if (v == 2 || v == 8)
    {
        c.g.setColour (wood.darker (0.7f));
        c.g.drawRoundedRectangle (Rect (box.getWidth() * 0.6f, 80.0f).withCentre (Point (box.getCentreX(), box.getY() - 10.0f)), 30.0f, 10.0f);
    }

    if (v == 5)
    {
        Path grille;
        grille.addEllipse (Rect (120, 120).withCentre (Point (box.getCentreX(), box.getY() + 95.0f)));
        holeGrille (c, grille, c.accent(), 10.0f, 5.0f);
        screen (c, Rect (110, 28).withCentre (Point (box.getCentreX(), box.getY() + 190.0f)), Colour (0xffd0b060), 4.0f);
        // The centre is 10 inside the right edge and the radius is 18, so the wheel sticks out by
        // 8 pixels at the side.
        knob (c, Point (box.getRight() - 10.0f, box.getBottom() - 50.0f), 18.0f, Colour (0xffc0c0c0));
        // This lettering is fixed, so the label of the row is not used for the pocket set.
        badge (c, Rect (box.getX(), box.getBottom() - 45.0f, box.getWidth(), 24.0f), "TRANSISTOR", Colours::white.withAlpha (0.85f));
        return;
    }

    // Wooden frame inset, then the speaker on one side and the dial on the other.
    auto inner = box.reduced (22.0f);
    // Strips are cut from the top and the bottom in turn, and the cloth gets the remainder: of 256
    // pixels inside the frame, the dial, the buttons and two gaps take 124 and leave 132.
    if (v == 6)
    {
        auto dial = inner.removeFromTop (70.0f);
        screen (c, dial.reduced (10.0f, 8.0f), Colour (0xffe0c080), 6.0f);
        inner.removeFromTop (10.0f);
        auto buttons = inner.removeFromBottom (34.0f);
        buttonRow (c, buttons.reduced (30.0f, 4.0f), 6, Colour (0xfff0ead8));
        inner.removeFromBottom (10.0f);
        clothGrille (c, inner, c.accent());
        // The bars go over the cloth, so they must follow it. Four of them at fifths of the width
        // divide it into equal panels.
        c.g.setColour (wood.darker (0.4f));
        for (int i = 1; i < 5; ++i)
            c.g.fillRect (inner.getX() + inner.getWidth() * i / 5.0f - 3.0f, inner.getY(), 6.0f, inner.getHeight());
        c.g.setColour (wood.darker (0.9f));
        // The feet start at the bottom edge of the box and reach 20 below it.
        c.g.fillRect (box.getX() + 20.0f, box.getBottom(), 12.0f, 20.0f);
        c.g.fillRect (box.getRight() - 32.0f, box.getBottom(), 12.0f, 20.0f);
        return;
    }

    if (v == 3 || v == 7)
    {
        auto dial = inner.removeFromTop (62.0f);
        screen (c, dial.reduced (4.0f), Colour (0xffe8d090), 6.0f);
        c.g.setColour (Colour (0xff302010).withAlpha (0.8f));
        // There are 23 gaps between 24 marks, so the first and last sit exactly 20 from the ends
        // of the dial. Every fourth mark, starting with the first, is longer.
        for (int i = 0; i < 24; ++i)
            c.g.drawLine (dial.getX() + 20.0f + i * (dial.getWidth() - 40.0f) / 23.0f, dial.getY() + 14.0f,
                          dial.getX() + 20.0f + i * (dial.getWidth() - 40.0f) / 23.0f, dial.getY() + (i % 4 ? 24.0f : 32.0f), 1.5f);
        c.g.setColour (Colours::red.darker (0.2f));
        // The pointer lands between 30 and 70 percent of the width, clear of both ends of the
        // scale. It uses a random number before the knobs do.
        c.g.fillRect (dial.getX() + dial.getWidth() * (0.3f + 0.4f * c.rng.nextFloat()), dial.getY() + 8.0f, 3.0f, dial.getHeight() - 16.0f);
        inner.removeFromTop (10.0f);
        // The knob strip is taken from the bottom before the cloth is painted, so inner shrinks to
        // the speaker area first.
        auto controls = inner.removeFromBottom (44.0f);
        for (int i = 0; i < 4; ++i)
            knob (c, Point (controls.getX() + controls.getWidth() * (i + 0.5f) / 4.0f, controls.getCentreY()), 17.0f, wood.darker (0.6f));
        inner.removeFromBottom (8.0f);
        clothGrille (c, inner, c.accent());
        if (v == 7)
        {
            c.g.setColour (wood.brighter (0.2f));
            for (int i = 1; i < 9; ++i)
                c.g.fillRect (inner.getX() + inner.getWidth() * i / 9.0f - 2.0f, inner.getY(), 4.0f, inner.getHeight());
        }
        else
        {
            // The green tuning eye of a valve set.
            juce::ColourGradient eye (Colour (0xff60ff80), inner.getRight() - 30.0f, inner.getY() + 30.0f,
                                      Colour (0xff103010), inner.getRight() - 14.0f, inner.getY() + 14.0f, true);
            // The gradient's end point is about 22.6 away from the centre while the eye has a
            // radius of 17, so the rim stays greener than the dark end colour.
            c.g.setGradientFill (eye);
            c.g.fillEllipse (Rect (34, 34).withCentre (Point (inner.getRight() - 30.0f, inner.getY() + 30.0f)));
        }
        return;
    }

    // Table radios and plastic portables: speaker to the left, dial and knobs to the right.
    auto right = inner.removeFromRight (inner.getWidth() * 0.36f);
    // The right column took 36 percent of the width, and this is the gap beside it. On the default
    // box, 396 pixels inside the frame become a column of about 143 and a speaker area of about
    // 239.
    inner.removeFromRight (14.0f);
    if (v == 8)
        slotGrille (c, inner, c.accent(), 9, false);
    else if (v == 9)
    {
        Path p;
        p.addRoundedRectangle (inner, 10.0f);
        holeGrille (c, p, c.accent(), 12.0f, 7.0f);
    }
    else if (v == 2)
    {
        Path p;
        // The smaller side sets the diameter, so the circle fits the speaker area whatever its
        // proportions.
        p.addEllipse (Rect (std::min (inner.getWidth(), inner.getHeight()), std::min (inner.getWidth(), inner.getHeight())).withCentre (inner.getCentre()));
        holeGrille (c, p, c.accent(), 9.0f, 5.0f);
    }
    else
        clothGrille (c, inner, c.accent());

    const auto dialCentre = Point (right.getCentreX(), right.getY() + right.getHeight() * 0.4f);
    // Sized from the smaller side of the column. With the centre at 40 percent of the height, this
    // leaves the lower part free for the two knobs.
    const float dialRadius = std::min (right.getWidth(), right.getHeight()) * 0.36f;
    c.g.setColour (Colour (0xfff0e8d0));
    c.g.fillEllipse (Rect (2 * dialRadius, 2 * dialRadius).withCentre (dialCentre));
    c.g.setColour (Colour (0xff403020));
    c.g.drawEllipse (Rect (2 * dialRadius, 2 * dialRadius).withCentre (dialCentre), 3.0f);
    // Twelve marks over 270 degrees have 11 gaps of about 24.5 degrees. They run from lower left
    // over the top to lower right, with zero pointing up.
    for (int i = 0; i < 12; ++i)
    {
        const float a = -0.75f * pi + i * 1.5f * pi / 11.0f;
        c.g.drawLine (dialCentre.x + std::sin (a) * dialRadius * 0.7f, dialCentre.y - std::cos (a) * dialRadius * 0.7f,
                      dialCentre.x + std::sin (a) * dialRadius * 0.9f, dialCentre.y - std::cos (a) * dialRadius * 0.9f, 2.0f);
    }
    // The needle stays within 108 degrees of straight up, inside the 135 degrees that the marks
    // cover, so it cannot point into the empty part at the bottom.
    const float needle = -0.6f * pi + c.rng.nextFloat() * 1.2f * pi;
    c.g.setColour (Colours::darkred);
    c.g.drawLine (dialCentre.x, dialCentre.y, dialCentre.x + std::sin (needle) * dialRadius * 0.85f,
                  dialCentre.y - std::cos (needle) * dialRadius * 0.85f, 3.0f);
    knob (c, Point (right.getX() + right.getWidth() * 0.28f, right.getBottom() - 28.0f), 16.0f, wood.darker (0.6f));
    knob (c, Point (right.getX() + right.getWidth() * 0.72f, right.getBottom() - 28.0f), 16.0f, wood.darker (0.6f));
    badge (c, Rect (inner.getX(), inner.getBottom() - 40.0f, inner.getWidth(), 30.0f), c.row.label, Colour (0xfff8f0d8));
}

void drawTv (Canvas& c)
{
    // Variant 0 is the set on legs with an aerial; any other value gives the wider monitor below.
    if (c.row.variant == 0)
    {
        const Rect box (185, 20, 380, 270);
        // The shadow is lowered by 30 because the cabinet stands on legs, so it has to fall where
        // they end and not at the bottom of the box.
        groundShadow (c, box.withBottom (box.getBottom() + 30.0f));
        litBody (c, box, c.body(), 16.0f);
        auto inner = box.reduced (20.0f);
        auto side = inner.removeFromRight (80.0f);
        inner.removeFromRight (14.0f);
        // withTrimmedBottom returns a copy and leaves inner as it was. The strip of cloth can
        // therefore still be cut from its bottom: 30 of the 40 pixels kept free go to the cloth
        // and 10 remain as a gap.
        screen (c, inner.withTrimmedBottom (40.0f), c.accent(), 40.0f);
        waveformOn (c, inner.withTrimmedBottom (40.0f).reduced (50.0f, 60.0f), c.accent().brighter (0.6f).withAlpha (0.6f));
        clothGrille (c, inner.removeFromBottom (30.0f), c.body().brighter (0.5f), 4.0f);
        // The knobs are centred in the strip of 80 that was cut off before the screen was sized,
        // so they cannot overlap the glass.
        for (int i = 0; i < 3; ++i)
            knob (c, Point (side.getCentreX(), side.getY() + 30.0f + i * 60.0f), 18.0f, Colour (0xff2a2a2a));
        c.g.setColour (c.body().darker (0.9f));
        // The legs are 32 long and start at the bottom edge of the cabinet, just past the 30 by
        // which the shadow was lowered.
        for (float x : { box.getX() + 40.0f, box.getRight() - 50.0f })
            c.g.fillRect (x, box.getBottom(), 10.0f, 32.0f);
        // Rabbit-ear aerial.
        c.g.setColour (Colour (0xffb0b0b0));
        c.g.drawLine (box.getCentreX(), box.getY(), box.getCentreX() - 70.0f, box.getY() - 30.0f, 3.0f);
        c.g.drawLine (box.getCentreX(), box.getY(), box.getCentreX() + 60.0f, box.getY() - 32.0f, 3.0f);
        return;
    }

    const Rect box (145, 20, 460, 290);
    groundShadow (c, box);
    litBody (c, box, c.body(), 10.0f);
    auto inner = box.reduced (18.0f);
    auto bottom = inner.removeFromBottom (46.0f);
    // The screen gives up 60 pixels at both sides. The grilles fill 50 of them, leaving a gap of
    // 10 between the metal and the glass.
    screen (c, inner.reduced (60.0f, 4.0f), c.accent(), 26.0f);
    waveformOn (c, inner.reduced (110.0f, 70.0f), c.accent().brighter (0.8f).withAlpha (0.5f));
    for (float x : { inner.getX(), inner.getRight() - 50.0f })
    {
        Path p;
        p.addRoundedRectangle (Rect (x, inner.getY() + 20.0f, 50.0f, inner.getHeight() - 40.0f), 6.0f);
        holeGrille (c, p, c.body().brighter (0.3f), 8.0f, 4.0f);
    }
    buttonRow (c, bottom.reduced (150.0f, 12.0f), 8, Colour (0xff3a3a3a));
    c.g.setColour (Colours::red);
    // The lamp is painted after the button row because that row changes the current colour, so red
    // has to be set in between.
    c.g.fillEllipse (Rect (8, 8).withCentre (Point (bottom.getRight() - 40.0f, bottom.getCentreY())));
}

void drawPhone (Canvas& c)
{
    // Variants 2 and 3 draw a complete picture and return. Any other value is a desk telephone,
    // where variant 0 has a dial and the rest have keys.
    const int v = c.row.variant;
    const Colour b = c.body();

    // The bar and the two end pieces go into one path, so they turn together and share one
    // gradient. The bar's corner radius is half its height, which rounds its ends. The tilt is in
    // radians about the middle of the rectangle.
    auto handset = [&] (Rect r, float tilt) {
        Path h;
        h.addRoundedRectangle (Rect (r.getWidth(), r.getHeight() * 0.36f).withCentre (r.getCentre()), r.getHeight() * 0.18f);
        h.addEllipse (Rect (r.getHeight() * 0.85f, r.getHeight()).withCentre (Point (r.getX() + r.getHeight() * 0.4f, r.getCentreY() + 8.0f)));
        h.addEllipse (Rect (r.getHeight() * 0.85f, r.getHeight()).withCentre (Point (r.getRight() - r.getHeight() * 0.4f, r.getCentreY() + 8.0f)));
        h.applyTransform (juce::AffineTransform::rotation (tilt, r.getCentreX(), r.getCentreY()));
        litPath (c, h, b);
    };

    if (v == 2)
    {
        // A one-piece handset with the keys in its spine.
        const Rect r (120, 90, 510, 160);
        groundShadow (c, r);
        Path h;
        h.addRoundedRectangle (Rect (380, 70).withCentre (r.getCentre()), 35.0f);
        h.addEllipse (Rect (130, 150).withCentre (Point (r.getX() + 65.0f, r.getCentreY())));
        h.addEllipse (Rect (130, 150).withCentre (Point (r.getRight() - 65.0f, r.getCentreY())));
        litPath (c, h, b);
        // Keys fill two rows of six: the remainder picks the column and the quotient the row. The
        // positions are absolute, so they do not follow r if it is moved.
        for (int i = 0; i < 12; ++i)
            litBody (c, Rect (215.0f + (i % 6) * 55.0f, 150.0f + (i / 6) * 28.0f, 42.0f, 20.0f), c.accent(), 5.0f);
        Path ear;
        ear.addEllipse (Rect (80, 80).withCentre (Point (r.getX() + 65.0f, r.getCentreY())));
        holeGrille (c, ear, b.darker (0.2f), 9.0f, 4.0f);
        return;
    }

    if (v == 3)
    {
        const Rect box (175, 60, 400, 240);
        groundShadow (c, box);
        litBody (c, box, b, 18.0f);
        // The display has to be painted before its digits, since the glass is opaque. The digits
        // are fixed text and do not come from the row.
        screen (c, Rect (box.getX() + 30.0f, box.getY() + 25.0f, 200.0f, 50.0f), Colour (0xff90b070), 4.0f);
        badge (c, Rect (box.getX() + 30.0f, box.getY() + 35.0f, 200.0f, 30.0f), "555-0199", Colour (0xff203010));
        // Three columns and four rows. Key 7 lands in column 1 of row 2, at 101 across and 163
        // down from the corner of the box.
        for (int i = 0; i < 12; ++i)
            litBody (c, Rect (box.getX() + 35.0f + (i % 3) * 66.0f, box.getY() + 95.0f + (i / 3) * 34.0f, 56.0f, 26.0f), c.accent(), 5.0f);
        Path spk;
        spk.addEllipse (Rect (120, 120).withCentre (Point (box.getRight() - 85.0f, box.getCentreY() + 10.0f)));
        holeGrille (c, spk, b.darker (0.2f), 10.0f, 5.0f);
        return;
    }

    // Desk telephones: a body with the handset resting on top.
    Path base;
    // The body widens from 240 at the top to 320 at the bottom, which makes it look sloped towards
    // the viewer.
    base.startNewSubPath (215, 300);
    base.lineTo (255, 130);
    base.lineTo (495, 130);
    base.lineTo (535, 300);
    base.closeSubPath();
    groundShadow (c, Rect (215, 130, 320, 170));
    litPath (c, base, b);
    // The handset spans 40 to 150 down and the body starts at 130, so painting it second lets it
    // rest over the top edge.
    handset (Rect (180, 40, 390, 110), 0.0f);
    if (v == 0)
    {
        const Point centre (375, 225);
        c.g.setColour (c.accent());
        c.g.fillEllipse (Rect (130, 130).withCentre (centre));
        c.g.setColour (b.darker (0.5f));
        // Ten finger holes start at -72 degrees and step by 27, ending at 171. With y pointing
        // down they run clockwise from the upper right, leaving a wide gap at the upper left.
        for (int i = 0; i < 10; ++i)
        {
            const float a = -0.4f * pi + i * 0.15f * pi;
            c.g.fillEllipse (Rect (22, 22).withCentre (centre + Point (std::cos (a) * 45.0f, std::sin (a) * 45.0f)));
        }
        c.g.setColour (Colour (0xff909090));
        // The hub goes on last. It has a radius of 20 and the holes reach in to 34 from the
        // centre, so the two stay apart.
        c.g.fillEllipse (Rect (40, 40).withCentre (centre));
    }
    else
    {
        for (int i = 0; i < 12; ++i)
            litBody (c, Rect (320.0f + (i % 3) * 40.0f, 165.0f + (i / 3) * 32.0f, 32.0f, 24.0f), c.accent(), 5.0f);
    }
    // The cord runs from the lower left of the body to the left end of the handset and is painted
    // last, so its loops lie over both.
    coiledCord (c, Point (230, 290), Point (160, 110), b.darker (0.3f));
}

void drawMobile (Canvas& c)
{
    // Variant 2 is the large slab, and the others share a narrower one. The same flag sets the
    // corner radius, the margins of the display and the position of the camera.
    const int v = c.row.variant;
    const Rect r = v == 2 ? Rect (130, 35, 490, 270) : Rect (175, 90, 400, 190);
    groundShadow (c, r);
    litBody (c, r, c.body(), v == 2 ? 26.0f : 34.0f);
    const auto display = r.reduced (v == 2 ? 26.0f : 18.0f, v == 2 ? 22.0f : 12.0f);
    screen (c, display, c.accent(), 14.0f);
    // The trace is inset from the display so that it stays clear of the border and the rounded
    // corners.
    waveformOn (c, display.reduced (40.0f, 30.0f), Colours::white.withAlpha (0.8f));
    // Speaker slots at the two ends, and a camera.
    c.g.setColour (Colour (0xff111111));
    // The right end gets speaker dots in every variant, the left end in all but variant 0.
    for (int i = 0; i < 5; ++i)
    {
        c.g.fillEllipse (r.getRight() - 10.0f, r.getCentreY() - 20.0f + i * 10.0f, 5.0f, 5.0f);
        if (v != 0)
            c.g.fillEllipse (r.getX() + 5.0f, r.getCentreY() - 20.0f + i * 10.0f, 5.0f, 5.0f);
    }
    // The camera is centred in the margin beside the display: half of 26 for the large slab, half
    // of 18 for the others.
    c.g.fillEllipse (Rect (12, 12).withCentre (Point (r.getX() + (v == 2 ? 13.0f : 9.0f), r.getY() + 30.0f)));
    if (v == 1)
    {
        // The plate spans 54 to 94 down and the device starts at 90, so it rises above the top
        // edge and overlaps it by 4 pixels.
        litBody (c, Rect (display.getX() + 30.0f, display.getY() - 48.0f, 70.0f, 40.0f).translated (0, 0), c.body().darker (0.2f), 10.0f);
        for (int i = 0; i < 2; ++i)
        {
            c.g.setColour (Colour (0xff101010));
            c.g.fillEllipse (Rect (24, 24).withCentre (Point (display.getX() + 50.0f + i * 30.0f, display.getY() - 28.0f)));
        }
    }
}

void drawEarbuds (Canvas& c)
{
    const Colour b = c.body();
    groundShadow (c, Rect (180, 120, 390, 180));
    // Both sides come from one loop and mirror each other about x = 375. The offsets that depend
    // on side point inwards, towards the other earbud.
    for (int side = 0; side < 2; ++side)
    {
        const float cx = side == 0 ? 270.0f : 480.0f;
        // The lead is painted before the stem and the shell, which hide its upper end. Both leads
        // finish at (375, 300), where the common cable after the loop begins.
        cable (c, Point (cx, 185), Point (cx + (side == 0 ? 40.0f : -40.0f), 270), Point (375, 300), c.accent(), 4.0f);
        litBody (c, Rect (cx - 14.0f, 140.0f, 28.0f, 120.0f), b, 14.0f);
        c.g.setColour (b.darker (0.1f));
        // The gradient is diagonal and fixed to the shell's own position, so both shells are lit
        // from the upper left even though their shapes are mirrored.
        juce::ColourGradient shell (b.brighter (0.4f), cx - 40.0f, 50.0f, b.darker (0.4f), cx + 40.0f, 160.0f, false);
        c.g.setGradientFill (shell);
        c.g.fillEllipse (Rect (120, 110).withCentre (Point (cx, 110)));
        c.g.setColour (b.darker (0.7f));
        c.g.drawEllipse (Rect (120, 110).withCentre (Point (cx, 110)), 2.0f);
        Path mesh;
        // The mesh is moved 22 pixels inwards from the middle of the shell, the side that faces
        // the listener's ear.
        mesh.addEllipse (Rect (56, 50).withCentre (Point (cx + (side == 0 ? 22.0f : -22.0f), 100)));
        holeGrille (c, mesh, c.accent().darker (0.6f), 6.0f, 3.0f);
    }
    cable (c, Point (375, 300), Point (375, 320), Point (470, 330), c.accent(), 4.0f);
}

void drawHorn (Canvas& c)
{
    // Variant 0 is a fixed horn on a bracket. Any other value is a megaphone, shorter with two
    // bands for variant 1, longer with a strap for variant 2.
    const int v = c.row.variant;
    const Colour b = c.body();
    if (v == 0)
    {
        // Re-entrant PA horn on a bracket, flaring to the right.
        c.g.setColour (Colour (0xff505050));
        // The bracket comes first because the horn has to cover its upper end.
        c.g.fillRect (200.0f, 180.0f, 14.0f, 140.0f);
        c.g.fillRect (150.0f, 310.0f, 120.0f, 12.0f);
        Path horn;
        // The outline is a throat 55 high that opens along two curves to a mouth 260 high. It is
        // traced once around, along the top to the right and back along the bottom.
        horn.startNewSubPath (170, 150);
        horn.lineTo (260, 150);
        horn.quadraticTo (420, 140, 600, 40);
        horn.lineTo (600, 300);
        horn.quadraticTo (420, 200, 260, 205);
        horn.lineTo (170, 205);
        horn.closeSubPath();
        groundShadow (c, Rect (170, 200, 440, 110));
        litPath (c, horn, b);
        c.g.setColour (b.darker (0.6f));
        // The ellipse is centred at 170, the middle of the opening from 40 to 300. At 262 high it
        // passes the corners by a pixel, so the straight edge of the outline is hidden.
        c.g.fillEllipse (Rect (60, 262).withCentre (Point (600, 170)));
        c.g.setColour (c.accent());
        c.g.fillEllipse (Rect (30, 120).withCentre (Point (600, 170)));
        litBody (c, Rect (120, 135, 70, 85), c.accent(), 10.0f);
        return;
    }

    const float length = v == 1 ? 380.0f : 430.0f;
    const float mouth = v == 1 ? 230.0f : 280.0f;
    // Centres the megaphone on x = 375: a length of 380 runs from 185 to 565, and one of 430 from
    // 160 to 590.
    const float left = 375.0f - length * 0.5f;
    // This path has the same name as the cone helper and hides it for the rest of the function, so
    // the helper cannot be called from here without renaming the path.
    Path cone;
    cone.startNewSubPath (left, 150);
    cone.lineTo (left + length, 170.0f - mouth * 0.5f);
    cone.lineTo (left + length, 170.0f + mouth * 0.5f);
    cone.lineTo (left, 190);
    cone.closeSubPath();
    groundShadow (c, Rect (left, 200, length, 100));
    litPath (c, cone, b);
    if (v == 1)
    {
        c.g.setColour (c.accent());
        for (float t : { 0.45f, 0.8f })
        {
            Path band;
            const float x = left + length * t;
            // Half the height of the megaphone at position t, growing evenly from 20 at the back
            // to half the mouth in front. With a mouth of 230 the band at 0.45 is 62.75 to either
            // side of the axis, so it matches the slope.
            const float half = 20.0f + (mouth * 0.5f - 20.0f) * t;
            band.addRectangle (x, 170.0f - half, 18.0f, 2.0f * half);
            c.g.fillPath (band);
        }
    }
    c.g.setColour (c.accent().darker (0.3f));
    // The opening is layered: an accent ellipse as high as the mouth, then a darker one at 82
    // percent set 2 pixels further out, which leaves a visible rim.
    c.g.fillEllipse (Rect (40, mouth).withCentre (Point (left + length, 170)));
    c.g.setColour (Colour (0xff181818));
    c.g.fillEllipse (Rect (24, mouth * 0.82f).withCentre (Point (left + length + 2.0f, 170)));
    // Pistol grip with its trigger, and the microphone at the back.
    Path grip;
    grip.addRoundedRectangle (left + 40.0f, 190.0f, 40.0f, 110.0f, 12.0f);
    litPath (c, grip, v == 1 ? Colour (0xff303030) : c.accent());
    c.g.setColour (Colours::red.darker (0.3f));
    c.g.fillRoundedRectangle (left + 84.0f, 200.0f, 12.0f, 34.0f, 5.0f);
    // The rear housing overlaps the narrow end by 10 pixels and covers its flat edge.
    litBody (c, Rect (left - 50.0f, 140.0f, 60.0f, 60.0f), Colour (0xff303030), 28.0f);
    // Only variant 2 has the strap. Its control point lies far above both ends, so the curve
    // arches over the top of the horn.
    if (v == 2)
        cable (c, Point (left + 60.0f, 150), Point (375, 20), Point (left + length - 60.0f, 70), Colour (0xff202020), 7.0f);
}

void cassetteWindow (Canvas& c, Rect r)
{
    // The glass is painted first and the spools on top of it, because screen fills its whole
    // rectangle.
    screen (c, r, Colour (0xff605040), 6.0f);
    for (float x : { r.getX() + r.getWidth() * 0.28f, r.getX() + r.getWidth() * 0.72f })
    {
        // Everything scales with the height of the window. At 80 high the unit is 25.6: the wound
        // tape is about 61 across, the hub 25.6, and the teeth sit about 9 from the centre, inside
        // the hub.
        const float rad = r.getHeight() * 0.32f;
        c.g.setColour (Colour (0xff3a2a1a));
        c.g.fillEllipse (Rect (2.4f * rad, 2.4f * rad).withCentre (Point (x, r.getCentreY())));
        c.g.setColour (Colour (0xfff0f0f0));
        c.g.fillEllipse (Rect (rad, rad).withCentre (Point (x, r.getCentreY())));
        c.g.setColour (Colour (0xff303030));
        for (int i = 0; i < 6; ++i)
        {
            const float a = i * pi / 3.0f;
            c.g.fillRect (Rect (3, 3).withCentre (Point (x + std::cos (a) * rad * 0.35f, r.getCentreY() + std::sin (a) * rad * 0.35f)));
        }
    }
}

void reel (Canvas& c, Point centre, float radius, Colour colour)
{
    // The tape pack goes first, then the rim, the three spokes and the hub. The rim is twice the
    // radius across and the pack only 1.3 times, so a gap shows the background between the spokes.
    c.g.setColour (Colour (0xff4a3828));
    c.g.fillEllipse (Rect (radius * 1.3f, radius * 1.3f).withCentre (centre));
    c.g.setColour (colour.withAlpha (0.9f));
    c.g.drawEllipse (Rect (radius * 2.0f, radius * 2.0f).withCentre (centre), 4.0f);
    for (int i = 0; i < 3; ++i)
    {
        const float a = i * 2.0f * pi / 3.0f;
        c.g.drawLine (centre.x, centre.y, centre.x + std::cos (a) * radius, centre.y + std::sin (a) * radius, 8.0f);
    }
    c.g.fillEllipse (Rect (radius * 0.5f, radius * 0.5f).withCentre (centre));
}

void drawTape (Canvas& c)
{
    // Variants 2, 6, 4 and 0 have layouts of their own and return. The remaining ones share the
    // player with a speaker beside the deck.
    const int v = c.row.variant;
    const Colour b = c.body();
    Rect box;
    // The default box is the wide one of variant 6, but its layout is chosen by a separate test.
    // An unlisted number therefore gets the wide box with the shared player layout inside.
    switch (v)
    {
        case 0: box = Rect (250, 60, 250, 250); break;
        case 1: box = Rect (165, 70, 420, 240); break;
        case 2: box = Rect (135, 120, 480, 190); break;
        case 3: box = Rect (145, 75, 460, 230); break;
        case 4: box = Rect (235, 80, 280, 220); break;
        case 5: box = Rect (185, 80, 380, 220); break;
        default: box = Rect (85, 70, 580, 235); break;
    }
    groundShadow (c, box);

    if (v == 2)
    {
        litBody (c, box, b, 12.0f);
        // The reels are centred 10 above the top edge with a radius of 95, so they rise well over
        // the box. They are painted after the body and before the cloth, which covers their lowest
        // part.
        reel (c, Point (box.getX() + 120.0f, box.getY() - 10.0f), 95.0f, Colour (0xffd0d0d0));
        reel (c, Point (box.getRight() - 120.0f, box.getY() - 10.0f), 95.0f, Colour (0xffd0d0d0));
        // The panel starts 110 below the top of the box and is then inset, which puts it between
        // 242 and 298 down, under the cloth that ends at 210.
        litBody (c, box.withTrimmedTop (110.0f).reduced (20.0f, 12.0f), c.accent(), 6.0f);
        for (int i = 0; i < 5; ++i)
            knob (c, Point (box.getX() + 100.0f + i * 70.0f, box.getBottom() - 40.0f), 13.0f, Colour (0xff202020));
        clothGrille (c, Rect (box.getX() + 30.0f, box.getY() + 30.0f, box.getWidth() - 60.0f, 60.0f), b.darker (0.3f));
        return;
    }

    litBody (c, box, b, v == 5 ? 40.0f : 16.0f);
    auto inner = box.reduced (18.0f);

    if (v == 6)
    {
        // Boombox: two woofers, the deck between them, a handle on top.
        c.g.setColour (Colour (0xff909098));
        // The handle is centred 8 above the top edge and is 70 high, so its lower part lies on the
        // body; the deck and the buttons may then cover it.
        c.g.drawRoundedRectangle (Rect (box.getWidth() * 0.7f, 70.0f).withCentre (Point (box.getCentreX(), box.getY() - 8.0f)), 16.0f, 10.0f);
        for (float x : { inner.getX() + 100.0f, inner.getRight() - 100.0f })
        {
            Path p;
            p.addEllipse (Rect (190, 190).withCentre (Point (x, inner.getCentreY() + 10.0f)));
            holeGrille (c, p, c.accent().darker (0.3f), 8.0f, 4.0f);
            // A cone of radius 70 is laid over a perforated disc of radius 95, which leaves a ring
            // of holes 25 wide around it.
            cone (c, Point (x, inner.getCentreY() + 10.0f), 70.0f, Colour (0xff303030));
        }
        cassetteWindow (c, Rect (170, 80).withCentre (Point (inner.getCentreX(), inner.getCentreY() + 20.0f)));
        buttonRow (c, Rect (inner.getCentreX() - 90.0f, inner.getY(), 180.0f, 30.0f), 6, c.accent());
        badge (c, Rect (inner.getCentreX() - 90.0f, inner.getBottom() - 40.0f, 180.0f, 28.0f), c.row.label, Colours::white.withAlpha (0.8f));
        return;
    }

    if (v == 4)
    {
        // Personal player: the cassette window, the button row, and its headphones.
        cassetteWindow (c, inner.withTrimmedTop (40.0f).reduced (10.0f, 20.0f));
        // The window above used a trimmed copy of inner, so the full height was still there when
        // this strip is cut. The row takes 30 of the 40 pixels the window left free.
        buttonRow (c, inner.removeFromTop (30.0f).reduced (20.0f, 0.0f), 5, c.accent());
        Path band;
        // The angles are in radians, clockwise from the top, so the band covers about 149 degrees
        // over the crown. Its ends lie about 82 to either side of the centre, close to the ear
        // pads at 80.
        band.addCentredArc (box.getRight() + 110.0f, box.getY() + 90.0f, 85.0f, 85.0f, 0.0f, -1.3f, 1.3f, true);
        c.g.setColour (Colour (0xff909090));
        c.g.strokePath (band, juce::PathStrokeType (6.0f));
        c.g.setColour (Colour (0xffe08020));
        c.g.fillEllipse (Rect (46, 60).withCentre (Point (box.getRight() + 30.0f, box.getY() + 120.0f)));
        c.g.fillEllipse (Rect (46, 60).withCentre (Point (box.getRight() + 190.0f, box.getY() + 120.0f)));
        return;
    }

    if (v == 0)
    {
        Path p;
        // The parts are cut from the top in turn. Of 214 pixels the speaker takes 90, the gap 12
        // and the window 80; the buttons get the remaining 32 less 10.
        p.addRoundedRectangle (inner.removeFromTop (90.0f), 8.0f);
        holeGrille (c, p, b.darker (0.2f), 9.0f, 4.0f);
        inner.removeFromTop (12.0f);
        cassetteWindow (c, inner.removeFromTop (80.0f).reduced (10.0f, 0.0f));
        buttonRow (c, inner.withTrimmedTop (10.0f), 4, c.accent());
        return;
    }

    // Cassette players with a speaker beside the deck.
    auto speaker = inner.removeFromLeft (inner.getWidth() * 0.45f);
    // The speaker strip of 45 percent has already gone from inner, so after this gap the rest
    // belongs to the deck.
    inner.removeFromLeft (16.0f);
    Path p;
    // A circle has to use the smaller side to fit the strip, whereas the rounded rectangle can
    // fill it.
    if (v == 5)
        p.addEllipse (Rect (std::min (speaker.getWidth(), speaker.getHeight()), std::min (speaker.getWidth(), speaker.getHeight())).withCentre (speaker.getCentre()));
    else
        p.addRoundedRectangle (speaker, 10.0f);
    holeGrille (c, p, b.darker (0.25f), 10.0f, 5.0f);
    // The window takes 55 percent of the height, and after a gap of 14 the buttons fill whatever
    // is left, so their height varies with the box.
    cassetteWindow (c, inner.removeFromTop (inner.getHeight() * 0.55f));
    inner.removeFromTop (14.0f);
    buttonRow (c, inner, v == 5 ? 3 : 6, c.accent(), v == 5 ? 12.0f : 3.0f);
    if (v == 1 || v == 5)
    {
        c.g.setColour (b.darker (0.6f));
        // The handle straddles the top edge of the box. It is painted after the deck and the
        // speaker, so it stays whole.
        c.g.drawRoundedRectangle (Rect (box.getWidth() * 0.5f, 70.0f).withCentre (Point (box.getCentreX(), box.getY() - 6.0f)), 20.0f, 10.0f);
    }
    badge (c, Rect (box.getX() + 20.0f, box.getY() + 2.0f, 120.0f, 18.0f), c.row.label, Colours::white.withAlpha (0.8f));
}

void drawKeys (Canvas& c)
{
    // Variants 0 to 4 draw a complete instrument and return; any other value ends in the suitcase
    // at the bottom.
    const int v = c.row.variant;
    const Colour b = c.body();

    if (v == 0)
    {
        // Home organ: two manuals on a wooden console, speaker cloth below.
        const Rect box (165, 25, 420, 290);
        groundShadow (c, box);
        // The base colour goes on first, and the stop board, the two manuals and the cloth follow
        // on top at fixed distances from the corner of the box.
        litBody (c, box, b, 8.0f);
        litBody (c, Rect (box.getX() + 20.0f, box.getY() + 12.0f, box.getWidth() - 40.0f, 40.0f), b.darker (0.3f), 4.0f);
        // The blend towards brown cycles through 0, 0.3 and 0.6, so the nine tabs form three
        // groups of light, medium and dark.
        for (int i = 0; i < 9; ++i)
            litBody (c, Rect (box.getX() + 60.0f + i * 34.0f, box.getY() + 18.0f, 16.0f, 26.0f), Colour (0xffe8e0d0).interpolatedWith (Colours::brown, (i % 3) * 0.3f), 3.0f);
        pianoKeys (c, Rect (box.getX() + 20.0f, box.getY() + 62.0f, box.getWidth() - 40.0f, 40.0f), 28);
        pianoKeys (c, Rect (box.getX() + 20.0f, box.getY() + 110.0f, box.getWidth() - 40.0f, 40.0f), 28);
        clothGrille (c, Rect (box.getX() + 30.0f, box.getY() + 170.0f, box.getWidth() - 60.0f, 100.0f), c.accent().darker (0.4f));
        return;
    }

    if (v == 1)
    {
        // Electric piano on legs, the lid speakers facing the player.
        const Rect box (95, 90, 560, 120);
        // The bottom of the shadow is moved to 320, where the legs touch the floor, and not to the
        // underside of the case.
        groundShadow (c, box.withBottom (320.0f));
        c.g.setColour (b.darker (0.5f));
        for (float x : { box.getX() + 30.0f, box.getRight() - 40.0f })
        {
            // Two lines from one point make a pair of splayed legs. They come before the case,
            // which covers their upper ends.
            c.g.drawLine (x, box.getBottom(), x - 20.0f, 320.0f, 8.0f);
            c.g.drawLine (x, box.getBottom(), x + 20.0f, 320.0f, 8.0f);
        }
        litBody (c, box, b, 20.0f);
        pianoKeys (c, Rect (box.getX() + 30.0f, box.getY() + 50.0f, box.getWidth() - 60.0f, 60.0f), 32);
        for (float x : { box.getX() + 70.0f, box.getRight() - 70.0f })
        {
            Path p;
            p.addEllipse (Rect (80, 34).withCentre (Point (x, box.getY() + 24.0f)));
            holeGrille (c, p, c.accent(), 7.0f, 3.5f);
        }
        // The single knob sits between the two grilles, at the same height of 24 as their centres.
        knob (c, Point (box.getCentreX(), box.getY() + 24.0f), 12.0f, c.accent());
        return;
    }

    if (v == 2)
    {
        const Rect box (115, 80, 520, 200);
        groundShadow (c, box);
        litBody (c, box, b, 30.0f);
        // A margin of 60 on either side keeps the keys inside the case, whose corners are rounded
        // by 30.
        pianoKeys (c, Rect (box.getX() + 60.0f, box.getY() + 110.0f, box.getWidth() - 120.0f, 70.0f), 22);
        for (float x : { box.getX() + 70.0f, box.getRight() - 70.0f })
        {
            Path p;
            p.addEllipse (Rect (90, 90).withCentre (Point (x, box.getY() + 55.0f)));
            holeGrille (c, p, b.darker (0.4f), 8.0f, 4.0f);
        }
        const Colour colours[] = { Colour (0xffe03030), c.accent(), Colour (0xff30c040), Colour (0xfff08020) };
        // The knobs zigzag: odd ones are 30 lower. Their spacing of 25 is wider than their
        // diameter of 20, and the colours repeat after four.
        for (int i = 0; i < 8; ++i)
            knob (c, Point (box.getX() + 175.0f + i * 25.0f, box.getY() + 40.0f + (i % 2) * 30.0f), 10.0f, colours[i % 4]);
        return;
    }

    if (v == 3)
    {
        // Stylus synthesiser: a small box with a metal strip keyboard and a pen.
        const Rect box (175, 70, 400, 220);
        groundShadow (c, box);
        litBody (c, box, b, 14.0f);
        auto strip = Rect (box.getX() + 30.0f, box.getBottom() - 80.0f, box.getWidth() - 60.0f, 50.0f);
        c.g.setColour (Colour (0xffb0a070));
        // Each plate takes a twentieth of the strip, 17 pixels, and is painted 14 wide, so the
        // case shows between the plates.
        for (int i = 0; i < 20; ++i)
            c.g.fillRect (strip.getX() + i * strip.getWidth() / 20.0f + 1.0f, strip.getY(), strip.getWidth() / 20.0f - 3.0f, strip.getHeight());
        for (int i = 0; i < 4; ++i)
            knob (c, Point (box.getX() + 70.0f + i * 60.0f, box.getY() + 60.0f), 16.0f, Colour (0xff202020));
        Path p;
        p.addEllipse (Rect (70, 70).withCentre (Point (box.getRight() - 70.0f, box.getY() + 65.0f)));
        holeGrille (c, p, b.darker (0.2f), 8.0f, 4.0f);
        // The lead ends at (560, 300), where the pen drawn next has its upper-right stroke end in
        // the picture's coordinates, so the two points must move together.
        cable (c, Point (box.getRight() - 20.0f, box.getBottom() - 20.0f), Point (650, 320), Point (560, 300), Colour (0xff202020), 3.0f);
        c.g.setColour (Colour (0xffc0c0c0));
        c.g.drawLine (480, 250, 560, 300, 8.0f);
        badge (c, Rect (box.getX() + 30.0f, box.getY() + 100.0f, 140.0f, 26.0f), c.row.label, Colour (0xff202020));
        return;
    }

    if (v == 4)
    {
        // Calculator-sized synthesiser: display, tiny keys, speaker.
        const Rect box (135, 95, 480, 170);
        groundShadow (c, box);
        litBody (c, box, b, 10.0f);
        screen (c, Rect (box.getX() + 20.0f, box.getY() + 18.0f, 200.0f, 40.0f), Colour (0xff90a080), 4.0f);
        badge (c, Rect (box.getX() + 240.0f, box.getY() + 20.0f, 140.0f, 30.0f), c.row.label, c.accent());
        // The black keys take a darkened accent colour here in place of the near-black default, so
        // the row's accent shows on the keyboard too.
        pianoKeys (c, Rect (box.getX() + 20.0f, box.getY() + 80.0f, 360.0f, 70.0f), 17, Colour (0xfff0f0f0), c.accent().darker (0.5f));
        Path p;
        p.addEllipse (Rect (70, 70).withCentre (Point (box.getRight() - 50.0f, box.getY() + 110.0f)));
        holeGrille (c, p, b.brighter (0.3f), 7.0f, 3.5f);
        return;
    }

    // Suitcase synthesiser: the lid open, pin matrix, knobs and speakers.
    const Rect box (105, 50, 540, 250);
    groundShadow (c, box);
    // The usual roles are swapped: the case is painted in the accent colour and the panel inside
    // it in the body colour.
    litBody (c, box, c.accent(), 10.0f);
    auto panel = box.reduced (20.0f);
    litBody (c, panel, b, 6.0f);
    auto matrix = Rect (panel.getX() + 20.0f, panel.getY() + 20.0f, 170.0f, 170.0f);
    c.g.setColour (Colour (0xff101010));
    c.g.fillRect (matrix);
    // Fourteen holes at steps of 11.8 after a margin of 6 end at about 159, so even the larger
    // pins stay inside the square of 170.
    for (int i = 0; i < 14; ++i)
        for (int j = 0; j < 14; ++j)
        {
            // About 8 percent of the 196 positions get a red pin, some 16 on average. The test
            // uses a random number for every hole, pinned or not, so the size of the grid affects
            // the knobs painted later.
            const bool pin = c.rng.nextFloat() < 0.08f;
            c.g.setColour (pin ? Colour (0xffe03030) : Colour (0xff606060));
            c.g.fillEllipse (matrix.getX() + 6.0f + i * 11.8f, matrix.getY() + 6.0f + j * 11.8f, pin ? 7.0f : 4.0f, pin ? 7.0f : 4.0f);
        }
    // Four columns by three rows: knob 6 is in column 2 of row 1.
    for (int i = 0; i < 12; ++i)
        knob (c, Point (panel.getX() + 230.0f + (i % 4) * 45.0f, panel.getY() + 40.0f + (i / 4) * 55.0f), 13.0f, Colour (0xff303030));
    for (int i = 0; i < 2; ++i)
    {
        Path p;
        // Two panels, the second 100 below the first; at 85 high they leave a gap of 15 between
        // them.
        p.addRoundedRectangle (Rect (panel.getRight() - 90.0f, panel.getY() + 15.0f + i * 100.0f, 75.0f, 85.0f), 6.0f);
        holeGrille (c, p, b.brighter (0.2f), 8.0f, 4.0f);
    }
    badge (c, Rect (panel.getX() + 230.0f, panel.getBottom() - 30.0f, 170.0f, 24.0f), c.row.label, Colours::white);
}

void drawComputer (Canvas& c)
{
    // Variant 1 is the flat wedge and 2 the portable. Any other value draws the desktop machine
    // with its monitor.
    const int v = c.row.variant;
    const Colour b = c.body();
    if (v == 1)
    {
        // Flat wedge home computer with rubber keys and its stripes.
        Path wedge;
        wedge.startNewSubPath (135, 150);
        wedge.lineTo (615, 150);
        wedge.lineTo (645, 280);
        wedge.lineTo (105, 280);
        wedge.closeSubPath();
        groundShadow (c, Rect (105, 150, 540, 130));
        litPath (c, wedge, b);
        // Each row is shifted 6 to the right of the one above, giving the staggered look of a
        // keyboard: the first keys start at 165, 171, 177 and 183.
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 10; ++k)
                litBody (c, Rect (165.0f + k * 42.0f + row * 6.0f, 170.0f + row * 25.0f, 32.0f, 18.0f), Colour (0xff505058), 4.0f);
        const Colour stripes[] = { Colour (0xffe02020), Colour (0xfff0d020), Colour (0xff20b040), Colour (0xff2080e0) };
        // The stripes are 10 wide at steps of 12, so 2 pixels of the case show between them. They
        // follow the keys and pass over the right ends of the rows.
        for (int i = 0; i < 4; ++i)
        {
            Path s;
            s.startNewSubPath (560.0f + i * 12.0f, 280.0f);
            s.lineTo (600.0f + i * 12.0f, 150.0f);
            s.lineTo (610.0f + i * 12.0f, 150.0f);
            s.lineTo (570.0f + i * 12.0f, 280.0f);
            s.closeSubPath();
            c.g.setColour (stripes[i]);
            c.g.fillPath (s);
        }
        return;
    }

    if (v == 2)
    {
        // Early portable: a flip-up screen over a keyboard and a trackball.
        groundShadow (c, Rect (135, 60, 480, 250));
        // The lid is a separate body above the base, with 5 pixels between them at the hinge.
        litBody (c, Rect (175, 25, 400, 150), b, 10.0f);
        screen (c, Rect (205, 40, 340, 120), Colour (0xffa0a8a0), 4.0f);
        waveformOn (c, Rect (235, 60, 280, 80), Colour (0xff202020));
        Path base;
        base.startNewSubPath (175, 180);
        base.lineTo (575, 180);
        base.lineTo (615, 310);
        base.lineTo (135, 310);
        base.closeSubPath();
        litPath (c, base, b);
        // The base widens downwards, so each row starts 3 further left than the one above while
        // the key size stays the same.
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 12; ++k)
                litBody (c, Rect (170.0f + k * 27.0f - row * 3.0f, 195.0f + row * 26.0f, 22.0f, 20.0f), b.darker (0.2f), 3.0f);
        c.g.setColour (Colour (0xff404040));
        // The ball is centred at x = 545; the keys end at 489 at the latest, so there is a clear
        // gap between the two.
        c.g.fillEllipse (Rect (60, 60).withCentre (Point (545, 245)));
        return;
    }

    // Desktop home computer with its monitor on top.
    groundShadow (c, Rect (145, 40, 460, 270));
    // The monitor ends at 205 and the base starts at 215, so the order of the two does not matter,
    // but the screen must follow the monitor's body.
    litBody (c, Rect (225, 15, 300, 190), b.darker (0.1f), 14.0f);
    screen (c, Rect (250, 35, 250, 150), Colour (0xff103010), 18.0f);
    c.g.setFont (c.regular.withHeight (16.0f));
    c.g.setColour (c.accent());
    // The font and colour are set once before the loop, as drawText changes neither. The fifth
    // line is the waiting prompt, and the lines are 24 apart.
    for (int i = 0; i < 5; ++i)
        c.g.drawText (i == 4 ? "]_" : "] RUN", 270, 50 + i * 24, 200, 20, juce::Justification::left);
    Path base;
    base.startNewSubPath (165, 215);
    base.lineTo (585, 215);
    base.lineTo (615, 310);
    base.lineTo (135, 310);
    base.closeSubPath();
    litPath (c, base, b);
    // The rows step 4 to the left as they go down, following the slope of the base.
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 13; ++k)
            litBody (c, Rect (175.0f + k * 31.0f - row * 4.0f, 228.0f + row * 25.0f, 26.0f, 20.0f), Colour (0xff5a4a3a), 3.0f);
}

void drawHandheld (Canvas& c)
{
    const Colour b = c.body();
    // Variant 0 is the upright console; any other value draws the toy with the alphabet.
    if (c.row.variant == 0)
    {
        // Hand-held console, standing upright.
        const Rect box (290, 15, 170, 295);
        groundShadow (c, box);
        Path shape;
        shape.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), 10.0f, 10.0f, true, true, true, false);
        Path withCorner;
        withCorner.addRoundedRectangle (box, 10.0f);
        litPath (c, withCorner, b);
        // A dark surround is laid under the screen and is 20 wider on both sides, so it shows as a
        // frame.
        litBody (c, Rect (box.getX() + 15.0f, box.getY() + 20.0f, box.getWidth() - 30.0f, 115.0f), Colour (0xff606070), 8.0f);
        screen (c, Rect (box.getX() + 35.0f, box.getY() + 35.0f, box.getWidth() - 70.0f, 85.0f), c.accent(), 2.0f);
        c.g.setColour (Colour (0xff202020));
        // The two bars of the cross share the centre at 50 across and 198 down from the corner of
        // the case, so one has to be moved with the other.
        c.g.fillRect (box.getX() + 25.0f, box.getY() + 190.0f, 50.0f, 16.0f);
        c.g.fillRect (box.getX() + 42.0f, box.getY() + 173.0f, 16.0f, 50.0f);
        c.g.setColour (Colour (0xffa02050));
        c.g.fillEllipse (box.getX() + 100.0f, box.getY() + 185.0f, 24.0f, 24.0f);
        c.g.fillEllipse (box.getX() + 128.0f, box.getY() + 170.0f, 24.0f, 24.0f);
        c.g.setColour (b.darker (0.6f));
        // Six slanted lines at steps of 8 stand for the speaker slots. Each runs 20 to the right
        // as it rises by 30.
        for (int i = 0; i < 6; ++i)
            c.g.drawLine (box.getRight() - 60.0f + i * 8.0f, box.getBottom() - 15.0f, box.getRight() - 40.0f + i * 8.0f, box.getBottom() - 45.0f, 3.0f);
        return;
    }

    // Talking spelling toy: handle, display, speaker and an alphabet keyboard.
    const Rect box (125, 40, 500, 265);
    groundShadow (c, box);
    litBody (c, box, b, 24.0f);
    c.g.setColour (b.darker (0.3f));
    c.g.fillRoundedRectangle (box.getX() + 150.0f, box.getY() + 20.0f, 200.0f, 40.0f, 20.0f);
    c.g.setColour (Colours::transparentBlack);
    screen (c, Rect (box.getX() + 30.0f, box.getY() + 80.0f, 260.0f, 44.0f), Colour (0xffe04040), 4.0f);
    // Font and colour are set after the screen is painted, because screen leaves its own border
    // colour behind.
    c.g.setFont (c.bold.withHeight (28.0f));
    c.g.setColour (Colour (0xffff6060));
    c.g.drawText ("SPELL", Rect (box.getX() + 30.0f, box.getY() + 80.0f, 260.0f, 44.0f), juce::Justification::centred);
    Path p;
    p.addEllipse (Rect (110, 110).withCentre (Point (box.getRight() - 90.0f, box.getY() + 110.0f)));
    holeGrille (c, p, b.darker (0.3f), 9.0f, 4.5f);
    c.g.setFont (c.bold.withHeight (14.0f));
    // Two rows of 13 keys hold the alphabet: A to M above, N to Z below. The font stays valid
    // through the loop, but litBody changes the colour, so the text colour is set again for every
    // key.
    for (int i = 0; i < 26; ++i)
    {
        const Rect key (box.getX() + 30.0f + (i % 13) * 34.0f, box.getY() + 160.0f + (i / 13) * 40.0f, 28.0f, 32.0f);
        // The blend is 80 percent yellow, so the accent only tints the keys.
        litBody (c, key, c.accent().interpolatedWith (Colour (0xfff0e060), 0.8f), 4.0f);
        c.g.setColour (Colour (0xff202020));
        c.g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + i)), key, juce::Justification::centred);
    }
}

void drawDriver (Canvas& c)
{
    // Variants 0 and 6 draw piezo discs and return. The others draw a loudspeaker, where the
    // variant sets its size, frame, damage and side view.
    const int v = c.row.variant;
    if (v == 0 || v == 6)
    {
        // Piezo discs: brass with the white ceramic centre and two leads.
        const int count = v == 0 ? 3 : 1;
        // Variant 6 mounts its one disc on a wooden board, which has to be there before the disc
        // is painted.
        if (v == 6)
        {
            groundShadow (c, Rect (145, 60, 460, 250));
            litBody (c, Rect (145, 50, 460, 250), Colour (0xff8a7050), 6.0f);
            c.g.setColour (Colour (0xff5a4a30).withAlpha (0.5f));
            // The lines are 8 apart on the left and 8.3 on the right, so they fan out slightly and
            // read as grain instead of a ruled pattern.
            for (int i = 0; i < 30; ++i)
                c.g.drawLine (150.0f, 60.0f + i * 8.0f, 600.0f, 58.0f + i * 8.3f, 1.0f);
        }
        for (int i = 0; i < count; ++i)
        {
            // For variant 0 the radii are 90, 70 and 50, with centres at 190, 390 and 610 across
            // and each 15 lower than the last. The squared term widens the steps from 200 to 220.
            const float r = v == 6 ? 100.0f : 90.0f - i * 20.0f;
            const Point centre = v == 6 ? Point (375, 175) : Point (190.0f + i * 190.0f + i * i * 10.0f, 175.0f + i * 15.0f);
            // Loose discs cast their own shadows; the mounted one lies on a board that already has
            // one.
            if (v == 0)
                groundShadow (c, Rect (2 * r, 2 * r).withCentre (centre));
            juce::ColourGradient brass (c.body().brighter (0.4f), centre.x - r, centre.y - r, c.body().darker (0.5f), centre.x + r, centre.y + r, false);
            c.g.setGradientFill (brass);
            c.g.fillEllipse (Rect (2 * r, 2 * r).withCentre (centre));
            c.g.setColour (Colour (0xfff4f0e8));
            c.g.fillEllipse (Rect (1.3f * r, 1.3f * r).withCentre (centre));
            c.g.setColour (c.accent());
            c.g.fillEllipse (Rect (1.1f * r, 1.1f * r).withCentre (centre));
            // The red lead starts in the middle of the ceramic and the black one near the edge of
            // the brass. Both are scaled with the radius, so they keep their shape on the smaller
            // discs.
            cable (c, centre, centre + Point (r * 0.8f, r * 1.2f), centre + Point (r * 1.6f, r * 1.0f), Colour (0xffd02020), 3.0f);
            cable (c, centre + Point (r * 0.9f, 0.0f), centre + Point (r * 1.3f, r * 0.6f), centre + Point (r * 1.7f, r * 0.8f), Colour (0xff202020), 3.0f);
        }
        return;
    }

    // Variant 1 has a radius of 70, variant 2 has 105 and the rest 140. Variant 5 is oval and
    // centred; the others move left to 330 to make room for the side view.
    const float radius = v == 1 ? 70.0f : v == 2 ? 105.0f : 140.0f;
    const float aspect = v == 5 ? 0.62f : 1.0f;
    const Point centre (v == 5 ? 375.0f : 330.0f, 170.0f);
    groundShadow (c, Rect (2 * radius, 2 * radius * aspect).withCentre (centre));
    if (v == 3 || v == 4)
    {
        // Stamped basket with its mounting holes.
        Path frame;
        // The frame is a square 2.15 times the radius wide, so it reaches past the cone. The holes
        // at 0.93 of the radius along both axes fall in its corners, outside the round cone.
        frame.addRoundedRectangle (Rect (2.15f * radius, 2.15f * radius).withCentre (centre), 30.0f);
        litPath (c, frame, Colour (0xff707070));
        c.g.setColour (Colour (0xff202020));
        // The remainder of i chooses left or right and its half chooses top or bottom, which gives
        // the four corners.
        for (int i = 0; i < 4; ++i)
            c.g.fillEllipse (Rect (12, 12).withCentre (centre + Point ((i % 2 ? 1.0f : -1.0f) * radius * 0.93f, (i / 2 ? 1.0f : -1.0f) * radius * 0.93f)));
    }
    cone (c, centre, radius, c.accent().brighter (0.2f), aspect);
    if (v == 4)
    {
        // Torn paper cone.
        c.g.setColour (Colour (0xff0a0a0a));
        Path tear;
        // The tear is a jagged stroke that starts near the cap and runs to the upper left. Its
        // points are fractions of the radius, so it keeps its place if the cone is resized.
        tear.startNewSubPath (centre + Point (-radius * 0.2f, -radius * 0.3f));
        tear.lineTo (centre + Point (-radius * 0.35f, -radius * 0.5f));
        tear.lineTo (centre + Point (-radius * 0.3f, -radius * 0.62f));
        tear.lineTo (centre + Point (-radius * 0.5f, -radius * 0.72f));
        c.g.strokePath (tear, juce::PathStrokeType (4.0f));
        Path flap;
        flap.addTriangle (centre + Point (radius * 0.3f, radius * 0.2f), centre + Point (radius * 0.62f, radius * 0.28f), centre + Point (radius * 0.45f, radius * 0.55f));
        c.g.fillPath (flap);
        c.g.setColour (Colour (0xffe0d0a0).withAlpha (0.6f));
        // The pale line lies on one edge of the dark triangle and makes it look like paper folded
        // back.
        c.g.drawLine (centre.x + radius * 0.3f, centre.y + radius * 0.2f, centre.x + radius * 0.45f, centre.y + radius * 0.55f, 2.0f);
    }
    if (v != 5)
    {
        // Side view of the magnet to the right.
        const float mx = centre.x + radius + 90.0f;
        // The side view starts 70 to the right of the cone's edge: for a radius of 140 the front
        // plate runs from 540 to 566 and the magnet joins it there. Heights follow the radius, so
        // both views match.
        litBody (c, Rect (mx - 20.0f, centre.y - radius * 0.9f, 26.0f, radius * 1.8f), Colour (0xff808080), 4.0f);
        litBody (c, Rect (mx + 6.0f, centre.y - radius * 0.45f, radius * 0.55f, radius * 0.9f), Colour (0xff3a3a3a), 8.0f);
        c.g.setColour (Colour (0xffc08030));
        c.g.fillRect (mx - 35.0f, centre.y + radius * 0.5f, 15.0f, 8.0f);
    }
}

void drawBoxSpeaker (Canvas& c)
{
    // Variants 0 and 3 have outlines of their own and return before the shared box is chosen.
    const int v = c.row.variant;
    const Colour b = c.body();
    if (v == 0)
    {
        // Wireless capsule speaker lying on its side, with end caps and a strap.
        const Rect r (130, 90, 490, 180);
        groundShadow (c, r);
        Path p;
        // A corner radius of 90 is half the height of 180, so the ends become half circles.
        p.addRoundedRectangle (r, 90.0f);
        holeGrille (c, p, b, 7.0f, 3.0f);
        litBody (c, Rect (r.getX(), r.getY(), 60.0f, r.getHeight()), c.accent(), 30.0f);
        litBody (c, Rect (r.getRight() - 60.0f, r.getY(), 60.0f, r.getHeight()), c.accent(), 30.0f);
        // The strap is centred near the upper edge and reaches 10 above it. The white dot follows
        // because it sits on the strap.
        litBody (c, Rect (r.getCentreX() - 70.0f, r.getY() - 10.0f, 140.0f, 22.0f), c.accent(), 8.0f);
        c.g.setColour (Colours::white);
        c.g.fillEllipse (Rect (10, 10).withCentre (Point (r.getCentreX(), r.getY())));
        return;
    }
    if (v == 3)
    {
        // Door intercom: a metal panel with a slot grille, a name card and a bell push.
        const Rect box (265, 15, 220, 300);
        groundShadow (c, box);
        litBody (c, box, b, 8.0f);
        // Eight slots share a height of 120, so their centres are 15 apart.
        slotGrille (c, Rect (box.getX() + 30.0f, box.getY() + 30.0f, box.getWidth() - 60.0f, 120.0f), b.darker (0.1f), 8, false);
        litBody (c, Rect (box.getX() + 30.0f, box.getY() + 175.0f, box.getWidth() - 60.0f, 36.0f), Colour (0xfff8f4e8), 3.0f);
        c.g.setFont (c.regular.withHeight (18.0f));
        // The colour is set after the card is painted, as litBody would otherwise leave white
        // highlight ink for the text. The text is fixed and not taken from the row.
        c.g.setColour (Colour (0xff303030));
        c.g.drawText ("Flat 3", Rect (box.getX() + 30.0f, box.getY() + 175.0f, box.getWidth() - 60.0f, 36.0f), juce::Justification::centred);
        knob (c, Point (box.getCentreX(), box.getY() + 255.0f), 22.0f, c.accent());
        return;
    }

    Rect box;
    // The default is the small amplifier, so variant numbers without a case end there.
    switch (v)
    {
        case 1: box = Rect (175, 70, 400, 230); break;
        case 2: box = Rect (245, 45, 260, 260); break;
        case 4: box = Rect (295, 10, 160, 310); break;
        default: box = Rect (215, 60, 320, 250); break;
    }
    groundShadow (c, box);
    litBody (c, box, b, v == 1 ? 40.0f : 10.0f);
    auto front = box.reduced (v == 1 ? 26.0f : 18.0f);
    if (v == 1)
    {
        clothGrille (c, front, c.accent(), 22.0f);
        // The woofer and the passive radiator show through the fabric as two soft rings.
        c.g.setColour (c.accent().brighter (0.6f).withAlpha (0.35f));
        // Circles of 130 at 30 and 70 percent of the width; front is 348 wide, so their centres
        // are about 139 apart and the two stay just clear of each other.
        for (float x : { front.getX() + front.getWidth() * 0.3f, front.getX() + front.getWidth() * 0.7f })
            c.g.drawEllipse (Rect (130, 130).withCentre (Point (x, front.getCentreY())), 3.0f);
        litBody (c, Rect (70, 14).withCentre (Point (front.getCentreX(), front.getBottom() - 20.0f)), c.body(), 7.0f);
        // The row is 16 high and starts 8 above the top edge, so the buttons stick half out of the
        // body.
        buttonRow (c, Rect (box.getCentreX() - 60.0f, box.getY() - 8.0f, 120.0f, 16.0f), 4, c.accent());
        return;
    }
    if (v == 2)
    {
        // The cone is painted straight on the body with no grille. Its radius is 0.42 of the width
        // of front, which leaves a margin around it.
        cone (c, front.getCentre(), front.getWidth() * 0.42f, Colour (0xff383838));
        return;
    }
    if (v == 4)
    {
        // Column: a row of small drivers behind perforated metal.
        Path p;
        p.addRoundedRectangle (front, 6.0f);
        holeGrille (c, p, c.accent(), 8.0f, 4.0f);
        c.g.setColour (Colours::black.withAlpha (0.25f));
        // The centres are 68 apart starting 40 from the top, and the ovals are 60 high. The last
        // one ends 274 down, exactly at the lower edge of front.
        for (int i = 0; i < 4; ++i)
            c.g.fillEllipse (Rect (90, 60).withCentre (Point (front.getCentreX(), front.getY() + 40.0f + i * 68.0f)));
        badge (c, Rect (box.getX(), box.getBottom() - 24.0f, box.getWidth(), 20.0f), c.row.label, Colours::white);
        return;
    }
    // Small amplifier box with a metal grille and a carrying handle.
    c.g.setColour (b.darker (0.6f));
    c.g.drawRoundedRectangle (Rect (140, 60).withCentre (Point (box.getCentreX(), box.getY() - 8.0f)), 12.0f, 9.0f);
    Path p;
    // The circle is 30 smaller than the height available and is lifted by 12, which frees space
    // for the lettering at the bottom.
    p.addEllipse (Rect (front.getHeight() - 30.0f, front.getHeight() - 30.0f).withCentre (front.getCentre().translated (0, -12)));
    holeGrille (c, p, c.accent(), 9.0f, 4.5f);
    badge (c, Rect (box.getX(), box.getBottom() - 36.0f, box.getWidth(), 26.0f), c.row.label, Colours::white);
}

void drawCardReader (Canvas& c)
{
    // Has a single layout, so the variant of the row plays no part here.
    const Rect box (145, 60, 460, 240);
    groundShadow (c, box);
    litBody (c, box, c.body(), 14.0f);
    // The card slot across the top with a card half-way through.
    c.g.setColour (Colour (0xff101010));
    // The slot runs from 100 to 110 down and the card ends at 105. Painting the card second covers
    // the upper half of the slot, and the dark rest below makes the card seem to stand in it.
    c.g.fillRect (box.getX() + 20.0f, box.getY() + 40.0f, box.getWidth() - 40.0f, 10.0f);
    litBody (c, Rect (box.getX() + 160.0f, box.getY() - 45.0f, 300.0f, 90.0f), c.accent(), 4.0f);
    c.g.setColour (Colour (0xff3a2a1a));
    // The dark stripe lies on the card and therefore follows it; it shares the card's left edge
    // and width.
    c.g.fillRect (box.getX() + 160.0f, box.getY() + 20.0f, 300.0f, 14.0f);
    c.g.setFont (c.bold.withHeight (26.0f));
    c.g.setColour (Colour (0xff203060));
    c.g.drawText ("C A T", Rect (box.getX() + 160.0f, box.getY() - 40.0f, 300.0f, 50.0f), juce::Justification::centred);
    Path p;
    p.addEllipse (Rect (150, 150).withCentre (Point (box.getX() + 120.0f, box.getY() + 145.0f)));
    holeGrille (c, p, c.body().darker (0.3f), 9.0f, 4.5f);
    knob (c, Point (box.getRight() - 150.0f, box.getY() + 150.0f), 20.0f, Colour (0xff202020));
    knob (c, Point (box.getRight() - 80.0f, box.getY() + 150.0f), 20.0f, Colour (0xff202020));
    litBody (c, Rect (box.getRight() - 180.0f, box.getY() + 195.0f, 140.0f, 26.0f), Colour (0xffd04030), 6.0f);
}

//==============================================================================
// Microphones. Most stand upright in the middle of the picture on a short stand.

void micStand (Canvas& c, float x, float top)
{
    // Callers run this first so that the microphone covers the top of the rod. The rod always ends
    // at 300, where the foot is, so top has to be smaller than 300.
    c.g.setColour (Colour (0xff2a2a2a));
    c.g.fillRect (x - 6.0f, top, 12.0f, 300.0f - top);
    c.g.fillEllipse (Rect (160, 30).withCentre (Point (x, 305)));
    groundShadow (c, Rect (x - 90.0f, 280, 180, 30));
}

void meshHead (Canvas& c, const Path& outline, Colour metal)
{
    // The solid shape goes down first, then a grid of fine wires at steps of 4 over it. The result
    // is opaque, so anything meant to be seen on the mesh has to be painted afterwards.
    litPath (c, outline, metal);
    const auto r = outline.getBounds();
    // The wires and the shine span the whole bounding box and are cut to the outline by this clip,
    // which restoreState removes again.
    c.g.saveState();
    c.g.reduceClipRegion (outline);
    c.g.setColour (metal.darker (0.7f).withAlpha (0.6f));
    for (float x = r.getX(); x < r.getRight(); x += 4.0f)
        c.g.drawLine (x, r.getY(), x, r.getBottom(), 1.0f);
    for (float y = r.getY(); y < r.getBottom(); y += 4.0f)
        c.g.drawLine (r.getX(), y, r.getRight(), y, 1.0f);
    // The light spot sits 30 percent in from the upper left and fades towards the lower right
    // corner, which makes a flat outline look rounded.
    juce::ColourGradient shine (Colours::white.withAlpha (0.35f), r.getX() + r.getWidth() * 0.3f, r.getY() + r.getHeight() * 0.3f,
                                Colours::transparentWhite, r.getRight(), r.getBottom(), true);
    c.g.setGradientFill (shine);
    c.g.fillRect (r);
    c.g.restoreState();
}

void drawMicLde (Canvas& c)
{
    // Variant 0 adds the shock mount, rounder corners and a gold mark; every other value gives the
    // plain body with a blue one.
    const bool vintage = c.row.variant == 0;
    micStand (c, 375, 260);
    if (vintage)
    {
        // Elastic shock mount ring around the body.
        c.g.setColour (Colour (0xff404040));
        // The ring is painted before the body, which hides its middle. It is 190 wide and the body
        // 110, so 40 show on either side.
        c.g.drawEllipse (Rect (190, 60).withCentre (Point (375, 200)), 6.0f);
    }
    litBody (c, Rect (320, 110, 110, 160), c.body(), vintage ? 40.0f : 20.0f);
    Path head;
    head.addRoundedRectangle (Rect (320, 20, 110, 130), 50.0f);
    meshHead (c, head, c.accent());
    c.g.setColour (c.body().darker (0.3f));
    // The head reaches down to 150 and overlaps the body from 110. This band from 140 to 150
    // covers the lower edge of the mesh and acts as a collar.
    c.g.fillRect (320.0f, 140.0f, 110.0f, 10.0f);
    c.g.setColour (vintage ? Colour (0xffd0a040) : Colour (0xff40a0ff));
    c.g.fillEllipse (Rect (12, 12).withCentre (Point (375, 175)));
}

void drawMicToy (Canvas& c)
{
    const Point tilt (0.0f, 0.0f);
    Path handle;
    // The handle narrows from 50 to 30. Its top at 140 lies under the head, which reaches down to
    // 160 and is painted afterwards.
    handle.startNewSubPath (350, 140);
    handle.lineTo (400, 140);
    handle.lineTo (390, 310);
    handle.lineTo (360, 310);
    handle.closeSubPath();
    groundShadow (c, Rect (320, 290, 110, 20));
    litPath (c, handle, c.body());
    Path head;
    head.addEllipse (Rect (150, 140).withCentre (Point (375, 90)));
    meshHead (c, head, c.accent());
    // Green, yellow and red-free blue lamps sit in a column 28 apart on the handle, starting 20
    // below the head.
    for (int i = 0; i < 3; ++i)
    {
        c.g.setColour (i == 0 ? Colour (0xff30e060) : i == 1 ? Colour (0xffffd020) : Colour (0xff3060ff));
        c.g.fillEllipse (Rect (16, 16).withCentre (Point (375, 180.0f + i * 28.0f)));
    }
    if (c.row.variant == 1)
    {
        c.g.setColour (Colour (0xffffffff).withAlpha (0.8f));
        // Five dots, 72 degrees apart, lie on an ellipse with radii of 92 and 80. The head has
        // radii of 75 and 70, so the dots surround it.
        for (int i = 0; i < 5; ++i)
        {
            const float a = i * 2.0f * pi / 5.0f;
            c.g.fillEllipse (Rect (12, 12).withCentre (Point (375.0f + std::cos (a) * 92.0f, 95.0f + std::sin (a) * 80.0f)));
        }
    }
    juce::ignoreUnused (tilt);
}

void drawMicCb (Canvas& c)
{
    const Rect body (310, 40, 130, 210);
    // The shadow is placed at 300, well below the body that ends at 250, so the microphone appears
    // to hang above the ground.
    groundShadow (c, body.withBottom (300.0f));
    litBody (c, body, c.body(), 30.0f);
    Path grille;
    grille.addEllipse (Rect (90, 90).withCentre (Point (body.getCentreX(), body.getY() + 75.0f)));
    holeGrille (c, grille, c.body().brighter (0.2f), 8.0f, 4.0f);
    // Push-to-talk bar on the side.
    litBody (c, Rect (body.getX() - 14.0f, body.getY() + 60.0f, 18.0f, 100.0f), c.accent(), 6.0f);
    // The lettering on the housing is fixed and does not come from the label.
    badge (c, Rect (body.getX(), body.getY() + 140.0f, body.getWidth(), 24.0f), "PUSH", Colours::white.withAlpha (0.7f));
    // The cord leaves at the middle of the lower edge and is painted last, so its first loops lie
    // over the body.
    coiledCord (c, Point (body.getCentreX(), body.getBottom()), Point (620, 300), Colour (0xff1a1a1a));
}

void drawMicHandheld (Canvas& c)
{
    // Variants 3 and 4 stand on a desk and return; the others are tapered stage microphones that
    // differ in the width and shape of the head.
    const int v = c.row.variant;
    if (v == 3 || v == 4)
    {
        // Vintage side-address microphones on a desk stand.
        micStand (c, 375, 230);
        if (v == 4)
        {
            Path torpedo;
            // Corners of 75 are half the width of 150, so both ends are fully round.
            torpedo.addRoundedRectangle (Rect (150, 230).withCentre (Point (375, 125)), 75.0f);
            meshHead (c, torpedo, c.body());
            litBody (c, Rect (330, 110, 90, 30), c.accent(), 6.0f);
        }
        else
        {
            litBody (c, Rect (320, 40, 110, 200), c.body(), 16.0f);
            slotGrille (c, Rect (335, 60, 80, 140), c.accent(), 7, false);
        }
        c.g.setColour (Colour (0xff303030));
        // The ball at 240 covers the place where the rod meets the body, so it has to come last.
        c.g.fillEllipse (Rect (26, 26).withCentre (Point (375, 240)));
        return;
    }

    // Hand-held stage microphones, held upright on a clip.
    micStand (c, 375, 270);
    const float width = v == 2 ? 54.0f : 64.0f;
    Path handle;
    // The handle tapers to 0.64 of its width: 64 at the top becomes about 41 at the bottom.
    handle.startNewSubPath (375.0f - width * 0.5f, 130.0f);
    handle.lineTo (375.0f + width * 0.5f, 130.0f);
    handle.lineTo (375.0f + width * 0.32f, 290.0f);
    handle.lineTo (375.0f - width * 0.32f, 290.0f);
    handle.closeSubPath();
    litPath (c, handle, c.body());
    // The clip goes over the handle and must follow it; its width of 60 exceeds the handle's at
    // that height.
    litBody (c, Rect (345, 240, 60, 26), Colour (0xff2a2a2a), 6.0f);
    Path head;
    if (v == 1)
        head.addEllipse (Rect (120, 120).withCentre (Point (375, 80)));
    else
        head.addRoundedRectangle (Rect (width + 16.0f, 120).withCentre (Point (375, 80)), v == 2 ? 30.0f : 14.0f);
    meshHead (c, head, c.accent());
    c.g.setColour (c.body().darker (0.2f));
    // The head ends at 140 and overlaps the handle from 130. The ring from 134 to 144 hides the
    // seam and is a tenth wider than the handle.
    c.g.fillRect (375.0f - width * 0.55f, 134.0f, width * 1.1f, 10.0f);
}

void drawMicBroadcast (Canvas& c)
{
    // Variant 1 hangs in a yoke and returns. The rest are upright bodies on a stand, of which
    // variant 4 has slots in place of a mesh.
    const int v = c.row.variant;
    if (v == 1)
    {
        // Egg-shaped capsule hanging in a yoke.
        micStand (c, 375, 250);
        c.g.setColour (Colour (0xff303030));
        c.g.drawLine (375, 250, 375, 230, 10.0f);
        Path yoke;
        // Angles count clockwise from the top, so the arc from 90 to 270 degrees passes through
        // the bottom and forms a cup open upwards. Its lowest point is 240, which the short post
        // from 250 to 230 meets.
        yoke.addCentredArc (375, 150, 100, 90, 0.0f, pi * 0.5f, pi * 1.5f, true);
        c.g.strokePath (yoke, juce::PathStrokeType (10.0f));
        Path egg;
        egg.addEllipse (Rect (150, 190).withCentre (Point (375, 140)));
        meshHead (c, egg, c.body());
        litBody (c, Rect (300, 125, 150, 30), c.accent(), 6.0f);
        return;
    }

    micStand (c, 375, 280);
    const float length = v == 0 ? 250.0f : v == 3 ? 160.0f : v == 2 ? 190.0f : 230.0f;
    const float width = v == 0 ? 90.0f : v == 4 ? 100.0f : v == 3 ? 70.0f : 60.0f;
    // The lower end is fixed at 280, where the stand starts, and a longer body grows upwards: with
    // a length of 250 it begins at 30, with 160 at 120.
    const Rect body (375.0f - width * 0.5f, 280.0f - length, width, length);
    litBody (c, body, c.body(), v == 4 ? 10.0f : width * 0.3f);
    if (v == 4)
    {
        // Slotted front of a large-diaphragm dynamic and its clip.
        c.g.setColour (c.body().darker (0.9f));
        for (int i = 0; i < 12; ++i)
            c.g.fillRoundedRectangle (body.getX() + 14.0f, body.getY() + 16.0f + i * 10.0f, body.getWidth() - 28.0f, 5.0f, 2.5f);
        litBody (c, Rect (body.getX() - 20.0f, body.getBottom() - 70.0f, 20.0f, 40.0f), c.accent(), 4.0f);
        c.g.setColour (Colour (0xffe0e0e0));
        c.g.fillEllipse (Rect (14, 14).withCentre (Point (375, body.getBottom() - 40.0f)));
        return;
    }
    Path grille;
    // withHeight works on a copy, so body keeps its size. For variant 0 the mesh covers 62 percent
    // of 250, less 6 at each edge, and so runs from 6 to 149 below the top.
    grille.addRoundedRectangle (body.withHeight (length * (v == 0 ? 0.62f : 0.45f)).reduced (6.0f), width * 0.3f);
    meshHead (c, grille, c.accent());
    if (v == 0)
    {
        c.g.setColour (c.body().darker (0.6f));
        // The ten bars end 143 below the top of the body, inside the mesh that reaches 149. They
        // must follow the mesh, which is opaque.
        for (int i = 0; i < 10; ++i)
            c.g.fillRect (body.getX() + 8.0f, body.getY() + 12.0f + i * 14.0f, body.getWidth() - 16.0f, 5.0f);
    }
}

void drawMicGooseneck (Canvas& c)
{
    const Rect base (250, 250, 250, 60);
    groundShadow (c, base);
    litBody (c, base, c.body(), 12.0f);
    litBody (c, Rect (base.getRight() - 90.0f, base.getY() + 16.0f, 60.0f, 26.0f), Colour (0xffd03030), 8.0f);
    Path neck;
    // The neck starts at 255, inside the base that begins at 250, so no gap shows, and it ends at
    // (520, 80) under the capsule painted later.
    neck.startNewSubPath (310, 255);
    neck.cubicTo (300, 120, 420, 60, 520, 80);
    c.g.setColour (c.accent().darker (0.3f));
    c.g.strokePath (neck, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    c.g.setColour (c.accent().brighter (0.3f));
    // Points are taken by distance along the curve, so the beads that suggest the joints are
    // evenly spaced even where it bends. A step of 0.04 gives about 25 of them.
    for (float t = 0.0f; t < 1.0f; t += 0.04f)
    {
        const auto p = neck.getPointAlongPath (neck.getLength() * t);
        c.g.fillEllipse (Rect (8, 8).withCentre (p));
    }
    Path capsule;
    // The capsule starts at x = 510, so it covers the end of the neck; its corner radius of 18 is
    // half its height.
    capsule.addRoundedRectangle (Rect (90, 36).withCentre (Point (555, 85)), 18.0f);
    meshHead (c, capsule, Colour (0xff303030));
}

void drawMicInductor (Canvas& c)
{
    // Suction-cup telephone pickup: the coil, its cup, the lead and plug.
    const Point centre (300, 150);
    // Layers go from back to front: a translucent halo 20 wider than the cup, the cup, the winding
    // and the metal core.
    groundShadow (c, Rect (180, 150, 240, 130));
    c.g.setColour (Colour (0xff202020).withAlpha (0.6f));
    c.g.fillEllipse (Rect (220, 220).withCentre (centre));
    juce::ColourGradient cup (Colour (0xff606060), centre.x - 80.0f, centre.y - 80.0f, Colour (0xff101010), centre.x + 80.0f, centre.y + 80.0f, false);
    c.g.setGradientFill (cup);
    c.g.fillEllipse (Rect (200, 200).withCentre (centre));
    c.g.setColour (c.accent());
    // The diameter falls by 5 per ring, so the radius falls by 2.5, which equals the thickness of
    // the line. The twelve rings therefore touch and form a solid band.
    for (int i = 0; i < 12; ++i)
        c.g.drawEllipse (Rect (120.0f - i * 5.0f, 120.0f - i * 5.0f).withCentre (centre), 2.5f);
    litBody (c, Rect (40, 40).withCentre (centre), Colour (0xff808080), 8.0f);
    // The lead starts at the edge of the cup and ends at (560, 160) within the plug, which is
    // painted next and hides the end.
    cable (c, centre + Point (100, 0), Point (470, 320), Point (560, 160), Colour (0xff1a1a1a), 5.0f);
    litBody (c, Rect (555, 120, 30, 80), Colour (0xffc0c0c0), 6.0f);
    // The tip reaches 4 pixels into the body of the plug at 120, so the two parts join.
    litBody (c, Rect (562, 80, 16, 44), Colour (0xffe0d080), 4.0f);
}

void drawMicSubkick (Canvas& c)
{
    // A loudspeaker cone in a short drum shell, on a stand.
    micStand (c, 375, 250);
    const Rect shell (225, 20, 300, 240);
    // The rims are 20 wide and centred on the edges of shell. Reducing the shell by 10 makes it
    // start at 235 and end at 515, exactly where the rims stop.
    litBody (c, Rect (shell.getX() - 10.0f, shell.getY(), 20.0f, shell.getHeight()), Colour (0xff909090), 6.0f);
    litBody (c, Rect (shell.getRight() - 10.0f, shell.getY(), 20.0f, shell.getHeight()), Colour (0xff909090), 6.0f);
    litBody (c, shell.reduced (10.0f, 0.0f), c.body(), 8.0f);
    Path mesh;
    mesh.addEllipse (Rect (200, 200).withCentre (shell.getCentre()));
    meshHead (c, mesh, Colour (0xff404040));
    // The cone has a radius of 80 on a mesh of 100, so a ring of mesh 20 wide stays visible. It
    // must come second because the mesh is opaque.
    cone (c, shell.getCentre(), 80.0f, Colour (0xff303030));
    c.g.setColour (c.accent());
    // Eight lugs at steps of 36 straddle the top edge, 6 above it and 8 below.
    for (int i = 0; i < 8; ++i)
        c.g.fillRect (shell.getX() + 20.0f + i * 36.0f, shell.getY() - 6.0f, 10.0f, 14.0f);
}

void drawMicRibbon (Canvas& c)
{
    const int v = c.row.variant;
    micStand (c, 375, 270);
    Path head;
    Rect r;
    // Each case sets both r and the head's outline, and they must agree, because the yoke, the
    // ribbon and the lettering are placed by r alone. For the trapezoid r is the bounding box.
    switch (v)
    {
        case 0: r = Rect (320, 40, 110, 210); head.addRoundedRectangle (r, 8.0f); break;             // slim box
        case 1: r = Rect (290, 50, 170, 170); head.addEllipse (r); break;                            // round
        case 2: r = Rect (310, 25, 130, 230); head.addRoundedRectangle (r, 65.0f); break;            // pill
        case 3: r = Rect (330, 15, 90, 250); head.addRoundedRectangle (r, 20.0f); break;             // modern tall
        case 4: r = Rect (265, 45, 220, 180); head.addEllipse (r); break;                            // wide oval
        case 5: r = Rect (340, 20, 70, 240); head.addRoundedRectangle (r, 35.0f); break;             // slender stick
        case 6:                                                                                      // trapezoid
            r = Rect (290, 40, 170, 210);
            head.startNewSubPath (310, 40);
            head.lineTo (440, 40);
            head.lineTo (460, 250);
            head.lineTo (290, 250);
            head.closeSubPath();
            break;
        case 7: r = Rect (335, 20, 80, 250); head.addRoundedRectangle (r, 40.0f); break;             // vocal stick
        case 8: r = Rect (275, 30, 200, 220); head.addRoundedRectangle (r, 16.0f); break;            // large frame
        default: r = Rect (295, 40, 160, 160); head.addEllipse (r); break;                           // circle in yoke
    }

    if (v == 1 || v == 4 || v == 9 || v == 2)
    {
        // A yoke that holds the head on two pivots.
        Path yoke;
        // The arc runs from 99 to 261 degrees clockwise from the top, through the bottom, so the
        // yoke is open upwards. It keeps 22 pixels clear of the head: for variant 1 a half width
        // of 85 gives a radius of 107.
        yoke.addCentredArc (375, r.getCentreY(), r.getWidth() * 0.5f + 22.0f, r.getHeight() * 0.5f + 22.0f, 0.0f, pi * 0.55f, pi * 1.45f, true);
        c.g.setColour (c.accent().darker (0.4f));
        c.g.strokePath (yoke, juce::PathStrokeType (10.0f));
        // The pivots use the same 22 pixel clearance as the yoke, so they sit at the ends of its
        // arms. Change both together.
        for (float side : { -1.0f, 1.0f })
            knob (c, Point (375.0f + side * (r.getWidth() * 0.5f + 22.0f), r.getCentreY()), 12.0f, Colour (0xff404040));
    }
    // The head comes after the yoke and before the ribbon, since the mesh would cover anything
    // painted earlier in the same place.
    meshHead (c, head, c.body());

    // The ribbon behind the mesh and the frame pieces that hold it.
    c.g.setColour (c.accent().withAlpha (0.8f));
    // Variant 8 gets three uprights and a crossbar as a frame. The others get one band at half
    // height, which is where a round or oval head is as wide as r.
    if (v == 8)
    {
        for (int i = 1; i < 4; ++i)
            c.g.fillRect (r.getX() + r.getWidth() * i / 4.0f - 3.0f, r.getY(), 6.0f, r.getHeight());
        c.g.fillRect (r.getX(), r.getCentreY() - 3.0f, r.getWidth(), 6.0f);
    }
    else
        c.g.fillRect (r.getX(), r.getCentreY() - 5.0f, r.getWidth(), 10.0f);
    // The sleeve is 2 pixels wider than the head on both sides and covers its lowest 40 pixels, so
    // it looks like a grip around it.
    if (v == 3 || v == 5 || v == 7)
        litBody (c, Rect (r.getX() - 2.0f, r.getBottom() - 40.0f, r.getWidth() + 4.0f, 40.0f), c.accent(), 8.0f);
    if (v == 6)
        badge (c, Rect (r.getX(), r.getY() + 30.0f, r.getWidth(), 30.0f), "351", Colours::white.withAlpha (0.8f));
}

void drawMicMeter (Canvas& c)
{
    const Rect body (300, 90, 150, 220);
    groundShadow (c, body);
    Path neck;
    // The neck narrows from 60, where it meets the body at 90, to 20 under the foam ball, which is
    // painted later and covers its top.
    neck.startNewSubPath (345, 90);
    neck.lineTo (405, 90);
    neck.lineTo (385, 30);
    neck.lineTo (365, 30);
    neck.closeSubPath();
    litPath (c, neck, Colour (0xff303030));
    litBody (c, body, c.body(), 16.0f);
    juce::ColourGradient foam (Colour (0xff707070), 360, 10, Colour (0xff202020), 390, 50, false);
    c.g.setGradientFill (foam);
    // The ball is centred at 28 with a radius of 30, so it extends slightly past the upper edge of
    // the picture's coordinates.
    c.g.fillEllipse (Rect (60, 60).withCentre (Point (375, 28)));
    screen (c, Rect (body.getX() + 20.0f, body.getY() + 25.0f, body.getWidth() - 40.0f, 60.0f), Colour (0xff90a888), 4.0f);
    // Font and colour are set after the display is painted, since screen changes the colour. The
    // reading is fixed text.
    c.g.setFont (c.bold.withHeight (32.0f));
    c.g.setColour (Colour (0xff102010));
    c.g.drawText ("84.2", Rect (body.getX() + 20.0f, body.getY() + 25.0f, body.getWidth() - 40.0f, 60.0f), juce::Justification::centred);
    // Three columns and two rows of keys start 110 below the top of the body, 25 under the
    // display.
    for (int i = 0; i < 6; ++i)
        litBody (c, Rect (body.getX() + 22.0f + (i % 3) * 38.0f, body.getY() + 110.0f + (i / 3) * 40.0f, 30.0f, 28.0f), c.accent(), 5.0f);
}

void drawMicShotgun (Canvas& c)
{
    // Long interference tube in a pistol grip with a suspension.
    const Rect tube (110, 115, 520, 50);
    groundShadow (c, Rect (110, 280, 520, 30));
    litBody (c, tube, c.body(), 25.0f);
    c.g.setColour (Colour (0xff0a0a0a));
    // The slots begin 40 from the left end, just behind the mesh cap, and the last one ends at
    // 502, so the rear of the tube stays plain.
    for (int i = 0; i < 14; ++i)
        c.g.fillRoundedRectangle (tube.getX() + 40.0f + i * 26.0f, tube.getY() + 15.0f, 14.0f, 20.0f, 4.0f);
    // The cap is built as a temporary path and laid over the first 40 pixels of the tube, so it
    // has to follow the tube.
    meshHead (c, [&] { Path p; p.addRoundedRectangle (Rect (tube.getX(), tube.getY(), 40.0f, tube.getHeight()), 20.0f); return p; }(), c.accent());
    for (float x : { 360.0f, 500.0f })
    {
        c.g.setColour (Colour (0xff404040));
        // The suspension rings are 90 across around a tube 50 high, so they stand out by 20 above
        // and below it.
        c.g.drawEllipse (Rect (90, 90).withCentre (Point (x, tube.getCentreY())), 5.0f);
    }
    Path grip;
    grip.startNewSubPath (410, 200);
    grip.lineTo (450, 200);
    grip.lineTo (470, 300);
    grip.lineTo (425, 300);
    grip.closeSubPath();
    litPath (c, grip, Colour (0xff303030));
    c.g.setColour (Colour (0xff303030));
    // The post runs from 160 to 204. The tube ends at 165 and the grip starts at 200, so it
    // overlaps both and leaves no gap.
    c.g.fillRect (420.0f, 160.0f, 30.0f, 44.0f);
}

void drawMicLav (Canvas& c)
{
    // The tiny capsule drawn large, its clip, and the thin lead.
    groundShadow (c, Rect (200, 250, 360, 40));
    // The lead is painted before the body so that its start at 200 disappears under the body,
    // which reaches down to 210.
    cable (c, Point (370, 200), Point (360, 330), Point (620, 250), Colour (0xff151515), 5.0f);
    litBody (c, Rect (300, 60, 150, 150), c.body(), 24.0f);
    Path grille;
    grille.addRoundedRectangle (Rect (312, 70, 126, 60), 18.0f);
    meshHead (c, grille, c.accent());
    litBody (c, Rect (460, 70, 140, 40), Colour (0xff303030), 10.0f);
    litBody (c, Rect (470, 110, 120, 20), Colour (0xff505050), 8.0f);
    c.g.setColour (Colour (0xffc0c0c0));
    // A diagonal wire links the capsule to the clip; it comes last so that it lies over both.
    c.g.drawLine (450, 130, 500, 110, 4.0f);
}

} // namespace

// Turns the lines of the file into rows, in file order. juce::File needs an absolute path. A file
// that cannot be read yields an empty result with no error, so a caller that needs rows has to
// check for that.
std::vector<PictureRow> readPictureTable (const juce::String& path)
{
    std::vector<PictureRow> rows;
    juce::StringArray lines;
    juce::File (path).readLines (lines);
    for (auto& line : lines)
    {
        if (line.isEmpty() || line.startsWithChar ('#') || line.startsWith ("file,"))
            continue;
        juce::StringArray f;
        // No quote characters are given, so quotes have no special meaning. A comma inside a label
        // makes seven fields, and the row is skipped. An empty label is allowed as long as its
        // comma is there.
        f.addTokens (line, ",", {});
        if (f.size() != 6)
            continue;
        PictureRow r;
        r.file = f[0];
        r.kind = f[1];
        // Text that is not a number reads as 0, so such a row gets variant 0.
        r.variant = f[2].getIntValue();
        // The table holds the colour as hexadecimal red, green and blue; setting the top byte
        // makes it opaque. 8a7050 becomes ff8a7050.
        r.body = Colour (0xff000000 | (juce::uint32) f[3].getHexValue32());
        r.accent = Colour (0xff000000 | (juce::uint32) f[4].getHexValue32());
        r.label = f[5];
        rows.push_back (r);
    }
    return rows;
}

// Paints the row into a new image that starts out fully transparent. If no drawing function
// matches the kind, that empty image is returned without an error.
juce::Image drawPicture (const PictureRow& row, const PictureFonts& fonts)
{
    // The software image type keeps the pixels in ordinary memory on every platform, instead of a
    // native surface.
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true, juce::SoftwareImageType());
    Graphics g (image);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);

    // A font file that cannot be loaded or parsed leads to the default font, so the picture is
    // still made, though its lettering depends on the machine.
    auto loadFont = [] (const juce::File& file) {
        juce::MemoryBlock data;
        if (file.loadFileAsData (data))
            if (auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
                return juce::Font (face);
        return juce::Font();
    };

    // The fonts are loaded on the first call and kept for the life of the process. The paths
    // passed by later calls are not looked at, so a run has to use one set of fonts.
    static const juce::Font regular = loadFont (fonts.regular);
    static const juce::Font bold = loadFont (fonts.bold);

    // The seed depends on the file name alone, so a picture keeps its details when it is drawn
    // again or in another order.
    Canvas c { g, row, regular, bold, juce::Random ((juce::int64) row.file.hashCode64()) };

    using Draw = void (*) (Canvas&);
    // Connects the kind column of the table with the code. A new kind needs a function of this
    // signature and an entry here, with the name spelled exactly as in the table because the
    // comparison is case sensitive.
    static const std::pair<const char*, Draw> drawers[] = {
        { "cabinet", drawCabinet },         { "radio", drawRadio },           { "tv", drawTv },
        { "phone", drawPhone },             { "mobile", drawMobile },         { "earbuds", drawEarbuds },
        { "horn", drawHorn },               { "tape", drawTape },             { "keys", drawKeys },
        { "computer", drawComputer },       { "handheld", drawHandheld },     { "driver", drawDriver },
        { "boxspk", drawBoxSpeaker },       { "cardreader", drawCardReader }, { "mic_lde", drawMicLde },
        { "mic_toy", drawMicToy },          { "mic_cb", drawMicCb },          { "mic_handheld", drawMicHandheld },
        { "mic_broadcast", drawMicBroadcast }, { "mic_gooseneck", drawMicGooseneck }, { "mic_inductor", drawMicInductor },
        { "mic_subkick", drawMicSubkick },  { "mic_ribbon", drawMicRibbon },  { "mic_meter", drawMicMeter },
        { "mic_shotgun", drawMicShotgun },  { "mic_lav", drawMicLav },
    };

    // The loop does not stop at a match; the names in the table are distinct, so at most one
    // function runs for a row.
    for (auto& [kind, draw] : drawers)
        if (row.kind == kind)
            draw (c);
    return image;
}

} // namespace klangmor::irgen
