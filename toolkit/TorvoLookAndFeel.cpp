/*
 * Draws menus, combo boxes, buttons, toggles, tooltips and the resize grip in one colour scheme
 * with one pair of embedded typefaces. The constructor copies a colour table into the
 * look-and-feel, and the drawing methods read it back through findColour, so an edit to the table
 * reaches them by itself. Both typefaces are shared by the whole process, and the first instance
 * asks the message loop to load them early. JUCE calls the overrides; several pick a font size,
 * menu parent or column count by component name, so renaming a component can change how it looks.
 */
#include "toolkit/TorvoLookAndFeel.h"

#include <KlangmorResources.h>

#include <atomic>

namespace torvo
{

namespace
{
struct ColourRow
{
    int colourId;
    juce::uint32 argb;
};

// The colour scheme, in the order it is applied; every identifier not listed keeps the base's value.
// The menu's own background is transparent because drawPopupMenuBackground paints a rounded body.
const ColourRow colourTable[] = {
    { juce::PopupMenu::backgroundColourId,             0x00000000 },
    { juce::PopupMenu::textColourId,                   0xff202020 },
    { juce::PopupMenu::highlightedBackgroundColourId,  0xffd2d2d2 },
    { juce::PopupMenu::highlightedTextColourId,        0xff151515 },
    { juce::PopupMenu::headerTextColourId,             0xff202020 },
    { juce::Label::textColourId,                       0xff202020 },
    { juce::Label::textWhenEditingColourId,            0xff202020 },
    { juce::ComboBox::textColourId,                    0xffd2d2d2 },
    { juce::ComboBox::arrowColourId,                   0xffd2d2d2 },
    { juce::BubbleComponent::backgroundColourId,       0xf2d2d2d2 },
    { juce::BubbleComponent::outlineColourId,          0x73969696 },
    { juce::TooltipWindow::backgroundColourId,         0xffd2d2d2 },
    { juce::TooltipWindow::textColourId,               0xff202020 },
    { juce::TextButton::buttonColourId,                0x80d2d2d2 },
    { juce::TextButton::buttonOnColourId,              0xff3b3b3b },
    { juce::TextButton::textColourOffId,               0xff000000 },
    { juce::TextButton::textColourOnId,                0xff202020 },
    { juce::ToggleButton::textColourId,                0xff202020 },
    { juce::ToggleButton::tickColourId,                0xff202020 },
    { juce::TextEditor::backgroundColourId,            0x00000000 },
    { juce::TextEditor::textColourId,                  0xff202020 },
    { juce::TextEditor::outlineColourId,               0x00000000 },
    { juce::TextEditor::focusedOutlineColourId,        0x00000000 },
    { juce::TextEditor::highlightColourId,             0xffa1a1a1 },
    { juce::TextEditor::highlightedTextColourId,       0xff181818 },
    { juce::CaretComponent::caretColourId,             0xff535353 },
    { juce::ScrollBar::thumbColourId,                  0xffa1a1a1 },
    { juce::ListBox::backgroundColourId,               0x00000000 },
    { juce::ListBox::textColourId,                     0xff202020 },
    { juce::Slider::thumbColourId,                     0xff788593 },
    { juce::Slider::trackColourId,                     0xff35495e },
    { juce::Slider::backgroundColourId,                0xff18191a },
};

// JUCE multiplies this factor by the font height, so 16-high menu text gets 0.16 of extra space
// per character.
constexpr float fontKerning = 0.01f;
constexpr float menuFontHeight = 16.0f;
constexpr float largeComboFontHeight = 16.0f;
constexpr float smallComboFontHeight = 14.0f;
constexpr float pluginNameFontHeight = 27.0f;
constexpr float tickDotSize = 6.0f;
// The type matters: withAlpha takes a juce::uint8 as 0 to 255 and a float as 0 to 1. 0x4c is 76 of
// 255, about 30 percent.
constexpr juce::uint8 separatorAlpha = 0x4c;
constexpr float inactiveItemOpacity = 0.3f;

// The boxes whose texts are read at a glance from the panels get the larger face.
bool hasLargeComboText (const juce::ComboBox& box)
{
    // The match is exact and case-sensitive; any other name quietly falls to the smaller 14 face.
    const auto& name = box.getName();
    return name == "SpringType" || name == "NoiseType" || name == "Type" || name == "MaterialSwitch";
}

// Takes the font by value, so the caller's own font keeps its spacing.
juce::Font withKerning (juce::Font font)
{
    font.setExtraKerningFactor (fontKerning);
    return font;
}
} // namespace

TorvoLookAndFeel::TorvoLookAndFeel()
    : juce::LookAndFeel_V4()
{
    // Rows are applied from top to bottom, so if an identifier were listed twice the later row
    // would win.
    for (const auto& row : colourTable)
        setColour (row.colourId, juce::Colour (row.argb));
    loadFacesWhenIdle();
}

// JUCE lists every font installed on the system when a process makes its first typeface, even one
// from memory: a FreeType scan of each font file, tens of milliseconds on the message thread.
// Left to the window, that scan came inside the first open, while the host's interface waited
// for it. Asked for here, it runs as soon as the host returns to its message loop after making
// the plug-in, before anyone can open the window; a process without a loop (a scanner that only
// asks for the plug-in's description) never runs it. Posted, so any constructing thread may ask.
void TorvoLookAndFeel::loadFacesWhenIdle()
{
    // One flag for the process, not one per instance, so later look-and-feels do not post the load
    // again.
    static std::atomic<bool> asked { false };
    // exchange sets the flag and returns its old value in one step, so of several threads
    // constructing at once exactly one gets past it. getInstanceWithoutCreating avoids making a
    // message manager just for this.
    if (asked.exchange (true) || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The lambda captures nothing and calls static getters, so it does not matter whether this
    // instance still exists when the message loop reaches it.
    juce::MessageManager::callAsync ([]
    {
        // The results are dropped on purpose: the calls fill the function-local statics, and later
        // calls return the stored faces.
        getRegularTypeface();
        getBoldTypeface();
    });
}

//==============================================================================
juce::Typeface::Ptr TorvoLookAndFeel::getRegularTypeface()
{
    // A function-local static is initialised once even when two processors start at once, and
    // outlives every look-and-feel instance.
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        KlangmorData::OpenSansRegular_ttf, (size_t) KlangmorData::OpenSansRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr TorvoLookAndFeel::getBoldTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        KlangmorData::OpenSansBold_ttf, (size_t) KlangmorData::OpenSansBold_ttfSize);
    return face;
}

juce::Font TorvoLookAndFeel::regularFont (float height)
{
    return juce::Font (getRegularTypeface()).withHeight (height);
}

juce::Font TorvoLookAndFeel::boldFont (float height)
{
    return juce::Font (getBoldTypeface()).withHeight (height);
}

juce::Typeface::Ptr TorvoLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only the plain bold style has a face of its own; italic and underlined variants fall back to
    // the regular face rather than to a synthesised system font.
    return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
}

//==============================================================================
juce::Font TorvoLookAndFeel::getPopupMenuFont()
{
    return withKerning (regularFont (menuFontHeight));
}

// Picks a label's font by name: the plug-in name gets the large bold face, "ignoreFont" keeps
// exactly what the label was given, and any other label keeps its size but moves to an embedded
// face.
juce::Font TorvoLookAndFeel::getLabelFont (juce::Label& label)
{
    if (label.getName() == "pluginName")
        return withKerning (boldFont (pluginNameFontHeight));

    if (label.getName() == "ignoreFont")
        return label.getFont();

    // Only the size and the choice between bold and regular survive here. The font is built anew
    // from the typeface, so kerning, horizontal scale or underline set on the label are not
    // carried over. The size is copied in points, not as a pixel height, because the ratio between
    // the two differs from face to face.
    const auto labelFont = label.getFont();
    return juce::Font (getTypefaceForFont (labelFont)).withPointHeight (labelFont.getHeightInPoints());
}

// Ignores the button height passed in, so the text size is the same on tall and short buttons.
juce::Font TorvoLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return regularFont (16.0f);
}

juce::Font TorvoLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return withKerning (regularFont (hasLargeComboText (box) ? largeComboFontHeight : smallComboFontHeight));
}

juce::Font TorvoLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return withKerning (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain));
}

int TorvoLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollbar)
{
    // The smaller side is the bar's thickness in either orientation: a bar 10 wide and 200 high
    // gets a thumb of at least 20.
    return 2 * juce::jmin (scrollbar.getWidth(), scrollbar.getHeight());
}

int TorvoLookAndFeel::getDefaultMenuBarHeight() { return 24; }

int TorvoLookAndFeel::getPopupMenuBorderSize() { return 2; }

//==============================================================================
void TorvoLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> body (0.0f, 0.0f, (float) width, (float) height);
    // The body takes the highlight colour because the menu's background entry in the table is
    // transparent. The highlighted row darkens this same colour, so changing it moves both
    // together.
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuAlpha));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (juce::Colour (menuOutlineArgb));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);
}

// Draws one menu row from left to right: a column for an icon or a tick, the text, then a submenu
// arrow or shortcut. A separator is handled first and returns. The examples below follow a 200 by
// 24 row at the origin, without a submenu unless one is mentioned.
void TorvoLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    const auto font = getPopupMenuFont();
    g.setFont (font);

    if (isSeparator)
    {
        const int h = juce::jmax (area.getHeight(), 0);
        // Finds the middle pixel row: height 9 gives 4, with four rows above and four below.
        // Height 10 gives 4.5, which nearbyint takes to the even 4 in the default rounding mode.
        // At height 0 the line's own height, jmin (1, h - t), is also 0 and nothing is painted.
        const int t = juce::jmin (h, (int) std::nearbyint (h * 0.5 - 0.5));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (separatorAlpha));
        g.fillRect (area.getX() + 5, area.getY() + t, juce::jmax (area.getWidth() - 10, 0), juce::jmin (1, h - t));
        return;
    }

    // The content is inset by one pixel on each side, so the example row has w = 198 and h = 22.
    // Rows too small for the inset are held at 0 rather than going negative.
    const int x0 = area.getX() + 1;
    const int y0 = area.getY() + 1;
    const int w = juce::jmax (area.getWidth() - 2, 0);
    const int h = juce::jmax (area.getHeight() - 2, 0);
    // A square column as wide as the row is high, 22 here, but never wider than the row itself.
    const int iconColumn = juce::jmin (w, h);

    // An item's own colour applies only while it is not highlighted; the highlighted branch below
    // uses the scheme's text colour instead.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (menuHighlightDarkening)
                         .withAlpha (menuAlpha));
        g.fillRoundedRectangle (5.0f, 3.0f, (float) (w - 8), (float) (h - 4), 3.0f);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }

    // setOpacity replaces the alpha of the current colour, so this has to follow the setColour
    // calls above; a later setColour would undo the dimming. It then carries on to the tick, the
    // arrow and the text.
    if (! isActive)
        g.setOpacity (inactiveItemOpacity);

    // With a 22 column this is 20, which leaves an icon box 14 wide and 14 high. The placement
    // flags shrink a larger picture to fit but never enlarge a small one.
    const int iconInner = juce::jmax (iconColumn - 2, 0);
    const int rowInner = juce::jmax (h - 2, 0);

    // An icon takes the place of the tick, so a ticked item that has an icon shows no dot.
    if (icon != nullptr)
    {
        icon->drawWithin (g,
                          juce::Rectangle<float> ((float) (area.getX() + 9), (float) (area.getY() + 5),
                                                  (float) juce::jmax (iconInner - 6, 0), (float) juce::jmax (rowInner - 6, 0)),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        g.fillEllipse ((float) iconInner / 2.0f + 4.0f, (float) rowInner / 2.0f - 2.0f + tickYOffset, tickDotSize, tickDotSize);
    }

    // Stays 0 without a submenu, which leaves that width to the text.
    int arrowWidth = 0;

    if (hasSubMenu)
    {
        // The arrow scales with the font, not with the row. For a height of 8, 8 pixels are set
        // aside, the left edge lies at 1 + 198 - 8 - 5 = 186 and the tip at 186 + 0.6 * 8 = 190.8.
        const float arrowHeight = 0.65f * font.getAscent();
        arrowWidth = juce::jmin (w - iconColumn, (int) arrowHeight);
        const float left = (float) (x0 + w - arrowWidth - 5);
        const float centreY = (float) y0 + (float) h / 2.0f;

        juce::Path arrow;
        arrow.addTriangle (left, centreY - arrowHeight / 2.0f, left, centreY + arrowHeight / 2.0f,
                           left + 0.6f * arrowHeight, centreY);
        g.fillPath (arrow);
    }

    int textWidth = w - iconColumn - arrowWidth;
    // Takes off 9 pixels, or whatever is left if that is less, so the width ends at 0 and not
    // below. In the example 198 - 22 - 9 = 167, and text starting at 1 + 22 + 7 = 30 ends at 197.
    textWidth -= juce::jmin (textWidth, 9);
    const juce::Rectangle<float> textArea ((float) (x0 + iconColumn + 7), (float) area.getY(), (float) textWidth, (float) h);

    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy, so the row's font is untouched; at three quarters of the height, 16 becomes 12.
        // The shortcut is right-aligned in the same rectangle as the item text.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (menuAlpha);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

void TorvoLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::String& sectionName)
{
    g.setFont (boldFont (16.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text box covers the upper 80 percent of the row and the text sits on its bottom edge, so
    // a 30-high header ends its text at 24 and leaves a gap above the first item.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

// A component returned here makes JUCE open the menu inside it rather than in a desktop window of
// its own. The target's parent takes precedence over a parent set in the options, which is used
// only when there is no target or the target has no parent.
juce::Component* TorvoLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* target = options.getTargetComponent())
    {
        // The material switch sits deep inside its module panel; its menu opens over the whole
        // window so its long list is not cut by the small panel.
        if (target->getName() == "MaterialSwitch")
        {
            // Climbs four parents up from the switch. If the chain ends sooner, ancestor becomes
            // null and the ordinary choice of the direct parent below applies.
            auto* ancestor = target;
            for (int generation = 0; generation < 4 && ancestor != nullptr; ++generation)
                ancestor = ancestor->getParentComponent();

            if (ancestor != nullptr)
                return ancestor;
        }

        if (auto* parent = target->getParentComponent())
            return parent;
    }

    return options.getParentComponent();
}

// The target set here is what getParentComponentForMenuOptions later reads to find the menu's
// parent. Rows are as high as the label, which positionComboBoxText makes two pixels lower than
// the box: a 30-high box gets 28-high rows.
juce::PopupMenu::Options TorvoLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The noise list is long enough to need a second column.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (box.getName() == "NoiseType" ? 2 : 1)
        .withStandardItemHeight (label.getHeight());
}

void TorvoLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The full width: these boxes have no arrow area.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    // getLabelFont takes its size from the font stored in the label, so the size chosen by the
    // box's name has to be stored here to reach the screen.
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

//==============================================================================
void TorvoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // The outline is one pixel smaller than the button each way, so at a size of 1 or 0 there
    // would be no shape to fill.
    if (width - 1 <= 0 || height - 1 <= 0)
        return;

    // The factor scales the alpha the colour already has: an alpha of 0x80, or 128, becomes about
    // 115 when enabled and 64 when disabled.
    auto fill = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);
    if (isHighlighted)
        fill = fill.darker (0.15f);

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner is rounded only if neither of its two edges touches a neighbour, so a button
    // connected on the right has round left corners and square right ones. The half-pixel inset
    // lets the one-pixel stroke fill whole pixels instead of blurring across two.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 3.0f, 3.0f,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (fill);
    g.fillPath (outline);

    // Asks the look-and-feel and not the button, so a text colour set on a single button leaves
    // its outline unchanged.
    auto stroke = findColour (juce::TextButton::textColourOffId);
    g.setColour (isDown ? stroke.darker (0.2f) : stroke);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void TorvoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (juce::TextButton::textColourOnId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int width = button.getWidth(), height = button.getHeight();
    // For a 60 by 24 button with the 16-high font, yIndent is 4 and indent is jmin (24 / 8 + 2,
    // 16) = 5, giving a 50 by 16 text box. On very low buttons the vertical indent falls to about
    // half the height.
    const int yIndent = juce::jmin (4, juce::roundToInt (height * 0.5));
    const int indent = juce::jmin (juce::jmin (width, height) / 8 + 2, juce::roundToInt (font.getHeight()));

    g.drawText (button.getButtonText(), indent, yIndent, width - 2 * indent, height - 2 * yIndent,
                juce::Justification::centred, true);
}

void TorvoLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    if (button.hasKeyboardFocus (true))
    {
        // The table makes this colour transparent, so the focus frame shows only where a button
        // sets its own.
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    // The mark grows with the button up to a limit: a height of 24 would give 18 and is held at
    // 14. tickWidth is then 15.4, and the box starts at y = 4.3 to be centred.
    const float size = juce::jmin ((float) button.getHeight() * 0.75f, 14.0f);
    const float tickWidth = size * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), isHighlighted, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (regularFont (16.0f));
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // Text starts five pixels after the mark's column, and the width leaves two pixels free on the
    // right: with a column of 15 it starts at 20 and is 22 narrower than the button.
    const int tickColumn = (int) tickWidth;
    g.drawFittedText (button.getButtonText(), tickColumn + 5, 0, button.getWidth() - tickColumn - 7,
                      button.getHeight(), juce::Justification::centredLeft, 10);
}

void TorvoLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    // A round radio-style mark rather than a square box.
    const float diameter = 0.7f * w;
    // For the 15.4 box at x = 4, y = 4.3 the diameter is 10.78, the left edge is at 2 and the top
    // at 2.31 + 3.8 + 1 = 7.11. The centre is then at 12.5, half a pixel below the middle of a
    // 24-high button.
    const juce::Rectangle<float> circle (x - 2.0f, (h - diameter) / 2.0f + (y - 0.5f) + 1.0f, diameter, diameter);

    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawEllipse (circle, 1.0f);

    if (ticked)
    {
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (circle.reduced (3.0f));
    }
}

//==============================================================================
juce::TextLayout TorvoLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    // getTooltipBounds measures with this layout and drawTooltip paints with it. Font and wrapping
    // width must stay common to both, or the text would no longer fit the window sized for it.
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    // Evens out the wrapped lines, so a long tip does not end in one stray word.
    layout.createLayoutWithBalancedLineLengths (attributed, (float) tooltipMaxWidth);
    return layout;
}

juce::Rectangle<int> TorvoLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                         juce::Rectangle<int> parentArea)
{
    // Only the size is used, so the colour is a placeholder; drawTooltip lays the text out again
    // in the real one.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // Adds 18 to the width and 9 to the height as padding for both sides together, then cuts the
    // fraction: 100.6 becomes 118.
    const int w = (int) (layout.getWidth() + 18.0f);
    const int h = (int) (layout.getHeight() + 9.0f);

    // Open away from the pointer's nearest edges so the tip never covers what it explains.
    const int x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    // In an 800 by 600 area with the pointer at (700, 100), a tip 118 wide goes to the left at 700
    // - 118 - 12 = 570 and below at 106.
    const int y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    // Moves a tip that would still cross an edge back inside the area, and shrinks one that is
    // larger than the area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void TorvoLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    // The colour table has no row for the tooltip outline, so this is the base look-and-feel's
    // colour.
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 3.0f, 1.0f);

    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}

//==============================================================================
juce::Path TorvoLookAndFeel::createCornerGripPath()
{
    // An L of two 174.056-wide bars meeting in the bottom-right corner: rounded free ends, a rounded
    // outer corner and a square inner one. Angles are JUCE's: 0 at twelve o'clock, clockwise.
    constexpr float inner = 299.514f, outer = 473.57f, start = 38.43f, radius = 87.028f;
    constexpr float halfPi = juce::MathConstants<float>::halfPi, pi = juce::MathConstants<float>::pi;

    juce::Path grip;
    grip.startNewSubPath (inner, start + radius);
    // The arcs continue the current sub-path, so each must begin where the previous piece ended.
    // This one runs from inner to outer over the top, which works because inner + 2 * radius
    // equals outer: 299.514 + 174.056 = 473.57.
    grip.addCentredArc (inner + radius, start + radius, radius, radius, 0.0f, -halfPi, halfPi);
    grip.lineTo (outer, outer - radius);
    grip.addCentredArc (outer - radius, outer - radius, radius, radius, 0.0f, halfPi, pi);
    grip.lineTo (start + radius, outer);
    // Half a turn from the bottom edge round the left end to the top of the lower bar, at outer -
    // 2 * radius, which is inner again. That is why the next point, the square corner, is simply
    // (inner, inner).
    grip.addCentredArc (start + radius, outer - radius, radius, radius, 0.0f, pi, 2.0f * pi);
    grip.lineTo (inner, inner);
    grip.closeSubPath();
    return grip;
}

void TorvoLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool)
{
    auto grip = createCornerGripPath();

    // Leaves a two-pixel margin on each side. Width and height scale separately, so the grip
    // stretches with an oblong resizer, and the shift comes after the scaling so that the margin
    // stays two real pixels.
    const float targetWidth = (float) width - 4.0f, targetHeight = (float) height - 4.0f;
    if (targetWidth > 0.0f && targetHeight > 0.0f)
        grip.applyTransform (juce::AffineTransform::scale (targetWidth / cornerGripDesignSize,
                                                           targetHeight / cornerGripDesignSize)
                                 .translated (2.0f, 2.0f));

    // The same grey in both states: about 30 percent opaque at rest and solid under the pointer.
    g.setColour (juce::Colour (isMouseOver ? 0xffd3d3d3 : 0x4cd3d3d3));
    g.fillPath (grip);
}

} // namespace torvo
