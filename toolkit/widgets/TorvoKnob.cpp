/*
 * Turns mouse input on a filmstrip-drawn slider into slider notifications, fading bubbles and
 * lock-menu actions. setup binds the parameter and measures the frames; from then on the slider's
 * own value is the working copy that paint, the value bubble and the wheel read. User moves go out
 * to the slider listeners, and syncFromParameter brings the parameter's value back in silently,
 * except while the dragging flag is set between press and release. bubbleHost must be set before
 * the knob is first used, because a bubble joins its host only at the moment it is created.
 */
#include "toolkit/widgets/TorvoKnob.h"

#include "toolkit/widgets/ActionMessages.h"
#include "toolkit/widgets/ParameterLockMenu.h"
#include "toolkit/widgets/TorvoKnobBubbles.h"

#include <cmath>

namespace torvo
{
namespace
{
constexpr LockMenuIds knobMenuIds { TorvoKnob::lockId, TorvoKnob::unlockId, TorvoKnob::lockAllId, TorvoKnob::unlockAllId };
constexpr int hiResImageScale = 2;
constexpr int accessibleTitleLength = 50;
constexpr int bubbleTextLength = 4;
// Without a parameter the knob still turns, in thousandths of its range, and starts and resets at
// the middle.
constexpr double unboundInterval = 0.001;
constexpr double unboundValue = 0.5;

// Hide delays in milliseconds. The edit bubble goes quickly once the user turns to the knob
// itself, while the value bubble stays long enough to be read after a release or a wheel notch.
constexpr int editHideOnPressMs = 250;
constexpr int editHideOnMoveMs = 150;
constexpr int valueHideOnReleaseMs = 500;
constexpr int valueHideOnWheelMs = 600;

} // namespace

TorvoKnob::TorvoKnob (const juce::String& componentName)
    : juce::Slider (componentName)
{
    lockIcon.setImage (loadLockIconImage(), juce::RectanglePlacement::centred);
    // Clicks pass through the padlock, so a locked knob can still be turned and its menu opened to
    // unlock it.
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setAlwaysOnTop (true);
    lockIcon.setVisible (false);
    menu.setLookAndFeel (&getLookAndFeel());
}

TorvoKnob::~TorvoKnob()
{
    menu.setLookAndFeel (nullptr);
    // The bubbles are children of the host, not of the knob; they go with the knob.
    valueBubble.reset();
    // Both bubbles hold a reference to this knob, so neither may outlive it.
    editBubble.reset();
    if (auto* iconParent = lockIcon.getParentComponent())
        iconParent->removeChildComponent (&lockIcon);
}

void TorvoKnob::setup (juce::RangedAudioParameter* parameterToUse, const juce::Image& filmstripImage, int numFrames, int x, int y)
{
    parameter = parameterToUse;
    if (parameter != nullptr)
        setTitle (parameter->getName (accessibleTitleLength));

    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    if (parameter != nullptr)
    {
        // A parameter of n steps sits on the grid k / (n − 1); a slider interval of 1 / n would
        // snap a three-way choice's middle (0.5) to 2/3.
        const int steps = parameter->getNumSteps();
        // With three steps the interval is 1 / 2, giving 0, 0.5 and 1. A step count of 1 or less
        // gets interval 0, which means no snapping and avoids dividing by zero.
        setKnobRange (0.0, 1.0, steps > 1 ? 1.0 / (steps - 1) : 0.0);
        // Silent, because the slider listeners write the parameter and binding a knob must not
        // count as an edit.
        setValue (parameter->getValue(), juce::dontSendNotification);
        setDoubleClickReturnValue (true, parameter->getDefaultValue());
        editEnabled = lockEnabled = randomLockEnabled = true;
    }
    else
    {
        setKnobRange (0.0, 1.0, unboundInterval);
        setValue (unboundValue, juce::dontSendNotification);
        setDoubleClickReturnValue (true, unboundValue);
        editEnabled = lockEnabled = randomLockEnabled = false;
    }

    filmstrip = filmstripImage;
    frameCount = juce::jmax (0, numFrames);
    frameWidth = filmstrip.getWidth();
    // The frames are stacked vertically: a strip 12800 pixels high with 128 frames gives 100 per
    // frame. Zero frames gives height 0, which paint takes as nothing to draw.
    frameHeight = frameCount > 0 ? filmstrip.getHeight() / frameCount : 0;

    layOut (x, y);
    repaint();
}

// Sizes the knob from the frame and the current imageScale, so a 100 pixel frame at scale 2 makes
// a 50 pixel knob. Call it again whenever either one changes.
void TorvoKnob::layOut (int x, int y)
{
    setBounds (x, y,
               (int) std::round ((float) frameWidth / (float) imageScale),
               (int) std::round ((float) frameHeight / (float) imageScale));
}

// Needs the frame size that setup stores: before setup it is 0 by 0 and the knob would collapse to
// nothing. The knob gets its new bounds first, and only then is the padlock placed over it.
void TorvoKnob::setHighResolutionImage()
{
    imageScale = hiResImageScale;
    layOut (getX(), getY());

    placeLockIcon (*this, lockIcon);
    lockIcon.setAlwaysOnTop (true);
    lockIcon.setVisible (isVisible() && locked);
}

// Change the range through here rather than with setRange alone; getFrameIndex divides by
// valueSpan, which has to match the slider's range.
void TorvoKnob::setKnobRange (double start, double end, double interval)
{
    setRange (start, end, interval);
    valueSpan = end - start;
}

void TorvoKnob::syncFromParameter()
{
    if (parameter == nullptr || dragging)
        return;

    const double value = parameter->getValue();
    // The silent update keeps a host's automation from coming back to the parameter as if the user
    // had turned the knob.
    if (getValue() != value)
        setValue (value, juce::dontSendNotification);
}

// Keeps the padlock, the lock and the random lock in step. An unbound knob has both enable flags
// off, so a call leaves its lock state alone and just hides the icon.
void TorvoKnob::setParameterLocked (bool shouldBeLocked)
{
    if (lockEnabled)
    {
        locked = shouldBeLocked;
        randomLocked = shouldBeLocked;
        lockIcon.setVisible (isVisible() && locked);
    }
    else
    {
        lockIcon.setVisible (false);
    }

    if (randomLockEnabled)
        randomLocked = shouldBeLocked;
}

juce::String TorvoKnob::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "na";
    // The slider runs from 0 to 1 for a bound parameter, so its value is already the normalised
    // one that getText expects.
    return parameter->getText ((float) value, bubbleTextLength);
}

int TorvoKnob::getFrameIndex() const
{
    if (frameCount <= 0 || valueSpan <= 0.0)
        return 0;
    // With 128 frames, 0.5 gives 0.5 × 127 = 63.5 and so frame 63; only the maximum reaches frame
    // 127. The clamp below keeps the index inside the strip.
    const auto k = (int) ((getValue() - getMinimum()) / valueSpan * (frameCount - 1));
    return juce::jlimit (0, frameCount - 1, k);
}

void TorvoKnob::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid() || frameCount <= 0 || frameHeight <= 0)
        return;

    const int drawnWidth = frameWidth / imageScale;
    const int drawnHeight = frameHeight / imageScale;
    if (! g.clipRegionIntersects ({ 0, 0, drawnWidth, drawnHeight }))
        return;

    // The skin's frames are twice the drawn size; the high-quality filter keeps the halved
    // markings crisp instead of aliasing them.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The source rectangle starts at index × frame height: frame 63 of 100 pixel frames is read
    // from y = 6300.
    g.drawImage (filmstrip, 0, 0, drawnWidth, drawnHeight, 0, getFrameIndex() * frameHeight, frameWidth, frameHeight);
}

void TorvoKnob::mouseDown (const juce::MouseEvent& e)
{
    // Set before any branch returns, so syncFromParameter holds off during every kind of press;
    // mouseUp clears it, or the menu callback does.
    dragging = true;
    const auto mods = currentModifiers (swapMouseButtons);

    // The order of the tests decides combined keys: Alt wins over Shift, and Shift over the right
    // button. These three actions return before the slider sees the press.
    if (mods.isAltDown())
    {
        if (isEnabled())
            returnToDefault (e);
        return;
    }

    if (mods.isShiftDown() && editEnabled)
    {
        showEditBubble();
        return;
    }

    // Only the right button opens the knob's menu: Ctrl with the left one is the slider's own
    // fine (velocity) drag, unlike on the buttons and boxes, which have no drag to refine.
    if (mods.isRightButtonDown() && (editEnabled || lockEnabled || randomLockEnabled))
    {
        buildPopupMenu();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                            [safeThis = juce::Component::SafePointer<TorvoKnob> (this)] (int result)
                            {
                                if (safeThis == nullptr)
                                    return;
                                // The open menu may have taken the release of the press that
                                // opened it; a knob left "held" would never follow its parameter.
                                safeThis->dragging = false;
                                if (result != 0)
                                    safeThis->handleMenuResult (result);
                            });
        return;
    }

    if (editEnabled && editBubble != nullptr)
        editBubble->startHideTimer (editHideOnPressMs);
    updateValueBubble();
    juce::Slider::mouseDown (e);
}

// A disabled knob does not move but still shows its value. The slider handles the drag first, so
// that the bubble text is read from the new value.
void TorvoKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
        return;

    if (editEnabled && editBubble != nullptr)
        editBubble->startHideTimer (editHideOnMoveMs);
    updateValueBubble();
    if (editEnabled && editBubble != nullptr)
        editBubble->fadeOut();
}

void TorvoKnob::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before the slider ends its drag, so a sync made from a drag-end listener is no
    // longer held back.
    dragging = false;
    if (valueBubble != nullptr)
        valueBubble->startHideTimer (valueHideOnReleaseMs);
    juce::Slider::mouseUp (e);
}

void TorvoKnob::mouseEnter (const juce::MouseEvent& e)
{
    sendActionMessage (ActionMessages::knobName);
    juce::Slider::mouseEnter (e);
}

void TorvoKnob::mouseExit (const juce::MouseEvent& e)
{
    // Also hides a bubble that no release will end, such as one brought up by the wheel.
    if (valueBubble != nullptr)
        valueBubble->startHideTimer (valueHideOnReleaseMs);
    juce::Slider::mouseExit (e);
}

void TorvoKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Resets only for a double-click on the knob itself, not for one passed on from another
    // component. The reset comes before the bubble text is read, so the bubble shows the default.
    if (e.originalComponent == this && isEnabled())
        returnToDefault (e);

    if (valueBubble != nullptr)
    {
        valueBubble->setText (getTextFromValue (getValue()));
        if (valueBubble->getAlpha() < bubbleMaxAlpha)
            valueBubble->fadeIn();
        // Started last, because fadeIn stops the hide timer.
        valueBubble->startHideTimer (valueHideOnWheelMs);
    }
}

void TorvoKnob::returnToDefault (const juce::MouseEvent& e)
{
    // The Init preset can move a parameter's default after the knob was set up.
    if (parameter != nullptr)
        setDoubleClickReturnValue (true, parameter->getDefaultValue());
    juce::Slider::mouseDoubleClick (e);
}

void TorvoKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (parameter != nullptr && parameter->isDiscrete())
    {
        // A switch steps through its positions one notch at a time and wraps at either end.
        const int steps = parameter->getNumSteps();
        if (steps >= 2 && wheel.deltaY != 0.0f)
        {
            const double step = 1.0 / (steps - 1);
            double move = wheel.deltaY > 0.0f ? step : -step;
            // A reversed wheel reports the opposite sign, so the move is turned round to match the
            // physical direction.
            if (wheel.isReversed)
                move = -move;

            constexpr double tolerance = 1.0e-9;
            // Rounding to the grid stops small errors from adding up over many notches, and the
            // tolerance keeps a last position a hair above the maximum from wrapping. With three
            // steps, 0.5 goes up to 1.0, and the next notch gives 1.5, which wraps to 0.
            double v = std::round ((getValue() + move) / step) * step;
            if (v > getMaximum() + tolerance)
                v = getMinimum();
            else if (v < getMinimum() - tolerance)
                v = getMaximum();
            // Must notify, since the slider listeners are what carries the new value to the
            // parameter.
            setValue (v, juce::sendNotificationSync);
        }
    }
    else
    {
        juce::Slider::mouseWheelMove (e, wheel);
    }

    if (editEnabled && editBubble != nullptr)
        editBubble->startHideTimer (editHideOnMoveMs);

    if (valueBubble == nullptr)
    {
        updateValueBubble();
    }
    else
    {
        valueBubble->setText (getTextFromValue (getValue()));
        if (valueBubble->getAlpha() < bubbleMaxAlpha)
            valueBubble->fadeIn();
        valueBubble->startHideTimer (valueHideOnWheelMs);
    }
}

void TorvoKnob::updateValueBubble()
{
    if (valueBubble == nullptr)
    {
        valueBubble = std::make_unique<TorvoBubbleKnob> (*this, bubbleMaxAlpha);
        if (bubbleHost != nullptr)
            bubbleHost->addChildComponent (*valueBubble);
    }

    // setText also positions the bubble, and fadeIn animates at the bounds it finds, so the text
    // has to come first.
    valueBubble->setText (getTextFromValue (getValue()));
    if (valueBubble->getAlpha() < bubbleMaxAlpha)
        valueBubble->fadeIn();
}

// Opens the bubble with the whole text selected, so that typing replaces it. Does nothing on an
// unbound knob.
void TorvoKnob::showEditBubble()
{
    // Typing a value needs the parameter's own text conversion.
    if (parameter == nullptr)
        return;

    if (editBubble == nullptr)
    {
        editBubble = std::make_unique<TorvoBubbleEditValueKnob> (*this, bubbleMaxAlpha);
        if (bubbleHost != nullptr)
            bubbleHost->addChildComponent (*editBubble);
    }

    // A fade-out still running keeps the bubble's alpha up while it is already hidden, so the
    // fade-in below would not start: end any fade first, as the value bubble does.
    editBubble->finishFades();
    editBubble->showText (parameter->getText (parameter->getValue(), editTextLength));
    if (editBubble->getAlpha() < bubbleMaxAlpha)
        editBubble->fadeIn();

    auto& editor = editBubble->getTextEditor();
    editor.selectAll();
    // Without a host, or inside a hidden window, the editor is not on screen and cannot take the
    // keyboard focus.
    if (editBubble->isShowing())
        editor.grabKeyboardFocus();
}

void TorvoKnob::buildPopupMenu()
{
    // The menu is a member that is reused, so old items must go before the current lock state is
    // written into new ones.
    menu.clear();

    if (editEnabled)
    {
        menu.addItem (editValueId, "Edit Value");
        if (lockEnabled)
            menu.addSeparator();
    }

    if (lockEnabled)
    {
        juce::PopupMenu lockMenu;
        addLockMenuItems (lockMenu, locked, knobMenuIds, findColour (juce::Label::textColourId));
        menu.addSubMenu ("Parameter Lock", lockMenu);
    }
}

void TorvoKnob::handleMenuResult (int result)
{
    // The edit id is 8, apart from the lock ids 1 to 4, and is dealt with before the lock menu's
    // interpretation.
    if (result == editValueId)
    {
        showEditBubble();
        return;
    }

    const auto choice = interpretLockMenuResult (result, knobMenuIds);
    // The knob's own lock changes before the message goes out, so a listener that looks at this
    // knob finds the new state.
    if (choice.changesOwnLock)
        setParameterLocked (choice.lock);
    if (choice.message != nullptr)
        sendActionMessage (choice.message);
}

void TorvoKnob::visibilityChanged()
{
    juce::Slider::visibilityChanged();
    // The locked flag outlives hiding: the padlock goes with the knob and comes back when a locked
    // knob is shown again.
    lockIcon.setVisible (isVisible() && locked);
}

void TorvoKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    menu.setLookAndFeel (&getLookAndFeel());
}

} // namespace torvo
