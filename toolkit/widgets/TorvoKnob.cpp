#include "toolkit/widgets/TorvoKnob.h"

#include "toolkit/widgets/TorvoKnobBubbles.h"

#include <cmath>

namespace torvo
{
namespace
{
constexpr int lockIconSize = 13;
constexpr int lockIconInset = 2;
constexpr int hiResImageScale = 2;
constexpr int accessibleTitleLength = 50;
constexpr int bubbleTextLength = 4;
constexpr int editTextLength = 12;
constexpr double unboundInterval = 0.001;
constexpr double unboundValue = 0.5;

constexpr int editHideOnPressMs = 250;
constexpr int editHideOnMoveMs = 150;
constexpr int valueHideOnReleaseMs = 500;
constexpr int valueHideOnWheelMs = 600;

const juce::String knobNameMessage ("TorvoKnobName");
const juce::String lockUpdateMessage ("LockParameterUpdate");
const juce::String lockAllMessage ("LockParameterAll");
const juce::String unlockAllMessage ("unLockParameterAll");

// A solid padlock in a 448 × 512 box: a rounded body under a thick shackle. The open one has its
// shackle lifted, with the right leg out of the body.
juce::Path padlockPath (bool open)
{
    const float archCentreY = open ? 112.0f : 144.0f;
    const float archRadiusY = open ? 80.0f : 112.0f;
    juce::Path shackle;
    shackle.startNewSubPath (80.0f, 232.0f);
    shackle.lineTo (80.0f, archCentreY);
    shackle.addCentredArc (224.0f, archCentreY, 144.0f, archRadiusY, 0.0f,
                           -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    shackle.lineTo (368.0f, open ? 168.0f : 232.0f);

    juce::Path glyph;
    juce::PathStrokeType (64.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (glyph, shackle);
    glyph.addRoundedRectangle (0.0f, 224.0f, 448.0f, 288.0f, 48.0f);
    return glyph;
}

// Drawn black and recoloured, so one glyph serves whatever text colour the menu uses.
std::unique_ptr<juce::Drawable> padlockIcon (bool open, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (padlockPath (open));
    drawable->setFill (juce::Colours::black);
    drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

// The closed padlock of the lock icon: a yellow body under a dark shackle, 64 × 64.
juce::Image lockIconPicture()
{
    static const juce::Image picture = []
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        juce::Path shackle;
        shackle.startNewSubPath (19.0f, 32.0f);
        shackle.lineTo (19.0f, 19.0f);
        shackle.addCentredArc (32.0f, 19.0f, 13.0f, 12.0f, 0.0f,
                               -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
        shackle.lineTo (45.0f, 32.0f);
        g.setColour (juce::Colour (0xff2a2a2a));
        g.strokePath (shackle, juce::PathStrokeType (7.0f));
        const juce::Rectangle<float> body (10.0f, 29.0f, 44.0f, 32.0f);
        g.setColour (juce::Colour (0xff3a2c00));
        g.fillRoundedRectangle (body, 6.0f);
        g.setColour (juce::Colour (0xfff2c12e));
        g.fillRoundedRectangle (body.reduced (2.5f), 4.5f);
        g.setColour (juce::Colour (0xff5a4400));
        g.fillEllipse (28.5f, 38.0f, 7.0f, 7.0f);
        g.fillRect (30.5f, 43.0f, 3.0f, 9.0f);
        return image;
    }();
    return picture;
}
} // namespace

TorvoKnob::TorvoKnob (const juce::String& componentName)
    : juce::Slider (componentName)
{
    lockIcon.setImage (lockIconPicture(), juce::RectanglePlacement::centred);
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
        setKnobRange (0.0, 1.0, steps > 1 ? 1.0 / (steps - 1) : 0.0);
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
    frameHeight = frameCount > 0 ? filmstrip.getHeight() / frameCount : 0;

    layOut (x, y);
    repaint();
}

void TorvoKnob::layOut (int x, int y)
{
    setBounds (x, y,
               (int) std::round ((float) frameWidth / (float) imageScale),
               (int) std::round ((float) frameHeight / (float) imageScale));
}

void TorvoKnob::setHighResolutionImage()
{
    imageScale = hiResImageScale;
    layOut (getX(), getY());

    if (auto* parent = getParentComponent())
    {
        parent->addChildComponent (lockIcon);
        lockIcon.setBounds (getX() + lockIconInset, getY() + lockIconInset, lockIconSize, lockIconSize);
    }
    else
    {
        addChildComponent (lockIcon);
        lockIcon.setBounds (lockIconInset, lockIconInset, lockIconSize, lockIconSize);
    }
    lockIcon.setAlwaysOnTop (true);
    lockIcon.setInterceptsMouseClicks (false, false);
    lockIcon.setVisible (isVisible() && locked);
}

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
    if (getValue() != value)
        setValue (value, juce::dontSendNotification);
}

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
    return parameter->getText ((float) value, bubbleTextLength);
}

int TorvoKnob::getFrameIndex() const
{
    if (frameCount <= 0 || valueSpan <= 0.0)
        return 0;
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
    g.drawImage (filmstrip, 0, 0, drawnWidth, drawnHeight, 0, getFrameIndex() * frameHeight, frameWidth, frameHeight);
}

bool TorvoKnob::isRightButtonPress (const juce::ModifierKeys& mods) const
{
    if (swapMouseButtons)
        return mods.isLeftButtonDown();
    return mods.isRightButtonDown() || mods.isPopupMenu();
}

void TorvoKnob::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    const auto mods = e.mods;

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

    if (isRightButtonPress (mods) && (editEnabled || lockEnabled || randomLockEnabled))
    {
        buildPopupMenu();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                            [safeThis = juce::Component::SafePointer<TorvoKnob> (this)] (int result)
                            {
                                if (safeThis != nullptr && result != 0)
                                    safeThis->handleMenuResult (result);
                            });
        return;
    }

    if (editEnabled && editBubble != nullptr)
        editBubble->startHideTimer (editHideOnPressMs);
    updateValueBubble();
    juce::Slider::mouseDown (e);
}

void TorvoKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    if (e.mods.isShiftDown())
        return;

    if (editEnabled && editBubble != nullptr)
        editBubble->startHideTimer (editHideOnMoveMs);
    updateValueBubble();
    if (editEnabled && editBubble != nullptr)
        editBubble->fadeOut();
}

void TorvoKnob::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    if (valueBubble != nullptr)
        valueBubble->startHideTimer (valueHideOnReleaseMs);
    juce::Slider::mouseUp (e);
}

void TorvoKnob::mouseEnter (const juce::MouseEvent& e)
{
    sendActionMessage (knobNameMessage);
    juce::Slider::mouseEnter (e);
}

void TorvoKnob::mouseExit (const juce::MouseEvent& e)
{
    if (valueBubble != nullptr)
        valueBubble->startHideTimer (valueHideOnReleaseMs);
    juce::Slider::mouseExit (e);
}

void TorvoKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.originalComponent == this && isEnabled())
        returnToDefault (e);

    if (valueBubble != nullptr)
    {
        valueBubble->setText (getTextFromValue (getValue()));
        if (valueBubble->getAlpha() < bubbleMaxAlpha)
            valueBubble->fadeIn();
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
            if (wheel.isReversed)
                move = -move;

            constexpr double tolerance = 1.0e-9;
            double v = std::round ((getValue() + move) / step) * step;
            if (v > getMaximum() + tolerance)
                v = getMinimum();
            else if (v < getMinimum() - tolerance)
                v = getMaximum();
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

    valueBubble->setText (getTextFromValue (getValue()));
    if (valueBubble->getAlpha() < bubbleMaxAlpha)
        valueBubble->fadeIn();
}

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

    editBubble->showText (parameter->getText (parameter->getValue(), editTextLength));
    if (editBubble->getAlpha() < bubbleMaxAlpha)
        editBubble->fadeIn();

    auto& editor = editBubble->getTextEditor();
    editor.selectAll();
    if (editBubble->isShowing())
        editor.grabKeyboardFocus();
}

void TorvoKnob::buildPopupMenu()
{
    menu.clear();

    if (editEnabled)
    {
        menu.addItem (editValueId, "Edit Value");
        if (lockEnabled)
            menu.addSeparator();
    }

    if (lockEnabled)
    {
        const auto iconColour = findColour (juce::Label::textColourId);
        juce::PopupMenu lockMenu;
        if (locked)
            lockMenu.addItem (juce::PopupMenu::Item ("Unlock").setID (unlockId).setImage (padlockIcon (false, iconColour)));
        else
            lockMenu.addItem (juce::PopupMenu::Item ("Lock").setID (lockId).setImage (padlockIcon (true, iconColour)));
        lockMenu.addSeparator();
        lockMenu.addItem (lockAllId, "Lock All");
        lockMenu.addItem (unlockAllId, "Unlock All");
        menu.addSubMenu ("Parameter Lock", lockMenu);
    }
}

void TorvoKnob::handleMenuResult (int result)
{
    switch (result)
    {
        case lockId:
            setParameterLocked (true);
            sendActionMessage (lockUpdateMessage);
            break;
        case unlockId:
            setParameterLocked (false);
            sendActionMessage (lockUpdateMessage);
            break;
        case lockAllId:
            sendActionMessage (lockAllMessage);
            break;
        case unlockAllId:
            sendActionMessage (unlockAllMessage);
            break;
        case editValueId:
            showEditBubble();
            break;
        default:
            break;
    }
}

void TorvoKnob::visibilityChanged()
{
    juce::Slider::visibilityChanged();
    lockIcon.setVisible (isVisible() && locked);
}

void TorvoKnob::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    menu.setLookAndFeel (&getLookAndFeel());
}

} // namespace torvo
