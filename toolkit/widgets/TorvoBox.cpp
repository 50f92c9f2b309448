/*
 * Keeps a combo box in step with a parameter in both directions without letting one undo the
 * other. User input from the chevron zones ends in step(), which selects an item at once or leaves
 * it in pendingIndex for a timer; the combo box then notifies its listeners. In the other
 * direction syncFromParameter() selects the item for the parameter's value without notifying, and
 * does nothing while a flash, an open list or a quiet period is running. Timers and millisecond
 * stamps work in pairs to hold those periods. Items and pictures have to be added before setup(),
 * which decides whether the box shows pictures.
 */
#include "toolkit/widgets/TorvoBox.h"

#include "toolkit/widgets/ParameterLockMenu.h"

namespace torvo
{
namespace
{
    // The menu is built and its result interpreted with this same set of ids.
    constexpr LockMenuIds boxMenuIds { 5, 6, 7, 8 };
    constexpr int lockIconSize = 13;
    constexpr int lockIconInset = 2;

    // The timers, by what they mark.
    enum TimerId
    {
        chevronFlashTimer = 0,  // a chevron shows its flash alpha
        listOpenTimer = 1,      // watches the item list until it closes
        quietTimer = 2,         // the refresh keeps off a fresh choice
        debounceTimer = 10,     // a step selected at once; another within it waits
        deferredStepTimer = 11, // selects the waiting step
    };

    constexpr int chevronFlashMs = 250;
    constexpr int listWatchMs = 100;
    constexpr int afterListMs = 50;
    // Much longer than debounceMs, so a deferred step is selected while the refresh is still held
    // off.
    constexpr int afterStepMs = 1000;
    constexpr int debounceMs = 100;
    constexpr int chevronFadeMs = 70;
}

TorvoBox::TorvoBox()
    : juce::ComboBox (juce::String()),
      lockIcon (juce::String()),
      itemImage (juce::String())
{
    lockIconImage = loadLockIconImage();
    lockIcon.setImage (lockIconImage);
    lockIcon.setImagePlacement (juce::RectanglePlacement::centred);
    lockIcon.setAlwaysOnTop (true);
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setBounds (lockIconInset, lockIconInset, lockIconSize, lockIconSize);
    // Added as a child but left hidden until the box is locked.
    addChildComponent (lockIcon);

    itemImage.setImagePlacement (juce::RectanglePlacement::centred);
    menu.setLookAndFeel (&getLookAndFeel());
}

TorvoBox::~TorvoBox()
{
    setLookAndFeel (nullptr);
    menu.setLookAndFeel (nullptr);
    // Passing false leaves the chevrons as they are instead of jumping them to the end of their
    // fades.
    animator.cancelAllAnimations (false);
    stopTimer (chevronFlashTimer);
    stopTimer (listOpenTimer);
    stopTimer (quietTimer);
    stopTimer (debounceTimer);
    stopTimer (deferredStepTimer);
}

void TorvoBox::setup (juce::RangedAudioParameter* parameterToUse, int x, int y, int width, int height)
{
    parameter = parameterToUse;
    setBounds (x, y, width, height);
    setJustificationType (juce::Justification::centred);
    setScrollWheelEnabled (true);
    // The sync runs while imageMode is still false, so the first picture has to be set separately
    // further down.
    syncFromParameter();
    hasParameter = true;

    // Picture mode is decided here from the pictures added so far, and no method switches it off
    // again.
    if (! itemImages.isEmpty())
    {
        imageMode = true;
        addAndMakeVisible (itemImage);
        itemImage.setBounds (0, 0, width, height);
        itemImage.setInterceptsMouseClicks (false, false);
        showSelectedPicture();
    }
    // The constructor took the look and feel before the box had a parent; by now it may inherit
    // another one.
    menu.setLookAndFeel (&getLookAndFeel());
}

void TorvoBox::addItemWithImage (const juce::String& text, int itemId, const juce::Image& image, bool skipLast)
{
    // Id 0 means "nothing selected" to a combo box, so it can't name an item. Text and picture are
    // added independently, yet pictures are looked up by item index, so a picture box needs one
    // valid picture for each item, in the same order.
    if (text.isNotEmpty() && itemId != 0)
        addItem (text, itemId);
    if (image.isValid())
        itemImages.add (image);
    // The flag belongs to the whole box: the value from the last call counts.
    skipLastItem = skipLast;
}

void TorvoBox::clearItems()
{
    // Both lists go together, because a picture is found by its item's index. The next sync after
    // a refill selects the item again, since the selected id no longer matches.
    itemImages.clear();
    clear (juce::dontSendNotification);
}

std::unique_ptr<juce::Drawable> TorvoBox::makeChevron (const char* fileName, juce::Rectangle<int> area)
{
    auto chevron = loadRecolouredIcon (fileName, findColour (juce::ComboBox::arrowColourId));
    // Without the icon the pointer stays null, which the other methods check before using a
    // chevron.
    if (chevron == nullptr)
        return {};

    // The parent doesn't own the child; the returned pointer does, and deleting the drawable
    // removes it from the box.
    addChildComponent (*chevron);
    chevron->setTransformToFit (area.toFloat(), juce::RectanglePlacement::centred);
    chevron->setInterceptsMouseClicks (false, false);
    chevron->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Starts transparent and hidden; the fade in mouseMove() brings it into view.
    chevron->setAlpha (0.0f);
    chevron->setVisible (false);
    return chevron;
}

void TorvoBox::setArrows (bool enabled, bool useEdgeZones, int size)
{
    arrowsEnabled = enabled;
    edgeZones = useEdgeZones;
    arrowSize = size;
    // Existing chevrons are kept when arrows are turned off; the mouse and step code checks
    // arrowsEnabled instead.
    if (! enabled)
        return;

    // In a box 100 wide and 30 high, size -1 gives a side of 22 and y 4. With margin 0 the right
    // chevron then starts at x 78. The positions come from the present bounds and resized()
    // doesn't update them, so the box needs its size first.
    const auto side = size == -1 ? getHeight() - 8 : size;
    const auto y = (getHeight() - side) / 2;
    // Stops fades that still run on the chevrons about to be replaced.
    animator.cancelAllAnimations (false);
    leftChevron = makeChevron ("chevron-left.svg", { arrowMargin, y, side, side });
    rightChevron = makeChevron ("chevron-right.svg", { getWidth() - arrowMargin - side, y, side, side });
}

void TorvoBox::refreshArrows()
{
    // From here on each chevron sits two pixels beyond its side of the box, in later setArrows()
    // calls too.
    arrowMargin = -2;
    setArrows (arrowsEnabled, edgeZones, arrowSize);
}

int TorvoBox::wrapIndex (int index, int direction, int numItems) const
{
    // With 5 items, stepping up from index 4 gives 5 and wraps to 0. With skipLastItem the wrap
    // comes one earlier, at index 4.
    if (direction > 0)
    {
        if (index >= numItems || (skipLastItem && index >= numItems - 1))
            return 0;
        return index;
    }

    if (index < 0)
        index = numItems - 1;
    // With 5 items, stepping down from 0 gives -1, then 4, and with skipLastItem 3. The lower
    // limit of 0 keeps a list with a single item on that item.
    if (skipLastItem && index == numItems - 1)
        index = juce::jmax (index - 1, 0);
    return index;
}

// JUCE's timer thread counts a new timer's first interval from its own last wake-up, up to 100 ms
// earlier, so the debounce and the refresh guard also keep the times they are meant to last.
void TorvoBox::startQuietPeriod (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // A shorter period never cuts a longer one: 50 ms asked for when 800 ms remain leaves
    // quietUntilMs alone. The signed difference stays right when the millisecond counter wraps
    // round to zero.
    if (! isTimerRunning (quietTimer) || (int) (until - quietUntilMs) > 0)
        quietUntilMs = until;
    startTimer (quietTimer, milliseconds);
}

bool TorvoBox::isQuiet() const
{
    return isTimerRunning (quietTimer) || (int) (quietUntilMs - juce::Time::getMillisecondCounter()) > 0;
}

void TorvoBox::step (int direction)
{
    // Starts before the selection changes: listeners are notified asynchronously, and until one
    // has written the parameter a refresh would put the old item back.
    startQuietPeriod (afterStepMs);

    const auto numItems = getNumItems();
    auto n = wrapIndex (getSelectedItemIndex() + direction, direction, numItems);

    if (numItems > 1)
    {
        // Disabled items are passed over; after two rounds without an enabled one the index runs
        // off the list and the box selects nothing.
        for (int tries = 0; tries < 2 * numItems; ++tries)
        {
            // The first candidate is already wrapped; later ones have just been moved by direction
            // and may lie outside the list.
            if (tries > 0)
                n = wrapIndex (n, direction, numItems);
            if (isItemEnabled (getItemId (n)))
                break;
            n += direction;
        }
    }

    // Stored for immediate steps too. If an earlier deferred step is still waiting when a step is
    // selected at once, its timer then selects this same index and changes nothing.
    pendingIndex = n;

    const auto now = juce::Time::getMillisecondCounter();
    // After an immediate step at 1000 ms, one at 1040 waits until 1140; another at 1080 replaces
    // it and moves the time to 1180. The waiting index is counted from the item selected at that
    // moment, so deferred steps don't add up.
    if (! isTimerRunning (debounceTimer) && now - lastImmediateStepMs >= (juce::uint32) debounceMs)
    {
        setSelectedItemIndex (n, juce::sendNotificationAsync);
        lastImmediateStepMs = now;
        startTimer (debounceTimer, debounceMs);
    }
    else
    {
        lastDeferredStepMs = now;
        startTimer (deferredStepTimer, debounceMs);
    }

    showSelectedPicture();

    if (arrowsEnabled)
        if (auto* chevron = (direction > 0 ? rightChevron : leftChevron).get())
        {
            chevron->setAlpha (chevronFlashAlpha);
            repaint();
            startTimer (chevronFlashTimer, chevronFlashMs);
        }
}

void TorvoBox::selectNextItem()     { step (1); }
void TorvoBox::selectPreviousItem() { step (-1); }

void TorvoBox::timerCallback (int timerID)
{
    switch (timerID)
    {
        case chevronFlashTimer:
            // A chevron that has been hidden by a fade-out is passed over and keeps its zero
            // alpha.
            for (auto* chevron : { leftChevron.get(), rightChevron.get() })
                if (chevron != nullptr && chevron->isVisible() && chevron->getAlpha() != chevronRestAlpha)
                    chevron->setAlpha (chevronRestAlpha);
            stopTimer (chevronFlashTimer);
            break;

        case listOpenTimer:
            if (! isPopupActive())
            {
                // The list's choice also reaches the listeners asynchronously, so the refresh is
                // held off a little longer after it closes.
                startQuietPeriod (afterListMs);
                stopTimer (listOpenTimer);
            }
            break;

        case quietTimer:
        case debounceTimer:
            // These two only need to expire; what matters is whether they are still running.
            stopTimer (timerID);
            break;

        case deferredStepTimer:
            // If the timer fires 30 ms after the last deferred step, it is set again for the
            // remaining 70 ms.
            if (const auto waited = (int) (juce::Time::getMillisecondCounter() - lastDeferredStepMs); waited < debounceMs)
            {
                startTimer (deferredStepTimer, debounceMs - waited);
                break;
            }
            // A deferred selection opens a new debounce period just as an immediate one does.
            lastImmediateStepMs = juce::Time::getMillisecondCounter();
            setSelectedItemIndex (pendingIndex, juce::sendNotificationAsync);
            // The picture follows the selection now, not only at the next refresh.
            showSelectedPicture();
            startTimer (debounceTimer, debounceMs);
            stopTimer (deferredStepTimer);
            break;

        default:
            break;
    }
}

float TorvoBox::getNormalisedValue() const
{
    if (parameter == nullptr)
        return 0.0f;
    const auto& range = parameter->getNormalisableRange();
    // Item ids are one above the choice index. With 5 choices, id 3 becomes index 2 and 0.5. With
    // no item selected the id is 0, and the resulting -1 is snapped into the range.
    return range.convertTo0to1 (range.snapToLegalValue ((float) (getSelectedId() - 1)));
}

void TorvoBox::syncFromParameter()
{
    // During each of these the parameter may not hold the user's new choice yet, and applying its
    // value would undo it.
    if (parameter == nullptr || isTimerRunning (chevronFlashTimer) || isTimerRunning (listOpenTimer)
        || isQuiet() || isPopupActive())
        return;

    const auto index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));
    const int id = index + 1;
    // A value the menu has no item for (a spare "none" choice, an empty sample list) shows the
    // parameter's own text for it, as a host does, so the box never shows an empty face; a
    // picture box has no picture for it and shows nothing. The text is applied once, and again
    // only when a refill of the list cleared it.
    const bool listed = indexOfItemId (id) >= 0;
    const auto unlistedText = listed || imageMode ? juce::String() : parameter->getCurrentValueAsText();
    if (lastSyncedId == id && (listed ? getSelectedId() == id : getText() == unlistedText))
        return;

    lastSyncedId = id;
    // Selecting an id without an item empties the text, so the parameter's text has to be set
    // afterwards. Neither call notifies, otherwise the refresh would come back to the listeners as
    // a user's choice.
    setSelectedId (id, juce::dontSendNotification);
    if (! listed && unlistedText.isNotEmpty())
        setText (unlistedText, juce::dontSendNotification);
    showSelectedPicture();
    repaint();
}

void TorvoBox::showSelectedPicture()
{
    if (! imageMode)
        return;
    const auto index = getSelectedItemIndex();
    // No selection (index -1) or an item without a picture gives an empty image.
    itemImage.setImage (juce::isPositiveAndBelow (index, itemImages.size()) ? itemImages.getReference (index) : juce::Image());
}

void TorvoBox::addListeners (juce::ComboBox::Listener* listener, juce::ActionListener* actionListener)
{
    if (listener != nullptr)
        addListener (listener);
    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void TorvoBox::setParameterLocked (bool shouldLock)
{
    if (! hasParameter)
        return;
    locked = randomLocked = shouldLock;
    lockIcon.setVisible (shouldLock);
    // Hides the icon again if the box itself is hidden.
    visibilityChanged();
}

void TorvoBox::excludeFromLocks()
{
    // With this flag off, setParameterLocked() and the popup press return early, so the values set
    // below stay. The parameter pointer is kept, and the box goes on following its value.
    hasParameter = false;
    locked = false;
    randomLocked = true;
    lockIcon.setVisible (false);
}

const juce::PopupMenu& TorvoBox::buildPopupMenu()
{
    // Built anew for each opening, so the items match the present lock state; without a parameter
    // it stays empty.
    menu.clear();
    if (hasParameter)
        addLockMenuItems (menu, locked, boxMenuIds, findColour (juce::Label::textColourId));
    return menu;
}

void TorvoBox::handleMenuResult (int result)
{
    const auto choice = interpretLockMenuResult (result, boxMenuIds);
    if (choice.changesOwnLock)
        setParameterLocked (choice.lock);
    if (choice.message != nullptr)
        sendActionMessage (choice.message);
}

void TorvoBox::fadeChevrons (float targetAlpha)
{
    // The animator fades a snapshot in place of the chevron, and at the end shows the chevron
    // itself only if the target alpha is above zero. mouseMove() relies on that visibility.
    for (auto* chevron : { leftChevron.get(), rightChevron.get() })
        if (chevron != nullptr)
            animator.animateComponent (chevron, chevron->getBounds(), targetAlpha, chevronFadeMs, true, 1.0, 1.0);
}

void TorvoBox::mouseMove (const juce::MouseEvent&)
{
    if (! arrowsEnabled || leftChevron == nullptr)
        return;
    // The left chevron stands for both. A fade already running is not restarted by each further
    // move.
    if (leftChevron->isVisible() || animator.isAnimating())
        return;
    fadeChevrons (chevronRestAlpha);
}

void TorvoBox::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void TorvoBox::mouseExit (const juce::MouseEvent&)
{
    if (arrowsEnabled)
        fadeChevrons (0.0f);
}

void TorvoBox::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = currentModifiers (swapMouseButtons);

    if (! isPopupPress (mods))
    {
        if (arrowsEnabled)
        {
            // A press usually lands on the text label, which sits one pixel in from the box's
            // edge: the zones are measured across the box.
            const auto x = e.getEventRelativeTo (this).getPosition().x;
            const auto w = getWidth();
            // Without edge zones the whole box steps, the left half back and the right half
            // forward, and a click doesn't open the list.
            if (! edgeZones)
            {
                if (x < w / 2)
                    selectPreviousItem();
                else
                    selectNextItem();
                return;
            }

            // In a box 100 wide, x from 80 up steps forward, x up to 20 steps back, and the middle
            // opens the list.
            const auto zone = w / 5;
            if (x >= 4 * zone)
            {
                selectNextItem();
                return;
            }
            if (x <= zone)
            {
                selectPreviousItem();
                return;
            }
        }

        // The watch starts before the list opens, so the refresh is already held off by then.
        startTimer (listOpenTimer, listWatchMs);
        juce::ComboBox::mouseDown (withModifiers (e, mods));
        return;
    }

    if (! hasParameter)
        return;

    buildPopupMenu();
    // The menu returns at once and its callback comes later, when the box may have been deleted.
    // Result 0 means the menu was closed without a choice.
    juce::Component::SafePointer<TorvoBox> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 }),
                        [safeThis] (int result)
                        {
                            if (result != 0 && safeThis != nullptr)
                                safeThis->handleMenuResult (result);
                        });
}

void TorvoBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::ComboBox::mouseWheelMove (e, wheel);
    // The base class may have moved the selection, but it knows nothing of the pictures.
    showSelectedPicture();
}

void TorvoBox::visibilityChanged()
{
    lockIcon.setVisible (isVisible() && locked);
}

juce::MouseCursor TorvoBox::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

void TorvoBox::resized()
{
    // In picture mode the picture fills the box and the base class doesn't lay out its text label.
    if (imageMode)
        itemImage.setBounds (getLocalBounds());
    else
        juce::ComboBox::resized();
}

} // namespace torvo
