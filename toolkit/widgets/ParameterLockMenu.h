#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What the knob, the button and the box share for their parameter locks: the popup-press rule
// of the button and the box, the lock menu entries, and the embedded padlock and chevron pictures.
// Threads: message thread only.
namespace torvo
{

// The system's current modifier keys (not an event's copy, which can be stale after a menu),
// with the left and right mouse buttons exchanged when the user asked for it: a pressed right
// button becomes the left one; anything else becomes a right-button press.
juce::ModifierKeys currentModifiers (bool swapMouseButtons);

// The same event carrying other modifier keys, for handing an adjusted press on to JUCE.
juce::MouseEvent withModifiers (const juce::MouseEvent& e, juce::ModifierKeys modifiers);

// A press that opens a button's or box's menu instead of working it: the right button or Ctrl.
// (A knob opens its menu with the right button alone; Ctrl refines its drag.)
bool isPopupPress (const juce::ModifierKeys& modifiers);

// The menu ids of one widget kind's lock entries.
struct LockMenuIds
{
    int lock, unlock, lockAll, unlockAll;
};

// "Lock" (or "Unlock" while locked), a separator, "Lock All", "Unlock All", with solid padlock
// icons recoloured from black to iconColour (the widget's Label::textColourId).
void addLockMenuItems (juce::PopupMenu& menu, bool locked, const LockMenuIds& ids, juce::Colour iconColour);

// What a lock menu result asks of the widget: a new lock state for its own parameter (or none)
// and the message to broadcast (or null for a result that is not a lock entry).
struct LockMenuChoice
{
    bool changesOwnLock = false;
    bool lock = false;
    const char* message = nullptr;
};
LockMenuChoice interpretLockMenuResult (int result, const LockMenuIds& ids);

// Puts the padlock at the widget's top-left corner: in the widget's parent when it has one, so a
// small widget does not clip it and it stays over neighbours, else in the widget itself. It is
// placed once and does not follow later moves; it never takes mouse clicks.
void placeLockIcon (juce::Component& widget, juce::ImageComponent& icon);

// The 64 x 64 closed padlock that widgets show, scaled into 13 x 13, while locked.
juce::Image loadLockIconImage();

// An embedded SVG drawn in black, with black replaced by colour; null when it is not embedded.
std::unique_ptr<juce::Drawable> loadRecolouredIcon (const char* fileName, juce::Colour colour);

// An embedded file by its original name; null (size 0) when it is not embedded.
const char* findEmbeddedFile (const char* fileName, int& size);

} // namespace torvo
