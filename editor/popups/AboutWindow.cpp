/*
 * Draws a grey panel in the middle of the plug-in window, fills it with a logo and a column of
 * labels, and reacts to clicks. Text and type sizes come from the table below, positions from the
 * layout's about rows, matched by index. resized() works out the panel's corner, and everything
 * else is placed relative to it, so it has to run before the content is laid out. mouseDown()
 * sorts clicks into logo clicks, which drive the speech bubble, and outside clicks, which close
 * the panel; showAnimated() zeroes both counts.
 */
#include "editor/popups/AboutWindow.h"

#include "toolkit/widgets/ParameterLockMenu.h"

namespace
{
struct LabelRow
{
    const char* text;
    float fontHeight;
    bool bold;
};

// name, version, then five headings with their lines (the fourth with a short block), and the
// closing line, in the order they are laid out (layout::about::labels places them).
const LabelRow labelRows[] = {
    { "Klangmor", 16.0f, true },
    { "Version " JucePlugin_VersionString ", 64-bit", 12.0f, false },
    { "Sound design", 14.0f, true },
    { "The Halvorn team", 14.0f, false },
    { "Signal processing", 14.0f, true },
    { "Convolution, drive and codecs", 14.0f, false },
    { "Interface", 14.0f, true },
    { "Drawn in code, pixel by pixel", 14.0f, false },
    { "Thanks to", 14.0f, true },
    { "everyone who lent us a broken speaker, a cracked phone or a tape that should have been thrown away", 14.0f, false },
    { "Built with", 14.0f, true },
    { "JUCE, Opus, libsamplerate", 14.0f, false },
    { "Made with care by Halvorn", 14.0f, false },
};
// The constructor reads one row for each label, so a table shorter than labelCount would be read
// past its end.
static_assert (std::size (labelRows) == layout::about::labelCount, "one place per label");

struct BubbleStep
{
    // The logo click count at which the text takes over. Keep the steps in ascending order:
    // bubbleTextForClicks() keeps the last one that matches.
    int clicks;
    const char* text;
};

const char* const firstBubbleText = "Hey, that tickles!";
const BubbleStep bubbleSteps[] = {
    { 6, "Still clicking?" },
    { 8, "The logo is not a button." },
    { 10, "Fine. It is a tiny drum now." },
    { 38, "You really like this, don't you?" },
    { 42, "Forty-two. That was the answer." },
};
} // namespace

AboutWindow::AboutWindow()
{
    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i] = std::make_unique<juce::Label>();
        auto& label = *labels[i];
        label.setText (labelRows[i].text, juce::dontSendNotification);
        label.setFont (juce::Font (labelRows[i].fontHeight, labelRows[i].bold ? juce::Font::bold : juce::Font::plain));
        label.setJustificationType (juce::Justification::centred);
        // The labels take no clicks: a click on any text closes the panel like any other.
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
    // The long line under "Thanks to" wraps inside its block.
    labels[9]->setJustificationType (juce::Justification::centredTop);
    labels[9]->setMinimumHorizontalScale (1.0f);

    bubble.setText (firstBubbleText);
    bubble.setFont (juce::Font (14.0f));
    // Added without being shown; the third logo click fades it in.
    addChildComponent (bubble);
    // The bubble's own clicks also reach this window, which tells them apart.
    bubble.addMouseListener (this, false);

    setAlwaysOnTop (true);
    setVisible (false);
}

AboutWindow::~AboutWindow()
{
    bubble.removeMouseListener (this);
    animator.cancelAllAnimations (false);
}

// Nine clicks pass the steps at 6 and 8 but not 10, giving "The logo is not a button."; five or
// fewer keep the first text.
juce::String AboutWindow::bubbleTextForClicks (int clicks)
{
    juce::String text = firstBubbleText;
    for (const auto& step : bubbleSteps)
        if (clicks >= step.clicks)
            text = step.text;
    return text;
}

void AboutWindow::showAnimated()
{
    resized();
    animator.fadeIn (this, fadeMs);
    clicksToClose = 1;
    logoClicks = 0;
    outsideClicks = 0;
    bubble.dismiss();
}

void AboutWindow::resized()
{
    panelX = (getWidth() - layout::about::panelWidth) / 2;
    panelY = (getHeight() - layout::about::panelHeight) / 2;
    layoutContent();
}

// With panelX at 100, a row at x 20 lands at 120.
juce::Rectangle<int> AboutWindow::onPanel (const layout::Rect& r) const
{
    return { panelX + r.x, panelY + r.y, r.width, r.height };
}

juce::Rectangle<int> AboutWindow::getLogoBand() const { return onPanel (layout::about::logoBand); }

void AboutWindow::layoutContent()
{
    // Each layout loads a fresh drawable in the current label text colour. Replacing the old one
    // deletes it, which also takes it off this window, so the new one must be added again.
    logo = torvo::loadRecolouredIcon ("logo.svg", findColour (juce::Label::textColourId));
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        logo->setInterceptsMouseClicks (false, false);
        logo->setTransformToFit (onPanel (layout::about::logo).toFloat(), juce::RectanglePlacement::centred);
    }

    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setBounds (onPanel (layout::about::labels[i]));

    bubble.setBounds (onPanel (layout::about::bubble));
    bubble.setText (bubbleTextForClicks (logoClicks));
}

void AboutWindow::paint (juce::Graphics& g)
{
    const auto panel = onPanel (layout::about::body).toFloat();
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (panel, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (panel, 7.0f, 1.0f);
}

void AboutWindow::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the bubble arrive in its own coordinates, so they are converted before the band
    // test.
    const auto where = e.getEventRelativeTo (this).getPosition();
    // The band's right edge counts too.
    const auto band = getLogoBand();
    const bool onLogoBand = where.x >= band.getX() && where.x <= band.getRight()
                            && where.y >= band.getY() && where.y < band.getBottom();

    if (onLogoBand)
    {
        ++logoClicks;
        if (logoClicks == 3)
            bubble.fadeIn();
        // Only the exact count changes the text; clicks between two steps leave it alone.
        for (const auto& step : bubbleSteps)
            if (logoClicks == step.clicks)
                bubble.setText (step.text);
        // Leaving here keeps logo clicks out of the closing count, even where the bubble overlaps
        // the band.
        return;
    }

    if (e.originalComponent == &bubble)
    {
        // The bubble dismisses itself on its own mouse-down.
        return;
    }

    if (++outsideClicks >= clicksToClose && getAlpha() > 0.0f)
    {
        // The fade runs on a snapshot that stands in for the window, so it must start while the
        // window is still showing; the window itself can then be hidden at once.
        if (isShowing())
            animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
        setVisible (false);
    }
}
