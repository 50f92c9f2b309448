#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events made by hand for widget tests. Widgets read the system's modifier keys rather
// than the event's, so each helper sets both the same.
namespace widgettest
{

inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlLeftButton { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// A press and release at the centre of the component.
inline void click (juce::Component& component, juce::ModifierKeys mods = leftButton)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseAt (component, centre, mods));
    juce::ModifierKeys::currentModifiers = {};
    component.mouseUp (mouseAt (component, centre, {}));
}

inline juce::MouseWheelDetails wheel (float deltaX, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    return details;
}

inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Whether a popup menu was open; closes it and lets it go away.
inline bool menuIsOpen()
{
    const auto wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (20);
    return wasOpen;
}

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Opens menus inside the target's parent instead of a window of their own, as the toolkit's
// look-and-feel does, so a test needs no desktop window.
struct MenusInParent : juce::LookAndFeel_V4
{
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
    {
        if (auto* target = options.getTargetComponent())
            if (auto* parent = target->getParentComponent())
                return parent;
        return options.getParentComponent();
    }
};

} // namespace widgettest
