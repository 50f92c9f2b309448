#pragma once

#include "GuiTestSupport.h"

// Mouse events handed straight to a widget's handlers, for presses that need no hit testing. The
// widgets read the system's modifier keys rather than the event's, so each helper sets both.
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

// Whether a popup menu was open; closes it and lets it go away.
inline bool menuIsOpen()
{
    const auto wasOpen = juce::PopupMenu::dismissAllActiveMenus();
    guitest::pumpMessages (20);
    return wasOpen;
}

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

} // namespace widgettest
