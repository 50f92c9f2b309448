/*
 * Builds each icon as one path out of circles, rounded rectangles, polygons and strokes, keeping
 * no state between calls. The helpers append a piece already wound the way the caller asks, and
 * outlines drawn by hand go through oriented() for the same purpose. Under the non-zero rule a
 * clockwise piece adds one to the winding count and a counter-clockwise piece takes one away, so
 * solids may overlap freely. A hole must lie wholly over exactly one layer of solid: over two
 * layers it stays filled, and outside the solid its count of -1 is painted.
 */
#include "tools/skingen/Glyphs.h"

namespace klangmor::skingen::glyphs
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The sweep direction alone sets the winding here, so the circle needs no pass through oriented().
void addCircle (juce::Path& p, float cx, float cy, float r, bool clockwise)
{
    // Arc angles run clockwise from 12 o'clock, so 0 → 2π is a clockwise circle.
    p.addCentredArc (cx, cy, r, r, 0.0f, clockwise ? 0.0f : twoPi, clockwise ? twoPi : 0.0f, true);
    p.closeSubPath();
}

// JUCE draws a rounded rectangle clockwise, so a solid one is added as it is and keeps its curves;
// only a hole is flattened and reversed.
void addRoundRect (juce::Path& p, juce::Rectangle<float> r, float corner, bool clockwise)
{
    juce::Path shape;
    shape.addRoundedRectangle (r, corner);
    p.addPath (clockwise ? shape : oriented (shape, false));
}

// The points may be listed in either order, since oriented() sets the final direction. The play
// triangle in videoService(), for example, is listed clockwise and comes out as a hole.
void addPolygon (juce::Path& p, std::initializer_list<juce::Point<float>> points, bool clockwise, float rounding = 0.0f)
{
    juce::Path shape;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            shape.startNewSubPath (pt);
        else
            shape.lineTo (pt);
        first = false;
    }
    shape.closeSubPath();
    if (rounding > 0.0f)
        shape = shape.createPathWithRoundedCorners (rounding);
    p.addPath (oriented (shape, clockwise));
}

// The line is the centre of the stroke, which reaches half the thickness to either side. Turning
// the outline clockwise lets several strokes cross: with opposite directions their counts would
// cancel and leave a gap at the crossing.
void addStroke (juce::Path& p, const juce::Path& line, float thickness, bool rounded = true)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                          rounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath (outline, line);
    p.addPath (oriented (outline, true));
}
} // namespace

// Only the largest sub-path is sure to end up in the requested direction; the others keep their
// direction relative to it. Shapes that must agree but may be wound differently therefore need a
// call each before they are joined. An empty path gives an empty path.
juce::Path oriented (const juce::Path& source, bool clockwise)
{
    // Flatten every sub-path, then turn them all round together when the largest one runs the
    // wrong way: the rings of a stroked circle keep their opposite directions, so the hole stays.
    std::vector<std::vector<juce::Point<float>>> loops;
    // Curves become line segments that stray from them by about a quarter of a unit at most,
    // little in boxes some 500 units wide.
    juce::PathFlatteningIterator it (source, {}, 0.25f);
    while (it.next())
    {
        // The iterator numbers the segments of each sub-path from 0.
        if (it.subPathIndex == 0 || loops.empty())
            loops.push_back ({ { it.x1, it.y1 } });
        // Zero-length segments are dropped, so a loop has no equal neighbours, though a closed one
        // may still end on its first point; that repeat adds nothing to the area.
        if (loops.back().back() != juce::Point<float> (it.x2, it.y2))
            loops.back().push_back ({ it.x2, it.y2 });
    }

    // The shoelace sum without its final halving, as only sign and relative size matter. The
    // square (0,0), (1,0), (1,1), (0,1) gives +2, and the same points backwards give -2.
    auto signedArea = [] (const std::vector<juce::Point<float>>& loop)
    {
        double area = 0.0;
        for (size_t i = 0; i < loop.size(); ++i)
        {
            const auto& a = loop[i];
            const auto& b = loop[(i + 1) % loop.size()];
            area += (double) a.x * b.y - (double) b.x * a.y;
        }
        return area;   // positive is clockwise on a screen, whose y axis points down
    };

    // Sizes are compared without sign but the signed value is kept, because its sign tells which
    // way the outer ring runs.
    double largest = 0.0;
    for (const auto& loop : loops)
        if (std::abs (signedArea (loop)) > std::abs (largest))
            largest = signedArea (loop);
    const bool reverse = (largest > 0.0) != clockwise;

    juce::Path result;
    for (auto& loop : loops)
    {
        // Fewer than three points enclose no area, so such a loop would fill nothing.
        if (loop.size() < 3)
            continue;
        if (reverse)
            std::reverse (loop.begin(), loop.end());
        result.startNewSubPath (loop.front());
        for (size_t i = 1; i < loop.size(); ++i)
            result.lineTo (loop[i]);
        result.closeSubPath();
    }
    return result;
}

//==============================================================================
juce::Path padlockShackle (bool open)
{
    // An arch 64 units thick over the body; the open one has its left leg lifted clear.
    const float arcY = 160.0f;
    // The closed leg ends at 240, 16 units inside the body, whose top is at 224, so no seam shows.
    // The open leg ends at 160, where the arch begins, 64 units above the body.
    const float leftEnd = open ? arcY : 240.0f;
    juce::Path p;
    p.startNewSubPath (64.0f, leftEnd);
    p.lineTo (64.0f, arcY);
    // This arc and the inner one continue the current sub-path instead of starting a new one, so
    // the arch is a single outline: out over radius 160 from 9 to 3 o'clock, then back under
    // radius 96.
    p.addCentredArc (224.0f, arcY, 160.0f, 160.0f, 0.0f, -pi / 2.0f, pi / 2.0f);
    p.lineTo (384.0f, 240.0f);
    p.lineTo (320.0f, 240.0f);
    p.lineTo (320.0f, arcY);
    p.addCentredArc (224.0f, arcY, 96.0f, 96.0f, 0.0f, pi / 2.0f, -pi / 2.0f);
    p.lineTo (128.0f, leftEnd);
    p.closeSubPath();
    return oriented (p, true);
}

juce::Path padlockBody()
{
    juce::Path p;
    addRoundRect (p, { 0.0f, 224.0f, 448.0f, 288.0f }, 48.0f, true);
    return p;
}

juce::Path padlock (bool open)
{
    auto p = padlockBody();
    // With the shackle closed its legs overlap the body; both run clockwise, so the overlap counts
    // 2 and stays filled.
    p.addPath (padlockShackle (open));
    return p;
}

juce::Path chevron (bool pointsLeft)
{
    juce::Path p;
    addPolygon (p, { { 232.0f, 40.0f }, { 296.0f, 104.0f }, { 144.0f, 256.0f },
                     { 296.0f, 408.0f }, { 232.0f, 472.0f }, { 16.0f, 256.0f } }, true, 20.0f);
    // Mirroring maps x to 320 - x, so the tip moves from 16 to 304 within the 320-wide box. A
    // mirror image also reverses the winding, which is why the result is oriented again below.
    if (! pointsLeft)
        p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (320.0f, 0.0f));
    return oriented (p, true);
}

juce::Path logo()
{
    // The maker's mark: a ring around a bold H whose bar is a sound wave.
    juce::Path p;
    addCircle (p, 256.0f, 256.0f, 244.0f, true);
    addCircle (p, 256.0f, 256.0f, 204.0f, false);
    addRoundRect (p, { 136.0f, 124.0f, 60.0f, 264.0f }, 14.0f, true);
    addRoundRect (p, { 316.0f, 124.0f, 60.0f, 264.0f }, 14.0f, true);

    juce::Path wave;
    wave.startNewSubPath (180.0f, 256.0f);
    // One and a half waves, so the sine is back at zero at the end: the bar leaves the left leg
    // and meets the right one at y = 256, both times on its way up.
    for (int i = 1; i <= 64; ++i)
    {
        const float t = (float) i / 64.0f;
        wave.lineTo (180.0f + 152.0f * t, 256.0f - 24.0f * std::sin (t * 1.5f * twoPi));
    }
    // The butt ends lie inside the legs: the line starts at x = 180, 16 units short of the left
    // leg's edge at 196, and ends at 332, 16 units past the right leg's edge at 316.
    addStroke (p, wave, 30.0f, false);
    return p;
}

juce::Path chatService()
{
    // A rounded controller-like face with two eyes.
    juce::Path p;
    juce::Path face;
    face.startNewSubPath (120.0f, 96.0f);
    face.quadraticTo (220.0f, 56.0f, 260.0f, 76.0f);
    face.lineTo (380.0f, 76.0f);
    face.quadraticTo (420.0f, 56.0f, 520.0f, 96.0f);
    face.quadraticTo (600.0f, 220.0f, 592.0f, 380.0f);
    face.quadraticTo (540.0f, 440.0f, 448.0f, 456.0f);
    face.lineTo (416.0f, 404.0f);
    face.quadraticTo (320.0f, 424.0f, 224.0f, 404.0f);
    face.lineTo (192.0f, 456.0f);
    face.quadraticTo (100.0f, 440.0f, 48.0f, 380.0f);
    face.quadraticTo (40.0f, 220.0f, 120.0f, 96.0f);
    face.closeSubPath();
    p.addPath (oriented (face, true));

    // Both ellipses are drawn the same way round, so one oriented() call turns the pair into holes
    // together.
    juce::Path eyes;
    eyes.addEllipse (196.0f, 216.0f, 88.0f, 100.0f);
    eyes.addEllipse (356.0f, 216.0f, 88.0f, 100.0f);
    p.addPath (oriented (eyes, false));
    return p;
}

juce::Path photoService()
{
    juce::Path p;
    // Nested pieces alternate, so the count going inwards is 1 in the frame, 0 inside it, 1 in the
    // ring and 0 in its centre. The small dot sits in the empty area clear of the ring, where it
    // counts 1.
    addRoundRect (p, { 16.0f, 48.0f, 416.0f, 416.0f }, 112.0f, true);
    addRoundRect (p, { 56.0f, 88.0f, 336.0f, 336.0f }, 80.0f, false);
    addCircle (p, 224.0f, 256.0f, 96.0f, true);
    addCircle (p, 224.0f, 256.0f, 58.0f, false);
    addCircle (p, 330.0f, 150.0f, 24.0f, true);
    return p;
}

juce::Path birdService()
{
    juce::Path body;
    body.startNewSubPath (32.0f, 392.0f);
    body.cubicTo (120.0f, 440.0f, 260.0f, 448.0f, 352.0f, 368.0f);
    body.cubicTo (420.0f, 310.0f, 440.0f, 230.0f, 436.0f, 176.0f);
    body.lineTo (488.0f, 120.0f);
    body.lineTo (430.0f, 134.0f);
    body.lineTo (468.0f, 84.0f);
    body.lineTo (404.0f, 104.0f);
    body.cubicTo (360.0f, 56.0f, 276.0f, 72.0f, 264.0f, 152.0f);
    body.cubicTo (262.0f, 164.0f, 264.0f, 176.0f, 266.0f, 184.0f);
    body.cubicTo (180.0f, 180.0f, 100.0f, 140.0f, 48.0f, 80.0f);
    body.cubicTo (24.0f, 140.0f, 44.0f, 200.0f, 92.0f, 232.0f);
    body.cubicTo (70.0f, 232.0f, 52.0f, 226.0f, 40.0f, 218.0f);
    body.cubicTo (44.0f, 270.0f, 80.0f, 310.0f, 130.0f, 324.0f);
    body.cubicTo (110.0f, 330.0f, 90.0f, 330.0f, 74.0f, 328.0f);
    body.cubicTo (90.0f, 370.0f, 130.0f, 392.0f, 176.0f, 394.0f);
    body.cubicTo (136.0f, 420.0f, 84.0f, 404.0f, 32.0f, 392.0f);
    body.closeSubPath();
    // The outline is a single loop, so this fixes its direction whichever way the points above
    // run.
    return oriented (body, true);
}

juce::Path socialService()
{
    // A disc with the letter f cut out of it.
    juce::Path p;
    addCircle (p, 256.0f, 256.0f, 240.0f, true);

    juce::Path letter;
    // The stem stops at y = 470, where the disc still spans about x = 147 to 365, so the whole
    // letter stays inside. Any part beyond the rim would be painted instead of cut.
    letter.startNewSubPath (220.0f, 470.0f);
    letter.lineTo (220.0f, 296.0f);
    letter.lineTo (168.0f, 296.0f);
    letter.lineTo (168.0f, 232.0f);
    letter.lineTo (220.0f, 232.0f);
    letter.lineTo (220.0f, 184.0f);
    letter.quadraticTo (220.0f, 96.0f, 312.0f, 96.0f);
    letter.lineTo (348.0f, 96.0f);
    letter.lineTo (348.0f, 156.0f);
    letter.lineTo (320.0f, 156.0f);
    letter.quadraticTo (288.0f, 156.0f, 288.0f, 188.0f);
    letter.lineTo (288.0f, 232.0f);
    letter.lineTo (346.0f, 232.0f);
    letter.lineTo (336.0f, 296.0f);
    letter.lineTo (288.0f, 296.0f);
    letter.lineTo (288.0f, 470.0f);
    letter.closeSubPath();
    p.addPath (oriented (letter, false));
    return p;
}

juce::Path videoService()
{
    juce::Path p;
    addRoundRect (p, { 16.0f, 96.0f, 544.0f, 320.0f }, 96.0f, true);
    addPolygon (p, { { 228.0f, 176.0f }, { 384.0f, 256.0f }, { 228.0f, 336.0f } }, false, 12.0f);
    return p;
}

juce::Path gear()
{
    // Eight teeth round a hub, centred in the wide box.
    constexpr int teeth = 8;
    constexpr float cx = 320.0f, cy = 256.0f, outer = 236.0f, root = 186.0f;
    juce::Path outline;
    for (int i = 0; i < teeth; ++i)
    {
        const float a = (float) i * twoPi / (float) teeth;
        // This is the full pitch of 45 degrees, despite its name. A tooth thus spans 22.5 degrees
        // either side of its centre at the root and 9.9 degrees either side at the tip.
        const float half = twoPi / (float) teeth;
        const float angles[] = { a - half * 0.5f, a - half * 0.22f, a + half * 0.22f, a + half * 0.5f };
        const float radii[] = { root, outer, outer, root };
        for (int k = 0; k < 4; ++k)
        {
            // Angles start at 12 o'clock and grow clockwise, so the first tooth points straight
            // up, from the root at y = 70 to the tip at y = 20.
            const juce::Point<float> pt (cx + radii[k] * std::sin (angles[k]), cy - radii[k] * std::cos (angles[k]));
            if (i == 0 && k == 0)
                outline.startNewSubPath (pt);
            else
                outline.lineTo (pt);
        }
    }
    outline.closeSubPath();
    juce::Path p = oriented (outline.createPathWithRoundedCorners (14.0f), true);
    addCircle (p, cx, cy, 82.0f, false);
    return p;
}

juce::Path download()
{
    juce::Path p;
    // The stem runs down to 224 while the arrow head starts at 200, so the two merge into one
    // arrow. The head's tip, at most 344, stays clear of the tray at 368.
    addRoundRect (p, { 212.0f, 24.0f, 88.0f, 200.0f }, 20.0f, true);
    addPolygon (p, { { 112.0f, 200.0f }, { 400.0f, 200.0f }, { 256.0f, 344.0f } }, true, 16.0f);
    addRoundRect (p, { 24.0f, 368.0f, 464.0f, 120.0f }, 32.0f, true);
    // The two holes are 48 units apart with a radius of 18 each, so they don't overlap; a shared
    // area would count -1 and be filled.
    addCircle (p, 392.0f, 428.0f, 18.0f, false);
    addCircle (p, 440.0f, 428.0f, 18.0f, false);
    return p;
}

juce::Path roundNotice()
{
    juce::Path p;
    addCircle (p, 248.0f, 256.0f, 240.0f, true);
    addRoundRect (p, { 220.0f, 116.0f, 56.0f, 188.0f }, 24.0f, false);
    addCircle (p, 248.0f, 366.0f, 32.0f, false);
    return p;
}

juce::Path newspaper()
{
    juce::Path p;
    addRoundRect (p, { 112.0f, 48.0f, 448.0f, 416.0f }, 36.0f, true);
    addRoundRect (p, { 16.0f, 128.0f, 72.0f, 336.0f }, 28.0f, true);
    // These holes all fall within the large page and clear of one another; the narrow strip to its
    // left stays solid.
    addRoundRect (p, { 168.0f, 104.0f, 336.0f, 60.0f }, 10.0f, false);
    addRoundRect (p, { 168.0f, 200.0f, 144.0f, 128.0f }, 10.0f, false);
    addRoundRect (p, { 344.0f, 200.0f, 160.0f, 36.0f }, 10.0f, false);
    addRoundRect (p, { 344.0f, 260.0f, 160.0f, 36.0f }, 10.0f, false);
    addRoundRect (p, { 168.0f, 364.0f, 336.0f, 36.0f }, 10.0f, false);
    return p;
}

//==============================================================================
juce::Path power()
{
    juce::Path p;
    juce::Path ring;
    // The arc leaves 36 degrees open on either side of 12 o'clock. Its ends are about 99 units
    // from the bar's centre line, and with 28 units taken by the cap and 28 by the bar, some 43
    // units of gap remain.
    ring.addCentredArc (256.0f, 276.0f, 168.0f, 168.0f, 0.0f, pi * 0.2f, twoPi - pi * 0.2f, true);
    addStroke (p, ring, 56.0f);
    juce::Path bar;
    bar.startNewSubPath (256.0f, 68.0f);
    bar.lineTo (256.0f, 260.0f);
    addStroke (p, bar, 56.0f);
    return p;
}

juce::Path cross()
{
    juce::Path p;
    juce::Path a, b;
    a.startNewSubPath (120.0f, 120.0f);
    a.lineTo (392.0f, 392.0f);
    b.startNewSubPath (392.0f, 120.0f);
    b.lineTo (120.0f, 392.0f);
    addStroke (p, a, 64.0f);
    addStroke (p, b, 64.0f);
    return p;
}

juce::Path triangle (float directionRadians)
{
    juce::Path p;
    addPolygon (p, { { 400.0f, 256.0f }, { 148.0f, 110.0f }, { 148.0f, 402.0f } }, true, 28.0f);
    // A positive angle turns clockwise on screen, so pi / 2 points down. Rotation keeps the
    // winding, so unlike the mirrored chevron this needs no second orienting.
    p.applyTransform (juce::AffineTransform::rotation (directionRadians, 256.0f, 256.0f));
    return p;
}

juce::Path phase()
{
    juce::Path p;
    juce::Path ring;
    ring.addEllipse (116.0f, 116.0f, 280.0f, 280.0f);
    // The ring is a closed line, so its stroke has two loops, at radius 166 and 114. Only the
    // outer one is sure to be clockwise; the inner keeps the opposite direction and leaves the
    // middle open for the slash to cross.
    addStroke (p, ring, 52.0f);
    juce::Path slash;
    slash.startNewSubPath (110.0f, 402.0f);
    slash.lineTo (402.0f, 110.0f);
    addStroke (p, slash, 52.0f);
    return p;
}

juce::Path wrench()
{
    // A ring spanner head open at the top, on a handle, turned to lie corner to corner.
    constexpr float r = 112.0f, gap = 44.0f, depth = 96.0f;
    // The angle at which the slot's edge meets the circle; gap is half the slot's width. asin (44
    // / 112) is about 23 degrees, so the arc begins exactly at the start point (44, -103) and ends
    // at (-44, -103).
    const float edgeAngle = std::asin (gap / r);
    juce::Path head;
    head.startNewSubPath (gap, -std::sqrt (r * r - gap * gap));
    head.addCentredArc (0.0f, 0.0f, r, r, 0.0f, edgeAngle, twoPi - edgeAngle);
    // The slot's floor lies at y = -112 + 96 = -16, just above the centre of the head.
    head.lineTo (-gap, -r + depth);
    head.lineTo (gap, -r + depth);
    head.closeSubPath();

    juce::Path p = oriented (head, true);
    addRoundRect (p, { -40.0f, 60.0f, 80.0f, 300.0f }, 40.0f, true);
    // The head is built around the origin with the handle pointing down. The 45 degree turn sends
    // the handle to the lower left and the opening to the upper right; the shift then places it in
    // the box, and the scaling about the centre comes last, shrinking the offset too.
    p.applyTransform (juce::AffineTransform::rotation (pi * 0.25f).translated (318.0f, 194.0f)
                          .scaled (0.86f, 0.86f, 256.0f, 256.0f));
    return p;
}

juce::Path bell()
{
    juce::Path body;
    body.startNewSubPath (256.0f, 48.0f);
    body.cubicTo (352.0f, 48.0f, 392.0f, 128.0f, 392.0f, 216.0f);
    body.lineTo (392.0f, 300.0f);
    body.lineTo (448.0f, 372.0f);
    body.lineTo (448.0f, 396.0f);
    body.lineTo (64.0f, 396.0f);
    body.lineTo (64.0f, 372.0f);
    body.lineTo (120.0f, 300.0f);
    body.lineTo (120.0f, 216.0f);
    body.cubicTo (120.0f, 128.0f, 160.0f, 48.0f, 256.0f, 48.0f);
    body.closeSubPath();
    juce::Path p = oriented (body.createPathWithRoundedCorners (16.0f), true);
    // The clapper starts at y = 404, 8 units below the body's lower edge, so it reads as a
    // separate piece, while the knob added next overlaps the top of the body.
    p.addPath (oriented ([] { juce::Path c; c.addEllipse (206.0f, 404.0f, 100.0f, 76.0f); return c; }(), true));
    addCircle (p, 256.0f, 44.0f, 28.0f, true);
    return p;
}

juce::Path floppy()
{
    juce::Path p;
    addPolygon (p, { { 72.0f, 72.0f }, { 368.0f, 72.0f }, { 440.0f, 144.0f },
                     { 440.0f, 440.0f }, { 72.0f, 440.0f } }, true, 36.0f);
    addRoundRect (p, { 136.0f, 104.0f, 208.0f, 92.0f }, 12.0f, false);
    addCircle (p, 256.0f, 330.0f, 60.0f, false);
    return p;
}

juce::Path bin()
{
    juce::Path p;
    addRoundRect (p, { 80.0f, 100.0f, 352.0f, 48.0f }, 16.0f, true);
    addRoundRect (p, { 196.0f, 56.0f, 120.0f, 60.0f }, 18.0f, true);
    addPolygon (p, { { 112.0f, 176.0f }, { 400.0f, 176.0f }, { 372.0f, 464.0f }, { 140.0f, 464.0f } }, true, 24.0f);
    // The slots are 32 wide with 32 between them, the middle one centred on x = 256, and they stay
    // within the tapering can.
    for (float x : { 176.0f, 240.0f, 304.0f })
        addRoundRect (p, { x, 224.0f, 32.0f, 192.0f }, 16.0f, false);
    return p;
}

juce::Path dice()
{
    juce::Path p;
    addRoundRect (p, { 64.0f, 64.0f, 384.0f, 384.0f }, 72.0f, true);
    for (auto pip : { juce::Point<float> (160.0f, 160.0f), { 352.0f, 160.0f }, { 256.0f, 256.0f },
                      { 160.0f, 352.0f }, { 352.0f, 352.0f } })
        addCircle (p, pip.x, pip.y, 38.0f, false);
    return p;
}

} // namespace klangmor::skingen::glyphs
