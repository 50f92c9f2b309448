/*
 * Holds the layout tables against a separately written list of rectangles, so a control that moves
 * by a single pixel fails here. The main tests walk a table and its expected list in parallel,
 * which makes row order part of what is checked; others test relations between tables, such as
 * gaps, overlays and canvas limits. Rectangles are compared as text through one helper, and
 * containment goes through another.
 */
#include <gtest/gtest.h>

#include "editor/layout/DesignLayout.h"
#include "processor/ParameterTable.h"

#include <cstring>
#include <string>

using namespace layout;

namespace
{
// Comparing this text instead of the struct makes a failed check print both rectangles in full,
// for example "(462, 260, 31, 31)" against "(463, 260, 31, 31)". All four fields must be in the
// string, because a field left out would no longer be compared.
std::string describe (Rect r)
{
    return "(" + std::to_string (r.x) + ", " + std::to_string (r.y) + ", " + std::to_string (r.width) + ", "
         + std::to_string (r.height) + ")";
}

// Valid indices run from 0 to count - 1. The name lookup below depends on this test: the knob test
// builds its trace message before it checks the index, so a bad index has to give "(none)" there
// instead of a read outside the parameter table.
bool isParameterIndex (int index) { return index >= 0 && index < ParamIndex::count; }

// The parameter's display name, for messages and for rules about names.
const char* nameOf (int index) { return isParameterIndex (index) ? getParameterTable()[index].name : "(none)"; }

// Edges may touch: a rectangle counts as inside itself. The notification window at 0, 0, 1030, 460
// needs this, as it would fail the canvas check if the comparisons were strict.
bool inside (Rect inner, Rect outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}
} // namespace

// Every knob's full bounds as the design gives them: position from the layout table, size from
// its filmstrip at half resolution.
TEST (DesignLayout, KnobsSitWhereTheDesignPutsThem)
{
    // Rows are in the order of the Knob ids, since the loop also requires each id to equal its
    // index. A knob inserted in the middle of the enum therefore needs its row at the same
    // position here.
    const Rect expected[] = {
        { 462, 260, 31, 31 }, { 527, 260, 31, 31 }, { 573, 260, 31, 31 }, { 638, 260, 31, 31 }, { 684, 260, 31, 31 }, { 730, 260, 31, 31 },
        { 56, 260, 31, 31 }, { 121, 260, 31, 31 }, { 167, 260, 31, 31 }, { 232, 260, 31, 31 }, { 278, 260, 31, 31 }, { 324, 260, 31, 31 },
        { 140, 361, 63, 63 }, { 221, 361, 63, 63 },
        { 312, 361, 63, 63 }, { 394, 361, 63, 63 },
        { 579, 361, 63, 63 }, { 661, 361, 63, 63 },
        { 757, 400, 31, 31 }, { 811, 400, 31, 31 }, { 863, 356, 63, 63 }, { 945, 387, 50, 19 },
        { 846, 129, 63, 63 }, { 846, 222, 63, 63 }, { 925, 222, 63, 63 }, { 886, 222, 63, 63 },
    };
    // This has to be an ASSERT: the loop runs to knobCount and indexes the expected array, so a
    // shorter array must stop the test before the first read past its end.
    ASSERT_EQ (std::size (expected), knobCount);
    for (std::size_t i = 0; i < knobCount; ++i)
    {
        SCOPED_TRACE (nameOf (knobs[i].parameter));
        EXPECT_EQ (std::size_t (knobs[i].id), i);
        EXPECT_EQ (describe (knobs[i].bounds()), describe (expected[i]));
        EXPECT_TRUE (isParameterIndex (knobs[i].parameter));
        // The check works in both directions: the mix knob must be hidden and no other knob may
        // be. Being hidden does not excuse it from the bounds check above.
        EXPECT_EQ (knobs[i].hidden, knobs[i].id == Knob::mix);
    }
}

TEST (DesignLayout, SeparatorsFollowTheirKnobsAndLeaveTheGap)
{
    const Rect expected[] = {
        { 508, 260, 4, 42 }, { 619, 260, 4, 42 }, { 776, 260, 4, 42 },
        { 102, 260, 4, 42 }, { 213, 260, 4, 42 }, { 370, 260, 4, 42 },
    };
    ASSERT_EQ (separatorCount(), std::size (expected));
    // Counts separators, not knobs. Most knobs have no line after them, so the expected list is
    // read with its own index, which moves on only when a flagged knob is found.
    std::size_t n = 0;
    for (std::size_t i = 0; i < knobCount; ++i)
    {
        if (! knobs[i].separatorAfter)
            continue;
        // The gap is the same on both sides of a line. The first knob ends at 462 + 31 = 493 and
        // its line starts 15 further on, at 508; the line ends at 508 + 4 = 512, and the next knob
        // starts 15 after that, at 527.
        const Rect line = separatorAfter (knobs[i]);
        EXPECT_EQ (describe (line), describe (expected[n++]));

        // The next control of the row (a knob, or the phase button after the output knob)
        // starts the gap's width past the line.
        const int nextX = (knobs[i].id == Knob::speakerOutput) ? button (Button::speakerPhase).x
                        : (knobs[i].id == Knob::micOutput)     ? button (Button::micPhase).x
                                                               : knobs[i + 1].x;
        // The two output knobs end their rows, so the table's next entry would be a knob from
        // elsewhere: after the speaker row it is the first mic knob at x = 56. The phase button
        // stands in as neighbour there, and 776 + 4 + 15 = 795 is its x. Any other flagged knob
        // must be followed in the table by its right-hand neighbour.
        EXPECT_EQ (nextX, line.right() + separatorGap) << nameOf (knobs[i].parameter);
    }
}

TEST (DesignLayout, ButtonsBoxesPanelsAndPlaces)
{
    // The text names the row in a failure message, as the rectangles come from several tables.
    // Rows for eqButtonAt and eqWindowOver test a computed position against a fixed one: from the
    // speaker picture at 455, 89 the button lands at 455 + 4 = 459 and 89 - 28 = 61, exactly where
    // the table puts the speaker EQ button.
    struct Row { const char* what; Rect actual; Rect expected; };
    const Row rows[] = {
        { "speaker prev",      button (Button::speakerPrev).bounds(),      { 517, 62, 23, 23 } },
        { "speaker next",      button (Button::speakerNext).bounds(),      { 746, 62, 23, 23 } },
        { "speaker eq",        button (Button::speakerEq).bounds(),        { 459, 61, 23, 23 } },
        { "speaker enable",    button (Button::speakerEnable).bounds(),    { 803, 61, 23, 23 } },
        { "speaker phase",     button (Button::speakerPhase).bounds(),     { 795, 267, 20, 20 } },
        { "mic prev",          button (Button::micPrev).bounds(),          { 111, 62, 23, 23 } },
        { "mic next",          button (Button::micNext).bounds(),          { 340, 62, 23, 23 } },
        { "mic eq",            button (Button::micEq).bounds(),            { 53, 61, 23, 23 } },
        { "mic enable",        button (Button::micEnable).bounds(),        { 397, 61, 23, 23 } },
        { "mic phase",         button (Button::micPhase).bounds(),         { 389, 267, 20, 20 } },
        { "drive enable",      button (Button::driveEnable).bounds(),      { 26, 319, 21, 21 } },
        { "compressor enable", button (Button::compressorEnable).bounds(), { 303, 319, 21, 21 } },
        { "filter enable",     button (Button::filterEnable).bounds(),     { 474, 319, 21, 21 } },
        { "noise enable",      button (Button::noiseEnable).bounds(),      { 741, 319, 21, 21 } },
        { "envelope",          button (Button::envelope).bounds(),         { 959, 346, 22, 22 } },
        { "routing",           button (Button::routing).bounds(),          { 850, 64, 132, 37 } },
        { "soft clip",         button (Button::softClip).bounds(),         { 932, 150, 45, 23 } },
        { "speaker eq moved",  eqButtonAt (box (Box::speakerPicture).bounds), { 459, 61, 23, 23 } },
        { "mic eq moved",      eqButtonAt (box (Box::micPicture).bounds),  { 53, 61, 23, 23 } },

        { "mic picture",       box (Box::micPicture).bounds,               { 49, 89, 375, 170 } },
        { "mic name",          box (Box::micName).bounds,                  { 126, 61, 220, 25 } },
        { "speaker picture",   box (Box::speakerPicture).bounds,           { 455, 89, 375, 170 } },
        { "speaker name",      box (Box::speakerName).bounds,              { 532, 61, 220, 25 } },
        { "drive type",        box (Box::driveType).bounds,                { 31, 384, 99, 22 } },
        { "filter type",       box (Box::filterType).bounds,               { 483, 371, 80, 44 } },
        { "noise type",        box (Box::noiseType).bounds,                { 745, 351, 106, 22 } },

        { "drive back",        panel (Panel::driveTypeBack).bounds,        { 31, 385, 99, 21 } },
        { "filter back",       panel (Panel::filterTypeBack).bounds,       { 482, 370, 82, 47 } },
        { "filter frame",      panel (Panel::filterTypeFrame).bounds,      { 482, 370, 82, 47 } },
        { "noise back",        panel (Panel::noiseTypeBack).bounds,        { 745, 352, 106, 21 } },
        { "routing frame",     panel (Panel::routingButtonFrame).bounds,   { 848, 64, 136, 37 } },
        { "routing backdrop",  panel (Panel::routingBackdrop).bounds,      { 47, 56, 784, 253 } },

        { "clip link",         place (Place::clipLink),                    { 952, 192, 28, 28 } },
        { "mix link",          place (Place::mixLink),                     { 914, 192, 45, 28 } },
        { "noise link",        place (Place::noiseLink),                   { 921, 426, 52, 11 } },
        { "speaker eq window", place (Place::speakerEqWindow),             { 455, 88, 375, 166 } },
        { "mic eq window",     place (Place::micEqWindow),                 { 49, 88, 375, 166 } },
        { "eq over speaker",   eqWindowOver (box (Box::speakerPicture).bounds), { 455, 88, 375, 166 } },
        { "envelope popup",    place (Place::envelopePopup),               { 867, 280, 115, 88 } },
        { "routing window",    place (Place::routingWindow),               { 49, 56, 780, 253 } },
        { "drop overlay",      place (Place::dropOverlay),                 { 738, 342, 269, 116 } },
        { "notification",      place (Place::notificationWindow),          { 0, 0, 1030, 460 } },

        { "presets bar",       headerPlace (HeaderItem::presetBar),        { 315, 10, 322, 29 } },
        { "preset box",        headerPlace (HeaderItem::presetBox),        { 338, 11, 202, 25 } },
        { "badge",             headerPlace (HeaderItem::notificationBadge), { 910, 11, 11, 16 } },
        { "bypass",            headerPlace (HeaderItem::bypass),           { 958, 14, 20, 20 } },
    };
    for (const auto& row : rows)
        EXPECT_EQ (describe (row.actual), describe (row.expected)) << row.what;

    // The routing frame is the routing button widened by two on each side; the backdrop holds
    // the routing window with two pixels to spare left and right.
    const Rect routing = button (Button::routing).bounds();
    // Worked through: 850 - 2 = 848 and 132 + 4 = 136, with y and height unchanged. Deriving the
    // frame from the button catches a change that moves one and forgets the other.
    EXPECT_EQ (describe (panel (Panel::routingButtonFrame).bounds), describe ({ routing.x - 2, routing.y, routing.width + 4, routing.height }));
    const Rect backdrop = panel (Panel::routingBackdrop).bounds;
    EXPECT_EQ (describe (place (Place::routingWindow)), describe ({ backdrop.x + 2, backdrop.y, backdrop.width - 4, backdrop.height }));

    // A button may have no parameter behind it, marked by noParameter, and is then skipped. Boxes
    // get no such exception: each one must name a real parameter.
    for (const auto& b : buttons)
        if (b.parameter != noParameter)
            EXPECT_TRUE (isParameterIndex (b.parameter)) << b.parameter;
    for (const auto& b : boxes)
        EXPECT_TRUE (isParameterIndex (b.parameter)) << b.parameter;
}

TEST (DesignLayout, SectionOverlaysCoverTheirControls)
{
    const Rect expected[] = {
        { 455, 89, 374, 166 }, { 49, 89, 374, 166 }, { 22, 342, 277, 116 },
        { 301, 342, 168, 116 }, { 471, 342, 265, 116 }, { 738, 342, 270, 116 },
    };
    // Guards the indexing in the loop below. The expected list follows the row order of the
    // sections table: the two picture areas first, then the four lower panels from left to right.
    ASSERT_EQ (sectionCount, std::size (expected));
    for (std::size_t i = 0; i < sectionCount; ++i)
        EXPECT_EQ (describe (sections[i].overlay), describe (expected[i]));

    // The lower sections' overlays dim every knob and type box of their module (not the enable
    // switch above the panel, which must stay clickable).
    auto overlayOf = [] (Section s) {
        // Looks the row up by its section value, so the checks below do not depend on the order of
        // the table. The default Rect after the loop gives the lambda a result when no row
        // matches.
        for (const auto& row : sections)
            if (row.section == s)
                return row.overlay;
        return Rect {};
    };
    // Only the four lower sections are tested, because the upper overlays cover the pictures and
    // not the knobs: they end at 89 + 166 = 255, while those knobs start at y = 260. In the
    // compressor, a knob at 394, 361 ends at 457, 424, within an overlay that reaches 469, 458.
    for (const auto& k : knobs)
        if (k.section == Section::drive || k.section == Section::compressor || k.section == Section::filter || k.section == Section::noise)
            EXPECT_TRUE (inside (k.bounds(), overlayOf (k.section))) << nameOf (k.parameter);
    // Enable switches are picked by the word "Enable" in the parameter's name, with matching case,
    // so renaming a parameter can drop its button from this check. The drive switch ends at 319 +
    // 21 = 340, two pixels above its overlay at 342.
    for (const auto& b : buttons)
        if (b.parameter != noParameter && std::strstr (nameOf (b.parameter), "Enable") != nullptr)
            EXPECT_FALSE (inside (b.bounds(), overlayOf (b.section))) << nameOf (b.parameter);
}

// The 41 captions with the bounds the design gives them; the rules that produce them are
// checked by this comparison, so moving a control shows up here.
TEST (DesignLayout, CaptionsFollowTheirRules)
{
    // A null text stands for a caption without fixed wording in the table, such as the drive
    // section's title and its two knob names.
    struct Expected { CaptionGroup group; const char* text; Rect bounds; };
    // Knob captions are centred under their knob. The first knob has its middle at 462 + 15.5 =
    // 477.5, and so has its caption: 447 + 30.5. Its y is the knob's bottom plus 2, 260 + 31 + 2 =
    // 293. The large drive knob at 140, 361 works the same way with a wider caption and a gap of
    // 8: 130 + 41.5 = 171.5, and 361 + 63 + 8 = 432.
    const Expected expected[] = {
        { CaptionGroup::small, "PITCH", { 447, 293, 61, 12 } }, { CaptionGroup::small, "ECHO", { 512, 293, 61, 12 } },
        { CaptionGroup::small, "FEEDBACK", { 558, 293, 61, 12 } }, { CaptionGroup::small, "BALANCE", { 623, 293, 61, 12 } },
        { CaptionGroup::small, "MIX", { 669, 293, 61, 12 } }, { CaptionGroup::small, "OUTPUT", { 715, 293, 61, 12 } },
        { CaptionGroup::small, "PHASE", { 785, 293, 40, 12 } },
        { CaptionGroup::small, "PITCH", { 41, 293, 61, 12 } }, { CaptionGroup::small, "ECHO", { 106, 293, 61, 12 } },
        { CaptionGroup::small, "FEEDBACK", { 152, 293, 61, 12 } }, { CaptionGroup::small, "BALANCE", { 217, 293, 61, 12 } },
        { CaptionGroup::small, "MIX", { 263, 293, 61, 12 } }, { CaptionGroup::small, "OUTPUT", { 309, 293, 61, 12 } },
        { CaptionGroup::small, "PHASE", { 379, 293, 40, 12 } },
        { CaptionGroup::sectionTitle, nullptr, { 51, 319, 246, 20 } },
        { CaptionGroup::normal, "TYPE", { 32, 412, 99, 12 } },
        { CaptionGroup::normal, nullptr, { 130, 432, 83, 12 } }, { CaptionGroup::normal, nullptr, { 211, 432, 83, 12 } },
        { CaptionGroup::sectionTitle, "COMPRESSOR", { 291, 319, 196, 20 } },
        { CaptionGroup::normal, "ENVELOPE", { 302, 432, 83, 12 } }, { CaptionGroup::normal, "AMOUNT", { 384, 432, 83, 12 } },
        { CaptionGroup::sectionTitle, "FILTER", { 458, 319, 305, 20 } },
        { CaptionGroup::normal, "TYPE", { 484, 422, 80, 12 } }, { CaptionGroup::normal, "CUTOFF", { 569, 432, 83, 12 } },
        { CaptionGroup::normal, "RESONANCE", { 651, 432, 83, 12 } },
        { CaptionGroup::sectionTitle, "BACKGROUND NOISE", { 765, 319, 238, 20 } },
        { CaptionGroup::normal, "TYPE", { 746, 379, 106, 12 } },
        { CaptionGroup::small, "PITCH", { 742, 433, 61, 12 } }, { CaptionGroup::small, "BALANCE", { 796, 433, 61, 12 } },
        { CaptionGroup::normal, "LEVEL", { 853, 427, 83, 12 } }, { CaptionGroup::small, "ENVELOPE", { 935, 413, 70, 12 } },
        { CaptionGroup::signLabel, "-", { 938, 370, 22, 14 } }, { CaptionGroup::switchLabel, "OFF", { 957, 372, 28, 14 } },
        { CaptionGroup::signLabel, "+", { 980, 371, 22, 14 } },
        { CaptionGroup::normal, "ROUTING", { 850, 106, 132, 12 } }, { CaptionGroup::normal, "INPUT", { 836, 197, 83, 12 } },
        { CaptionGroup::normal, "DRY", { 836, 290, 83, 12 } }, { CaptionGroup::normal, "WET", { 915, 290, 83, 12 } },
        { CaptionGroup::small, "SOFT CLIP", { 922, 177, 65, 12 } },
        { CaptionGroup::switchLabel, "OFF", { 902, 139, 65, 12 } }, { CaptionGroup::switchLabel, "ON", { 939, 139, 65, 12 } },
    };
    ASSERT_EQ (std::size (expected), captionCount);
    for (std::size_t i = 0; i < captionCount; ++i)
    {
        SCOPED_TRACE ("caption " + std::to_string (i));
        EXPECT_EQ (int (captions[i].group), int (expected[i].group));
        // A std::string must not be built from a null pointer, so captions without text are given
        // a placeholder on both sides before the comparison.
        EXPECT_EQ (std::string (captions[i].text ? captions[i].text : "-"), std::string (expected[i].text ? expected[i].text : "-"));
        EXPECT_EQ (describe (captions[i].bounds), describe (expected[i].bounds));
        EXPECT_TRUE (inside (captions[i].bounds, canvas));
        // Relies on the order of the CaptionRole enum: roles from envelopeMinus onwards are the
        // clickable ones. A new role for a plain caption must be placed before envelopeMinus, and
        // a clickable caption needs a group whose style is clickable too.
        EXPECT_EQ (captionStyle (captions[i].group).clickable, captions[i].role >= CaptionRole::envelopeMinus);
    }

    // Each changing label exists exactly once.
    for (auto role : { CaptionRole::driveTitle, CaptionRole::driveParameter1, CaptionRole::driveParameter2,
                       CaptionRole::envelopeMinus, CaptionRole::envelopeOff, CaptionRole::envelopePlus,
                       CaptionRole::softClipOff, CaptionRole::softClipOn })
    {
        // Zero means the label is missing from the table, and two or more means that a role was
        // given to several captions; both fail.
        int found = 0;
        for (const auto& c : captions)
            found += c.role == role ? 1 : 0;
        EXPECT_EQ (found, 1) << int (role);
    }
}

TEST (DesignLayout, EveryRowLiesOnTheCanvas)
{
    // Needed besides the exact comparisons because it walks the tables themselves: a button, box,
    // panel, place or header row added without an expected entry above is still held to the
    // canvas.
    for (const auto& k : knobs) EXPECT_TRUE (inside (k.bounds(), canvas)) << nameOf (k.parameter);
    for (const auto& b : buttons) EXPECT_TRUE (inside (b.bounds(), canvas)) << int (b.id);
    for (const auto& b : boxes) EXPECT_TRUE (inside (b.bounds, canvas)) << int (b.id);
    for (const auto& p : panels) EXPECT_TRUE (inside (p.bounds, canvas)) << int (p.id);
    for (const auto& p : places) EXPECT_TRUE (inside (p.bounds, canvas)) << int (p.id);
    for (const auto& h : header) EXPECT_TRUE (inside (h.bounds, canvas)) << int (h.id);
}
