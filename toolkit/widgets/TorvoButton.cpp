/*
 * Provides an image button that works either as a toggle showing a parameter's state or as a
 * command button that lights up briefly when pressed. The two setup methods choose between these
 * through the clicking-toggles flag, which mouseDown() and mouseUp() read later. The toggle state
 * alone selects the picture, so a command button's flash is simply that state set on the press and
 * cleared by the timer. Parameter changes come in through syncFromParameter() without a
 * notification, while clicks and the wheel notify the listeners. A popup press opens the lock menu
 * instead, if there is a parameter.
 */
#include "toolkit/widgets/TorvoButton.h"

#include "toolkit/widgets/ParameterLockMenu.h"

namespace torvo
{
namespace
{
    constexpr LockMenuIds buttonMenuIds { 1, 2, 3, 4 };
    constexpr int defaultSize = 50;
    constexpr int menuItemHeight = 24;
    constexpr float wheelThreshold = 0.01f;
}

TorvoButton::TorvoButton()
    : juce::ImageButton (juce::String()),
      lockIcon (juce::String())
{
    lockIconImage = loadLockIconImage();
    lockIcon.setImagePlacement (juce::RectanglePlacement::centred);
    lockIcon.setVisible (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

TorvoButton::~TorvoButton()
{
    stopTimer();
    menu.setLookAndFeel (nullptr);
}

void TorvoButton::setupWithParameter (juce::RangedAudioParameter* parameterToUse, const juce::Image& offImage,
                                      const juce::Image& onImage, int x, int y)
{
    // Only the position lasts: setImageScale() below sets the size from the picture, so the
    // pictures have to be set before it.
    setBounds (x, y, defaultSize, defaultSize);
    setButtonImages (offImage, onImage, 1.0f, false);
    setClickingTogglesState (true);
    // The button acts on the press, not on the release.
    setTriggeredOnMouseDown (true);

    if (parameterToUse != nullptr)
    {
        hasParameter = true;
        parameter = parameterToUse;
        // Set silently, so that taking over the parameter's state doesn't count as a click.
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle (parameter->getName (50));
    }
    else
    {
        parameter = nullptr;
    }

    setImageScale (scaleDivisor);
    menu.setLookAndFeel (&getLookAndFeel());
}

void TorvoButton::setupWithListener (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                                     juce::Button::Listener* listener)
{
    // A valid picture resizes the button to its own pixel size in the next call; the default size
    // remains only without one. No scale divisor is applied here.
    setBounds (x, y, defaultSize, defaultSize);
    setButtonImages (offImage, onImage, 1.0f, false);
    addListeners (listener, nullptr);
    setTriggeredOnMouseDown (true);
    setClickingTogglesState (false);
}

void TorvoButton::setButtonImages (const juce::Image& offImage, const juce::Image& onImage, float opacity, bool applyScale)
{
    const auto clear = juce::Colours::transparentBlack;
    // The "on" picture is stored as the button's down image, where getCurrentImage() fetches it
    // again. The final zero is the alpha threshold for hits: transparent parts of the picture can
    // be clicked too.
    setImages (true, true, true,
               offImage, opacity, clear,
               juce::Image(), opacity, clear,
               onImage, opacity, clear,
               0.0f);

    imageOpacity = opacity;
    imageWidth = offImage.isValid() ? offImage.getWidth() : 0;
    imageHeight = offImage.isValid() ? offImage.getHeight() : 0;
    if (applyScale)
        setImageScale (scaleDivisor);
}

void TorvoButton::setImageScale (int divisor)
{
    // A divisor outside 1 to 3 counts as 1. The division rounds down, so a picture 101 wide with
    // divisor 2 gives a button 50 wide. Without a valid picture the size is 0 by 0 and
    // paintButton() draws nothing.
    scaleDivisor = (divisor >= 1 && divisor <= 3) ? divisor : 1;
    setSize (imageWidth / scaleDivisor, imageHeight / scaleDivisor);

    // Comes after setSize(), since the icon is placed with reference to the button.
    placeLockIcon (*this, lockIcon);
    lockIcon.setImage (lockIconImage);
}

void TorvoButton::addListeners (juce::Button::Listener* listener, juce::ActionListener* actionListener)
{
    // Button::addListener ignores a listener already present; the broadcaster keeps a set.
    if (listener != nullptr)
        addListener (listener);
    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void TorvoButton::syncFromParameter()
{
    if (parameter != nullptr)
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
}

void TorvoButton::setParameterLocked (bool shouldLock)
{
    if (! hasParameter)
    {
        // Lock All reaches every button; one without a parameter has nothing to unlock and
        // reports itself locked from then on.
        locked = true;
        return;
    }

    locked = shouldLock;
    lockIcon.setVisible (shouldLock);
    lockIcon.toFront (false);
    // Hides the icon again if the button itself is hidden.
    visibilityChanged();
}

void TorvoButton::makePermanentlyLocked()
{
    // From here on setParameterLocked() can't unlock the button and no lock menu opens.
    // setupWithParameter() sets this flag, so it has to run first. The parameter pointer stays,
    // and syncFromParameter() goes on working.
    hasParameter = false;
    locked = true;
    lockIcon.setVisible (false);
}

juce::Image TorvoButton::getCurrentImage() const
{
    // If no "on" picture was given, the image button falls back to the normal one.
    return getToggleState() ? getDownImage() : getNormalImage();
}

void TorvoButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto image = getCurrentImage();
    if (! image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    // Fitted into the button, proportions kept, as the image button does; only the toggle state
    // chooses the picture (the image button would also show the "on" one while pressed).
    const auto area = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                          .appliedTo (image.getBounds().toFloat(), getLocalBounds().toFloat())
                          .getSmallestIntegerContainer()
                          .getIntersection (getLocalBounds());
    // The look and feel takes a pointer to a non-const image, hence the cast.
    getLookAndFeel().drawImageButton (g, const_cast<juce::Image*> (&image), area.getX(), area.getY(),
                                      area.getWidth(), area.getHeight(), juce::Colours::transparentBlack, imageOpacity, *this);
}

void TorvoButton::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = currentModifiers (swapMouseButtons);

    if (! isPopupPress (mods))
    {
        // A command button doesn't toggle itself, so it is lit here, silently, before the base
        // class sends the click.
        if (! getClickingTogglesState())
            setToggleState (true, juce::dontSendNotification);
        juce::Button::mouseDown (e);
        return;
    }

    if (! hasParameter)
        return;

    buildPopupMenu();
    // The menu's callback comes later, when the button may have been deleted; result 0 means
    // nothing was chosen.
    juce::Component::SafePointer<TorvoButton> weakThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 })
                            .withStandardItemHeight (menuItemHeight),
                        [weakThis] (int result)
                        {
                            if (result != 0 && weakThis != nullptr)
                                weakThis->handleMenuResult (result);
                        });
}

void TorvoButton::mouseUp (const juce::MouseEvent& e)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    if (! mods.isRightButtonDown() && ! mods.isCtrlDown() && ! getClickingTogglesState())
    {
        // The flash is timed from the release, so a command button stays lit as long as it is
        // held. The stored end time lets timerCallback() recognise an early call.
        flashEndsMs = juce::Time::getMillisecondCounter() + (juce::uint32) flashMs;
        startTimer (flashMs);
    }
    juce::Button::mouseUp (e);
}

void TorvoButton::timerCallback()
{
    // JUCE's timer thread counts a new timer's first interval from its own last wake-up, so the
    // first call can come early; the flash lasts its full time all the same.
    const auto left = (int) (flashEndsMs - juce::Time::getMillisecondCounter());
    if (left > 0)
    {
        startTimer (left);
        return;
    }
    setToggleState (false, juce::dontSendNotification);
    stopTimer();
}

void TorvoButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Every button, command buttons included: one click per change of state, never passed on.
    if (wheel.deltaY > wheelThreshold || wheel.deltaX < -wheelThreshold)
        setToggleState (true, juce::sendNotification);
    else if (wheel.deltaY < -wheelThreshold || wheel.deltaX > wheelThreshold)
        setToggleState (false, juce::sendNotification);
}

void TorvoButton::visibilityChanged()
{
    lockIcon.setVisible (isVisible() && locked);
}

void TorvoButton::lookAndFeelChanged()
{
    // The menu is not a child component, so a new look and feel has to be handed to it.
    menu.setLookAndFeel (&getLookAndFeel());
}

bool TorvoButton::keyPressed (const juce::KeyPress&)
{
    // No key is used here, so Return doesn't click the button and key presses pass on to the
    // parent.
    return false;
}

const juce::PopupMenu& TorvoButton::buildPopupMenu()
{
    // Built anew for each opening, so the items match the present lock state.
    menu.clear();
    if (hasParameter)
        addLockMenuItems (menu, locked, buttonMenuIds, findColour (juce::Label::textColourId));
    return menu;
}

void TorvoButton::handleMenuResult (int result)
{
    const auto choice = interpretLockMenuResult (result, buttonMenuIds);
    // One choice can do both: the button's own lock changes first, then the message goes to the
    // action listeners.
    if (choice.changesOwnLock)
        setParameterLocked (choice.lock);
    if (choice.message != nullptr)
        sendActionMessage (choice.message);
}

} // namespace torvo
