/*
 * Gives widgets the shared steps of parameter locking. A widget adds the entries with
 * addLockMenuItems, passes the menu's result with the same ids to interpretLockMenuResult, then
 * applies the returned choice and broadcasts its message itself. Nothing here stores a lock state.
 * The pictures come from embedded data, and a missing one yields an empty result.
 */
#include "toolkit/widgets/ParameterLockMenu.h"

#include "toolkit/widgets/ActionMessages.h"

#include "files/EmbeddedFiles.h"

namespace torvo
{

juce::ModifierKeys currentModifiers (bool swapMouseButtons)
{
    auto mods = juce::ModifierKeys::getCurrentModifiers();
    if (! swapMouseButtons)
        return mods;

    if (mods.isRightButtonDown())
        return mods.withoutFlags (juce::ModifierKeys::rightButtonModifier).withFlags (juce::ModifierKeys::leftButtonModifier);
    return mods.withoutFlags (juce::ModifierKeys::leftButtonModifier).withFlags (juce::ModifierKeys::rightButtonModifier);
}

juce::MouseEvent withModifiers (const juce::MouseEvent& e, juce::ModifierKeys modifiers)
{
    // The event's fields are const, so changing the modifiers takes a new event with the rest
    // copied over.
    return { e.source, e.position, modifiers, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
             e.eventComponent, e.originalComponent, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
             e.getNumberOfClicks(), e.mouseWasDraggedSinceMouseDown() };
}

bool isPopupPress (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || modifiers.isCtrlDown();
}

const char* findEmbeddedFile (const char* fileName, int& size)
{
    // The leading colons reach the global function; without them this namespace's two-argument
    // function would hide it.
    const auto file = ::findEmbeddedFile (fileName);
    size = file.size;
    return file.data;
}

std::unique_ptr<juce::Drawable> loadRecolouredIcon (const char* fileName, juce::Colour colour)
{
    int size = 0;
    const auto* data = findEmbeddedFile (fileName, size);
    if (data == nullptr || size <= 0)
        return {};

    // Data that cannot be parsed gives null too, which is returned unchanged.
    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

juce::Image loadLockIconImage()
{
    int size = 0;
    const auto* data = findEmbeddedFile ("lock.png", size);
    if (data == nullptr || size <= 0)
        return {};
    // The cache lets repeated calls share one decoded picture.
    return juce::ImageCache::getFromMemory (data, size);
}

void addLockMenuItems (juce::PopupMenu& menu, bool locked, const LockMenuIds& ids, juce::Colour iconColour)
{
    // The icon shows the present state, not the action: Unlock carries the closed padlock.
    if (locked)
        menu.addItem (ids.unlock, "Unlock", true, false, loadRecolouredIcon ("lock-solid.svg", iconColour));
    else
        menu.addItem (ids.lock, "Lock", true, false, loadRecolouredIcon ("unlock-solid.svg", iconColour));
    menu.addSeparator();
    menu.addItem (ids.lockAll, "Lock All");
    menu.addItem (ids.unlockAll, "Unlock All");
}

// The four ids must differ from each other and from 0, the result of a dismissed menu. With ids 1
// to 4 in field order, result 2 gives changesOwnLock true and lock false.
LockMenuChoice interpretLockMenuResult (int result, const LockMenuIds& ids)
{
    if (result == ids.lock || result == ids.unlock)
        return { true, result == ids.lock, ActionMessages::lockParameterUpdate };
    if (result == ids.lockAll)
        return { false, false, ActionMessages::lockParameterAll };
    if (result == ids.unlockAll)
        return { false, false, ActionMessages::unlockParameterAll };
    return {};
}

void placeLockIcon (juce::Component& widget, juce::ImageComponent& icon)
{
    constexpr int inset = 2, size = 13;
    if (auto* parent = widget.getParentComponent())
    {
        // The icon is added hidden, and the widget must already have its position: at (40, 10) the
        // icon lands at (42, 12) in the parent.
        parent->addChildComponent (icon);
        icon.setBounds (widget.getX() + inset, widget.getY() + inset, size, size);
    }
    else
    {
        widget.addChildComponent (icon);
        icon.setBounds (inset, inset, size, size);
    }
    icon.setInterceptsMouseClicks (false, false);
}

} // namespace torvo
