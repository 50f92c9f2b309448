/*
 * Draws a drop-down panel of notices on a dimmed background and handles the clicks on it. Notices
 * are appended as rows to a list inside a viewport, and showPanel then picks the panel's height,
 * trim and scroll bar from the row count, so add them before showing it. The layout hangs from the
 * anchor point and is redone on each anchor change, show or resize. A click on a row stays with
 * that row and may open its link; one that reaches the window itself fades it out.
 */
#include "news/NotificationWindow.h"

#include "toolkit/platform/SystemActions.h"
#include "toolkit/widgets/ParameterLockMenu.h"

namespace torvo
{

namespace
{
const juce::Colour textColour { 0xff202020 };

// "Contains" where an empty keyword counts as contained, compared without regard to case.
bool kindHas (const juce::String& kind, const char* keyword)
{
    return juce::String (keyword).isEmpty() || kind.containsIgnoreCase (keyword);
}

bool isRealLink (const juce::String& link)
{
    // A lone "#" counts as no link, for the hand cursor and the click alike.
    return link.isNotEmpty() && link != "#";
}
} // namespace

//==============================================================================
const char* NotificationList::NotificationEntry::iconFileForKind (const juce::String& kind)
{
    // The first match wins: a kind holding both keywords gets the download icon, and an empty kind
    // falls through to the news icon.
    if (kindHas (kind, downloadKeyword))
        return "notice-download.svg";
    if (kindHas (kind, roundKeyword))
        return "notice-round.svg";
    return "notice-news.svg";
}

void NotificationList::NotificationEntry::setContent (const juce::String& title, const juce::String& message,
                                                      const juce::String& newLink, const juce::String& kind)
{
    text.clear();
    text.append (title + "\n", juce::Font (14.0f, juce::Font::bold));
    text.append (message + "\n", juce::Font (14.0f));
    text.setJustification (juce::Justification::left);
    text.setWordWrap (juce::AttributedString::byWord);
    // Colours the text appended so far, so it has to come after both appends.
    text.setColour (textColour);

    link = newLink;
    setMouseCursor (isRealLink (link) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // Assigning deletes any earlier icon, which also takes it out of the row. A null result leaves
    // the row with text only.
    icon = loadRecolouredIcon (iconFileForKind (kind), textColour);
    if (icon != nullptr)
    {
        addAndMakeVisible (*icon);
        // The icon is decoration; the row takes the clicks.
        icon->setInterceptsMouseClicks (false, false);
        icon->setTransformToFit ({ 5.0f, 5.0f, 15.0f, 15.0f }, juce::RectanglePlacement::centred);
    }
    repaint();
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    if (isRealLink (link))
        SystemActions::get().openUrl (juce::URL (link));
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (hovered)
    {
        // In a 64-pixel row the highlight stops at 58, clear of the separator at 61.
        const auto highlight = findColour (juce::PopupMenu::highlightedBackgroundColourId).brighter (0.08f).withAlpha ((juce::uint8) 0xf2);
        g.setColour (highlight);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h - 6.0f, 7.0f);
    }

    text.draw (g, { 26.0f, 4.0f, w - 30.0f, h - 6.0f });

    if (! isLast)
    {
        g.setColour (textColour);
        g.drawLine (0.0f, h - 3.0f, w, h - 3.0f, 1.0f);
    }
}

//==============================================================================
void NotificationList::addEntry (const juce::String& title, const juce::String& message, const juce::String& link,
                                 const juce::String& kind)
{
    // Fetched before the add, since afterwards getLast would return the new row; null when the
    // list was empty.
    auto* previousLast = entries.getLast();
    auto* entry = entries.add (std::make_unique<NotificationEntry>());
    addAndMakeVisible (entry);
    const auto n = entries.size();
    // The third row lands at y = 128 and the list grows to 192. The width is provisional:
    // NotificationWindow::resized sets it again for each row.
    entry->setBounds (0, (n - 1) * rowHeight, getWidth(), rowHeight);
    entry->setContent (title, message, link, kind);
    setSize (getWidth(), n * rowHeight);
    if (previousLast != nullptr)
    {
        previousLast->isLast = false;
        previousLast->repaint();
    }
}

void NotificationList::clearEntries()
{
    // Deletes the rows, so pointers obtained from getEntry die here.
    entries.clear();
    setSize (getWidth(), 0);
}

//==============================================================================
NotificationWindow::NotificationWindow()
{
    setAlwaysOnTop (true);
    viewport.setScrollBarsShown (false, false);
    addAndMakeVisible (viewport);
    // The window owns the list; the viewport only shows it.
    viewport.setViewedComponent (&list, false);
}

NotificationWindow::~NotificationWindow()
{
    animator.cancelAllAnimations (false);
    // The list is declared after the viewport and so destroyed first; the viewport lets go of it
    // beforehand.
    viewport.setViewedComponent (nullptr, false);
}

void NotificationWindow::clearNotifications()
{
    list.clearEntries();
}

void NotificationWindow::addNotification (const juce::String& title, const juce::String& message,
                                          const juce::String& link, const juce::String& kind)
{
    list.addEntry (title, message, link, kind);
}

void NotificationWindow::setAnchor (int x, int y)
{
    anchorX = x;
    anchorY = y;
    // Moving the anchor leaves the component's size alone, so JUCE would not call this itself.
    resized();
}

void NotificationWindow::showPanel()
{
    const auto n = list.getNumEntries();
    widthTrim = n <= 2 ? -10 : 0;
    // One row needs 64 pixels and two need 128, plus 2; from three rows on the height stays at 130
    // and the list scrolls.
    panelHeight = n < 2 ? 66 : 130;
    viewport.setScrollBarsShown (n > 2, false);
    resized();
    repaint();
    animator.fadeIn (this, fadeMs);
    clickCount = 0;
    clicksToClose = 1;
}

void NotificationWindow::resized()
{
    // The anchor marks the panel's right edge: anchor (500, 40) gives panelX 200 and panelY 64.
    panelX = anchorX - panelWidth;
    panelY = anchorY + 24;
    viewport.setBounds (panelX + 4, panelY + 4, panelWidth - 6, panelHeight - 8);
    viewport.setScrollBarThickness (12);
    const auto rows = list.getNumEntries();
    // 282 wide: the viewport's 294 less the 12 of the scroll bar.
    list.setBounds (panelX + 6, panelY + 6, panelWidth - 18, rows * NotificationList::rowHeight);
    for (int i = 0; i < rows; ++i)
        list.getEntry (i)->setBounds (0, i * NotificationList::rowHeight, list.getWidth(), NotificationList::rowHeight);
    viewport.setViewedComponent (&list, false);
}

juce::Rectangle<float> NotificationWindow::getPanelArea() const
{
    // The half-pixel inset puts the one-pixel outline on whole pixels. Without a scroll bar the
    // width is 300 - 10 - 1 = 289.
    return { (float) panelX + 0.5f, (float) panelY + 0.5f, (float) (panelWidth + widthTrim - 1), (float) (panelHeight - 1) };
}

void NotificationWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    const auto panel = getPanelArea();
    g.setColour (juce::Colour (0xf2d2d2d2));
    g.fillRoundedRectangle (panel, 7.0f);
    g.setColour (juce::Colour (0x73969696));
    g.drawRoundedRectangle (panel, 7.0f, 1.0f);
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    if (++clickCount < clicksToClose || getAlpha() <= 0.0f)
        return;

    // The fade runs on a snapshot of the window, so it has to start before the window is hidden.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    setVisible (false);
}

} // namespace torvo
