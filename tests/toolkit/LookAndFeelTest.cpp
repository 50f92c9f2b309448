/*
 * Calls the look-and-feel's font, colour, menu, tooltip and drawing methods directly, without
 * opening a window, and compares what they return or paint with fixed expectations. The paint
 * checks share one path: make an image, let a draw method paint into it, then read back single
 * pixels, bounding boxes or pixel counts. On a transparent image the untouched pixels keep alpha
 * 0, which is how the tests see where nothing was painted. Each test but the last builds its own
 * look-and-feel, while the bold and regular typefaces come from static getters. The last test goes
 * through the audio processor, which holds its own instance.
 */
#include "GuiTestSupport.h"

#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/TorvoLookAndFeel.h"

using torvo::TorvoLookAndFeel;

namespace
{
juce::Image blankImage (int w, int h, juce::Colour fill = juce::Colours::transparentBlack)
{
    // The final argument clears the pixels. Without it their content would be undefined, and
    // checks that expect alpha 0 in unpainted places could fail at random.
    juce::Image image (juce::Image::ARGB, w, h, true);
    // The temporary Graphics ends with its statement, so the fill is complete before the image is
    // returned. With the default colour the image simply stays transparent.
    if (! fill.isTransparent())
        juce::Graphics (image).fillAll (fill);
    return image;
}

// Finds the smallest red value in the area, which serves as brightness because the rows and
// tooltips measured here are grey. A transparent pixel, or one outside the image, reads as 0, so
// the area must lie wholly on painted ground or the result is meaninglessly dark. An empty area
// gives 255.
int darkestLevel (const juce::Image& image, juce::Rectangle<int> area)
{
    int darkest = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            darkest = juce::jmin (darkest, (int) image.getPixelAt (x, y).getRed());
    return darkest;
}
} // namespace

TEST (LookAndFeelFonts, StyleFlagsPickTheFace)
{
    TorvoLookAndFeel lnf;
    const auto bold = TorvoLookAndFeel::getBoldTypeface();
    const auto regular = TorvoLookAndFeel::getRegularTypeface();
    // These two stop the test on a null face, since the lines below dereference both pointers.
    ASSERT_NE (bold, nullptr);
    ASSERT_NE (regular, nullptr);
    EXPECT_EQ (bold->getName(), "Open Sans");
    EXPECT_EQ (bold->getStyle(), "Bold");
    EXPECT_EQ (regular->getStyle(), "Regular");

    // The flags must be exactly bold to get the bold face: bold with italic or with underline
    // falls back to regular, so testing the bold bit alone would break the last two cases. The
    // font's name plays no part, as "Anything" and "Open Sans" give the same result.
    struct Case { const char* name; int styleFlags; bool expectBold; };
    const Case cases[] = {
        { "Anything",     juce::Font::bold,                         true },
        { "Open Sans",    juce::Font::bold,                         true },
        { "Anything",     juce::Font::plain,                        false },
        { "Anything",     juce::Font::italic,                       false },
        { "Anything",     juce::Font::bold | juce::Font::italic,    false },
        { "Anything",     juce::Font::bold | juce::Font::underlined, false },
    };
    for (const auto& c : cases)
    {
        const juce::Font font (c.name, 15.0f, c.styleFlags);
        // Typeface pointers compare by address, so this demands the very same object the static
        // getter returned, not merely a face with an equal name and style.
        EXPECT_EQ (lnf.getTypefaceForFont (font), c.expectBold ? bold : regular) << c.name << " flags " << c.styleFlags;
    }

    // Two instances share the process-wide faces.
    TorvoLookAndFeel other;
    EXPECT_EQ (other.getTypefaceForFont (juce::Font (10.0f, juce::Font::bold)), bold);
}

TEST (LookAndFeelFonts, NamedFontsAndSizes)
{
    TorvoLookAndFeel lnf;
    const auto regular = TorvoLookAndFeel::getRegularTypeface();
    const auto bold = TorvoLookAndFeel::getBoldTypeface();

    const auto menu = lnf.getPopupMenuFont();
    EXPECT_EQ (menu.getTypefacePtr(), regular);
    EXPECT_FLOAT_EQ (menu.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (menu.getExtraKerningFactor(), 0.01f);

    juce::TextButton button;
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 40).getHeight(), 16.0f);

    // The match is on the whole name and is case-sensitive: "Type" gives 16 while "type" gives 14,
    // and "DriveType" gives 14 although it ends in "Type". An unnamed box takes the 14-pixel
    // default too.
    struct BoxCase { const char* name; float height; };
    const BoxCase boxes[] = { { "SpringType", 16.0f }, { "NoiseType", 16.0f }, { "Type", 16.0f },
                              { "MaterialSwitch", 16.0f }, { "DriveType", 14.0f }, { "", 14.0f }, { "type", 14.0f } };
    for (const auto& c : boxes)
    {
        juce::ComboBox box (c.name);
        const auto font = lnf.getComboBoxFont (box);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << c.name;
        EXPECT_EQ (font.getTypefacePtr(), regular) << c.name;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.01f) << c.name;
    }

    // For this component name the label's own font is ignored: 11-pixel italic goes in, 27-pixel
    // bold comes out.
    juce::Label pluginName ("pluginName");
    pluginName.setFont (juce::Font (11.0f, juce::Font::italic));
    const auto nameFont = lnf.getLabelFont (pluginName);
    EXPECT_EQ (nameFont.getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (nameFont.getHeight(), 27.0f);

    // This name opts out of the mapping, so a typeface the look-and-feel does not supply, and its
    // italic flag, must come back unchanged.
    juce::Label ignored ("ignoreFont");
    const juce::Font own ("Some Face", 19.0f, juce::Font::italic);
    ignored.setFont (own);
    EXPECT_EQ (lnf.getLabelFont (ignored).getTypefaceName(), "Some Face");
    EXPECT_EQ (lnf.getLabelFont (ignored), own);

    // Other labels keep their size but have their face swapped, here to bold because the label's
    // font is bold. The size is compared in points because the factor between height and points
    // belongs to the typeface, so the pixel height may change with the swap.
    juce::Label ordinary ("value");
    ordinary.setFont (juce::Font ("Some Face", 13.0f, juce::Font::bold));
    const auto mapped = lnf.getLabelFont (ordinary);
    EXPECT_EQ (mapped.getTypefacePtr(), bold);
    EXPECT_NEAR (mapped.getHeightInPoints(), ordinary.getFont().getHeightInPoints(), 1.0e-3f);

    juce::Slider slider;
    EXPECT_FLOAT_EQ (lnf.getSliderPopupFont (slider).getHeight(), 14.0f);
    EXPECT_EQ (lnf.getSliderPopupFont (slider).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // The smallest thumb is twice the bar's thickness: 9 pixels wide gives 18.
    juce::ScrollBar bar (true);
    bar.setSize (9, 200);
    EXPECT_EQ (lnf.getMinimumScrollbarThumbSize (bar), 18);
    EXPECT_EQ (lnf.getDefaultMenuBarHeight(), 24);
    EXPECT_EQ (lnf.getPopupMenuBorderSize(), 2);
}

// Looks colours up through findColour, as a component would, and compares the full ARGB value, so
// a wrong alpha fails as well as a wrong shade.
TEST (LookAndFeelColours, TableAndDerivedValues)
{
    TorvoLookAndFeel lnf;
    struct Case { int id; juce::uint32 argb; };
    const Case cases[] = {
        { juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
        { juce::BubbleComponent::outlineColourId,    0x73969696 },
        { juce::TextButton::buttonColourId,          0x80d2d2d2 },
        { juce::PopupMenu::backgroundColourId,       0x00000000 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffd2d2d2 },
        { juce::ComboBox::textColourId,              0xffd2d2d2 },
        { juce::Slider::backgroundColourId,          0xff18191a },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lnf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Identifiers the table leaves alone keep the base's values.
    juce::LookAndFeel_V4 base;
    // The expected value is read from a plain V4 object instead of being written out, so the check
    // holds whatever colour the base class uses.
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::outlineColourId), base.findColour (juce::TooltipWindow::outlineColourId));
}

TEST (LookAndFeelMenus, HighlightedAndInactiveRows)
{
    TorvoLookAndFeel lnf;
    constexpr int w = 200, h = 24;

    // Draws one ordinary row, neither separator nor ticked, with no submenu, shortcut or icon, so
    // that differences between two results come from the flags and text passed in.
    auto drawRow = [&] (bool active, bool highlighted, const juce::String& text)
    {
        auto image = blankImage (w, h);
        juce::Graphics g (image);
        lnf.drawPopupMenuItem (g, { 0, 0, w, h }, false, active, highlighted, false, false, text, {}, nullptr, nullptr);
        return image;
    };

    // The highlighted row is the highlight colour darkened by 0.06.
    const auto empty = drawRow (true, true, {});
    // The expected grey follows from JUCE's darker(), which divides each channel by 1 + amount:
    // 0xd2 is 210, and 210 / 1.06 = 198.1, cut to 198, or 0xc6. The row is drawn without text so
    // its centre shows bare fill.
    EXPECT_TRUE (guitest::pixelIs (empty, w / 2, h / 2, juce::Colour (0xffc6c6c6), 0));
    // The highlight is inset from the row's side, so a pixel this close to the edge stays
    // untouched.
    EXPECT_TRUE (guitest::pixelIs (empty, 2, h / 2, juce::Colours::transparentBlack, 0));

    // An inactive highlighted row keeps the darker row; its text is drawn at opacity 0.3.
    const juce::Rectangle<int> textArea (30, 4, 120, h - 8);
    const auto activeText = drawRow (true, true, "Speaker Model");
    const auto inactiveText = drawRow (false, true, "Speaker Model");
    // Twenty pixels from the right edge is x = 180, past the measured text area that ends at 150,
    // so the probe meets row fill and not a letter.
    EXPECT_TRUE (guitest::pixelIs (inactiveText, w - 20, h / 2, juce::Colour (0xffc6c6c6), 0));
    // The two limits separate full from reduced opacity. Even pure black at 0.3 over a level of
    // 198 leaves about 0.7 x 198 = 139, above 125, while text at full strength must fall below 80.
    EXPECT_LT (darkestLevel (activeText, textArea), 80);
    EXPECT_GT (darkestLevel (inactiveText, textArea), 125);
    guitest::savePng (activeText, "menu-row-highlighted");
}

TEST (LookAndFeelMenus, SeparatorRectangle)
{
    TorvoLookAndFeel lnf;
    // h, then the expected row of the one-pixel line (round half to even of h / 2 - 0.5).
    struct Case { int height; int lineY; };
    // Heights 10 and 12 tell the rounding rules apart: 10 / 2 - 0.5 = 4.5 goes down to 4, whereas
    // 12 / 2 - 0.5 = 5.5 goes up to 6. Rounding halves upward would put the first line at 5.
    // Heights 2 and 1 check that the line stays on row 0 and inside the image.
    const Case cases[] = { { 9, 4 }, { 10, 4 }, { 12, 6 }, { 2, 0 }, { 1, 0 } };
    constexpr int w = 120;
    for (const auto& c : cases)
    {
        auto image = blankImage (w, c.height);
        {
            juce::Graphics g (image);
            lnf.drawPopupMenuItem (g, { 0, 0, w, c.height }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        }
        const auto painted = guitest::boundsOf (image, [] (juce::Colour p) { return p.getAlpha() > 0; });
        // The line keeps five pixels clear on both sides, hence a width of w - 10. Comparing the
        // bounds of all painted pixels also proves that it is one row high and not smeared over
        // two.
        EXPECT_EQ (painted, juce::Rectangle<int> (5, c.lineY, w - 10, 1)) << "height " << c.height;
        EXPECT_EQ (image.getPixelAt (w / 2, c.lineY).getAlpha(), 0x4c) << "height " << c.height;
    }

    // A separator of zero height must paint nothing. The image is four pixels high so that a stray
    // line would have somewhere to show.
    auto none = blankImage (w, 4);
    juce::Graphics g (none);
    lnf.drawPopupMenuItem (g, { 0, 0, w, 0 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    EXPECT_TRUE (guitest::boundsOf (none, [] (juce::Colour p) { return p.getAlpha() > 0; }).isEmpty());
}

TEST (LookAndFeelMenus, TickDotUnlessAnIconIsGiven)
{
    TorvoLookAndFeel lnf;
    constexpr int w = 160, h = 22;
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::red);

    // The row is ticked in both calls; just the icon differs. That shows the icon replaces the dot
    // and is not drawn beside it.
    auto draw = [&] (const juce::Drawable* withIcon)
    {
        auto image = blankImage (w, h);
        juce::Graphics g (image);
        lnf.drawPopupMenuItem (g, { 0, 0, w, h }, false, true, false, true, false, {}, {}, withIcon, nullptr);
        return image;
    };

    // The dot sits at ((S - 2) / 2 + 4, (H - 2) / 2 - 2) with S = H = 20: a 6 x 6 disc at (13, 7).
    const juce::Rectangle<int> iconColumn (0, 0, 28, h);
    const auto dotted = draw (nullptr);
    // (16, 10) is the middle of the disc, away from its softened rim.
    EXPECT_TRUE (guitest::pixelIs (dotted, 16, 10, juce::Colour (0xff202020), 8));
    // Counting pixels above half alpha leaves out the faint antialiased rim, which could otherwise
    // widen the box beyond 6 x 6.
    const auto dotBounds = guitest::boundsOf (dotted, [] (juce::Colour p) { return p.getAlpha() > 128; });
    EXPECT_EQ (dotBounds, juce::Rectangle<int> (13, 7, 6, 6));

    const auto withIcon = draw (&icon);
    // No dark opaque pixel may remain in the icon column, or the dot would still be there under or
    // next to the red icon.
    EXPECT_EQ (guitest::countPixels (withIcon, iconColumn, [] (juce::Colour p) { return p.getAlpha() > 128 && p.getRed() < 100; }), 0);
    EXPECT_GT (guitest::countPixels (withIcon, iconColumn, [] (juce::Colour p) { return p.getRed() > 200 && p.getGreen() < 50; }), 20);
}

TEST (LookAndFeelMenus, OptionsAndParentForMenus)
{
    TorvoLookAndFeel lnf;
    // Nested so that d's ancestors are c, b and a, in that order. Parents are declared before
    // their children, so the children are destroyed first.
    juce::Component a, b, c, d;
    a.addChildComponent (b);
    b.addChildComponent (c);
    c.addChildComponent (d);

    juce::ComboBox noise ("NoiseType"), drive ("DriveType"), material ("MaterialSwitch");
    juce::Label label;
    label.setSize (10, 21);
    for (auto* box : { &noise, &drive })
    {
        box->setSize (130, 24);
        d.addChildComponent (*box);
    }
    // The popup takes its minimum width from the box (130) and its row height from the label (21).
    // Nothing is selected in the box, so the item to keep visible is 0. The box's name decides the
    // column count.
    const auto noiseOptions = lnf.getOptionsForComboBoxPopupMenu (noise, label);
    EXPECT_EQ (noiseOptions.getMaximumNumColumns(), 2);
    EXPECT_EQ (noiseOptions.getMinimumWidth(), 130);
    EXPECT_EQ (noiseOptions.getStandardItemHeight(), 21);
    EXPECT_EQ (noiseOptions.getTargetComponent(), &noise);
    EXPECT_EQ (noiseOptions.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (lnf.getOptionsForComboBoxPopupMenu (drive, label).getMaximumNumColumns(), 1);

    // A target with a parent opens inside it; the material switch inside its fourth ancestor,
    // when it has four; no target: the options' own parent.
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&drive)), &d);
    d.addChildComponent (material);
    // An extra level above a makes sure that the fourth ancestor is chosen and not the outermost
    // one: from material the chain is d, c, b, a, then top.
    juce::Component top;
    top.addChildComponent (a);
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&material)), &a);
    top.removeChildComponent (&a);
    // Adding material to c takes it out of d. Its chain is now c, b, a, one short of four, so the
    // choice falls back to the direct parent.
    c.addChildComponent (material);
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&material)), &c);
    // A target without a parent gives no place to open in, so the options' own parent is used, and
    // null when that is missing as well.
    juce::Component orphan;
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&orphan)), nullptr);
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&orphan).withParentComponent (&top)), &top);
    EXPECT_EQ (lnf.getParentComponentForMenuOptions (juce::PopupMenu::Options().withParentComponent (&b)), &b);
}

TEST (LookAndFeelTooltips, OpensAwayFromTheNearestCorner)
{
    TorvoLookAndFeel lnf;
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const juce::String tip ("Drive amount");

    const auto layout = lnf.layoutTooltipText (tip, juce::Colours::black);
    // The expected size is the laid-out text plus 18 across and 9 down, cut to whole pixels in the
    // same way as the bounds under test. Taking it from the layout keeps the test independent of
    // exact font metrics.
    const int w = (int) (layout.getWidth() + 18.0f), h = (int) (layout.getHeight() + 9.0f);

    // Top-left quadrant: right of and below the pointer.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 100, 100 }, area), juce::Rectangle<int> (124, 106, w, h));
    // Bottom-right quadrant: left of and above it.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 900, 700 }, area), juce::Rectangle<int> (900 - w - 12, 700 - h - 6, w, h));
    // Exactly on the centre counts as the top-left side.
    EXPECT_EQ (lnf.getTooltipBounds (tip, { 500, 400 }, area).getPosition(), juce::Point<int> (524, 406));
    // In the corner itself it still stays inside the area.
    const auto corner = lnf.getTooltipBounds (tip, { 999, 799 }, area);
    EXPECT_TRUE (area.contains (corner));
    EXPECT_LT (corner.getRight(), 999);
    EXPECT_LT (corner.getBottom(), 799);
    // The same area moved right, as on a second screen. The pointer is near its left edge although
    // its x is large, so the quadrant and the limits must be worked out relative to the area's own
    // origin.
    const auto offsetArea = area.translated (1920, 0);
    EXPECT_TRUE (offsetArea.contains (lnf.getTooltipBounds (tip, { 1925, 5 }, offsetArea)));

    // A long text wraps at 400 pixels into balanced lines.
    const auto wrapped = lnf.getTooltipBounds (juce::String::repeatedString ("word ", 60), { 10, 10 }, area);
    EXPECT_LE (wrapped.getWidth(), 400 + 18);
    // One line has height h including 9 of padding, so exceeding 3 * h takes at least four lines
    // of text.
    EXPECT_GT (wrapped.getHeight(), 3 * h);
}

TEST (LookAndFeelDrawing, CornerGripAndTooltipPicture)
{
    TorvoLookAndFeel lnf;

    auto grip = [&] (bool over)
    {
        auto image = blankImage (24, 24);
        juce::Graphics g (image);
        lnf.drawCornerResizer (g, 24, 24, over, false);
        return image;
    };
    const auto idle = grip (false), hovered = grip (true);
    {
        auto large = blankImage (200, 200, juce::Colours::black);
        juce::Graphics g (large);
        lnf.drawCornerResizer (g, 200, 200, true, false);
        guitest::savePng (large, "corner-grip");
    }

    // Where the bars meet is filled, the top-left quadrant (beyond the square inner corner) is
    // empty. Hover lifts the alpha from 0.3 to 1.
    const int x = 16, y = 16;
    // This pixel lies where both bars overlap and is fully covered, so its exact value can be
    // tested. The idle alpha is 0.3 x 255 = 76.5, cut to 76, or 0x4c.
    EXPECT_EQ (hovered.getPixelAt (x, y).getARGB(), 0xffd3d3d3);
    EXPECT_EQ (idle.getPixelAt (x, y).getAlpha(), 0x4c);
    EXPECT_EQ (hovered.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (hovered.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_GT (hovered.getPixelAt (17, 6).getAlpha(), 200);  // the vertical bar
    EXPECT_GT (hovered.getPixelAt (6, 17).getAlpha(), 200);  // the horizontal bar
    // The shape fills (2, 2, w - 4, h - 4) of its 512 design box: nothing in the two-pixel margin.
    EXPECT_EQ (guitest::countPixels (hovered, { 22, 0, 2, 24 }, [] (juce::Colour p) { return p.getAlpha() > 0; }), 0);

    // The path's margins in the 512 box are equal, as 38.43 + 473.57 = 512. Scaled into a 24-pixel
    // grip, the right edge lands at 2 + 473.57 x 20 / 512 = 20.5, clear of the last two columns.
    const auto gripBounds = TorvoLookAndFeel::createCornerGripPath().getBounds();
    EXPECT_NEAR (gripBounds.getX(), 38.43f, 0.05f);
    EXPECT_NEAR (gripBounds.getRight(), 473.57f, 0.05f);
    EXPECT_NEAR (gripBounds.getY(), 38.43f, 0.05f);

    // The tooltip: a light rounded body with the text in near-black.
    const juce::String tip ("Speaker IR Pitch: 0 st");
    const auto bounds = lnf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 800, 600 });
    auto tooltip = blankImage (bounds.getWidth(), bounds.getHeight());
    {
        juce::Graphics g (tooltip);
        lnf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
    }
    EXPECT_TRUE (guitest::pixelIs (tooltip, 3, bounds.getHeight() / 2, juce::Colour (0xffd2d2d2), 0));
    // The inset keeps the rounded corners out of the measurement: their transparent pixels would
    // read as 0 and pass the check even with no text drawn.
    EXPECT_LT (darkestLevel (tooltip, tooltip.getBounds().reduced (4)), 80);
    guitest::savePng (tooltip, "tooltip");
}

TEST (LookAndFeelOwnership, EachProcessorOwnsOneForItsWholeLife)
{
    auto first = std::make_unique<KlangmorAudioProcessor>();
    auto second = std::make_unique<KlangmorAudioProcessor>();
    ASSERT_NE (first->lookAndFeel, nullptr);
    ASSERT_NE (second->lookAndFeel, nullptr);
    EXPECT_NE (first->lookAndFeel.get(), second->lookAndFeel.get());

    // An editor's components come and go; the look-and-feel stays with its processor.
    {
        juce::Component editorStandIn;
        editorStandIn.setLookAndFeel (first->lookAndFeel.get());
        EXPECT_EQ (&editorStandIn.getLookAndFeel(), first->lookAndFeel.get());
        // A component does not own its look-and-feel, so it has to let go before the processor
        // below destroys the object. JUCE asserts when a look-and-feel is deleted while still in
        // use.
        editorStandIn.setLookAndFeel (nullptr);
    }
    first.reset();
    // The shared faces outlive the instance that first asked for them.
    EXPECT_EQ (second->lookAndFeel->getTypefaceForFont (juce::Font (12.0f, juce::Font::bold)),
               TorvoLookAndFeel::getBoldTypeface());
}
