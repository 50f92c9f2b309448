#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "editor/panels/LinkComponents.h"

namespace
{
juce::Image paintAlone (juce::Component& c, int w, int h)
{
    c.setSize (w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

bool inked (juce::Colour c) { return c.getAlpha() > 100; }
} // namespace

// Each connector's stroke and dot land where its drawing puts them in its placed size.
TEST (LinkComponents, ConnectorsDrawTheirPathAndDot)
{
    struct Probe { int x, y; bool ink; };
    struct Row { const char* name; std::unique_ptr<juce::Component> c; int w, h; std::vector<Probe> probes; };
    std::vector<Row> rows;
    rows.push_back ({ "clip", std::make_unique<ClipLink>(), 28, 28, { { 5, 12, true }, { 5, 25, true }, { 15, 12, false }, { 4, 24, true } } });
    rows.push_back ({ "mix", std::make_unique<MixLink>(), 45, 28, { { 41, 12, true }, { 20, 25, true }, { 20, 10, false }, { 4, 24, true } } });
    rows.push_back ({ "noise", std::make_unique<NoiseLink>(), 52, 11, { { 25, 8, true }, { 50, 4, true }, { 25, 3, false }, { 3, 7, true } } });
    for (auto& r : rows)
    {
        const auto image = paintAlone (*r.c, r.w, r.h);
        for (const auto& p : r.probes)
            EXPECT_EQ (inked (image.getPixelAt (p.x, p.y)), p.ink) << r.name << " at " << p.x << ", " << p.y;
        bool self = true, children = true;
        r.c->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << r.name;
    }

    // The ink is the caption grey.
    ClipLink clip;
    const auto image = paintAlone (clip, 28, 28);
    EXPECT_TRUE (guitest::near (image.getPixelAt (4, 24), juce::Colour (0xffd2d2d2), 40));
}

TEST (LinkComponents, SeparatorAndDropOverlay)
{
    StraightLine line;
    const auto stroke = paintAlone (line, 4, 42);
    EXPECT_TRUE (inked (stroke.getPixelAt (2, 20)));
    EXPECT_FALSE (inked (stroke.getPixelAt (2, 0)));
    EXPECT_EQ (StraightLine::lineColour(), juce::Colour (0xff727a81).brighter (0.12f));

    DragAndDropOverlay overlay;
    EXPECT_EQ (juce::String (DragAndDropOverlay::hintText).length(), 17);
    const auto veil = paintAlone (overlay, 269, 116);
    // The veil away from the text and the dashes: 0xff191b1c at alpha 0.885.
    EXPECT_TRUE (guitest::pixelIs (veil, 30, 30, juce::Colour (0xff191b1c).withAlpha (0.885f), 3));
    // The first dash of the top edge is drawn, the gap after it is not.
    EXPECT_TRUE (guitest::near (veil.getPixelAt (12, 7), juce::Colour (0xffd2d2d2).brighter (0.05f), 30));
    EXPECT_TRUE (guitest::near (veil.getPixelAt (25, 7), juce::Colour (0xff191b1c).withAlpha (0.885f), 3));
}
