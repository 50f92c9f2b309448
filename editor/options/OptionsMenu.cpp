/*
 * Builds the options menu and carries out its items. build makes a fresh menu from the current
 * state, with the ticks fixed at that moment, and wraps the actions with later so that a click
 * acts only while this object still exists. A handler for a setting changes the processor's value,
 * saves it and, where the window is affected, calls back to it. Saving goes two ways:
 * processor.saveGlobalSettings for most options, and saveSharedFlag for the notification, mouse
 * and acceleration flags, whose file other instances also write.
 */
#include "editor/options/OptionsMenu.h"

#include "editor/KlangmorProcessorEditor.h"
#include "files/GlobalSettings.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/platform/SystemActions.h"
#include "toolkit/widgets/ParameterLockMenu.h"

// The callbacks in actions are tested before they are called, so any of them may be left empty;
// the settings are still changed and saved.
OptionsMenu::OptionsMenu (KlangmorAudioProcessor& p, torvo::GlobalSettings& s, WindowActions actions)
    : processor (p), settings (s), window (std::move (actions))
{
}

juce::String OptionsMenu::labelForStep (float value)
{
    // Rounded rather than cut, so a float just below a whole percent still gets the right label:
    // 0.1 gives "+10%", -0.1 gives "-10%" with the number's own sign, and 0 gives "0%".
    const int percent = juce::roundToInt (value * 100.0f);
    return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

std::function<void()> OptionsMenu::later (std::function<void (OptionsMenu&)> action)
{
    // A menu item can outlive the object that made it. A captured plain pointer would then dangle;
    // the weak reference turns null and the click does nothing.
    return [self = juce::WeakReference<OptionsMenu> (this), action = std::move (action)] {
        if (auto* menu = self.get())
            action (*menu);
    };
}

//==============================================================================
void OptionsMenu::build (juce::PopupMenu& menu, juce::Colour iconColour)
{
    menu.clear();
    using T = Text;

    juce::PopupMenu global;
    global.addItem (T::useMixControl, true, processor.useMixControl.load(), later ([] (OptionsMenu& m) { m.toggleUseMixControl(); }));
    global.addItem (T::loadIrInAudioThread, true, processor.loadIRInAudioThread.load(),
                    later ([] (OptionsMenu& m) { m.toggleLoadIrInAudioThread(); }));
    juce::PopupMenu pitch;
    pitch.addItem (T::ratio, true, processor.pitchUnit.load() == 0, later ([] (OptionsMenu& m) { m.setPitchUnitRatio(); }));
    pitch.addItem (T::semitones, true, processor.pitchUnit.load() == 1, later ([] (OptionsMenu& m) { m.setPitchUnitSemitones(); }));
    global.addSubMenu (T::pitchUnit, pitch);
    menu.addSubMenu (T::globalSettings, global, true, torvo::loadRecolouredIcon ("gear.svg", iconColour));
    menu.addSeparator();

    juce::PopupMenu clipboard;
    clipboard.addItem (T::copy, later ([] (OptionsMenu& m) { m.copyStateToClipboard(); }));
    clipboard.addItem (T::paste, later ([] (OptionsMenu& m) { m.pasteStateFromClipboard(); }));
    menu.addSubMenu (T::clipboard, clipboard);

    juce::PopupMenu store, recall;
    // The label is one above the slot: "1" stands for slot 0 and "10" for slot 9. slot is captured
    // by value, as the loop is long over when an item is clicked.
    for (int slot = 0; slot < 10; ++slot)
    {
        store.addItem (juce::String (slot + 1), later ([slot] (OptionsMenu& m) { m.storeSnapshot (slot); }));
        recall.addItem (juce::String (slot + 1), later ([slot] (OptionsMenu& m) { m.recallSnapshotOnClick (slot); }));
    }
    juce::PopupMenu snapshots;
    snapshots.addSubMenu (T::store, store);
    snapshots.addSubMenu (T::recall, recall);
    menu.addSubMenu (T::snapshots, snapshots);
    menu.addSeparator();

    // This call also reloads the shared settings, and the acceleration flag read further down
    // comes after it so as to see what other instances saved. The result is captured for the
    // click, which inverts the state the user saw.
    const bool newsOn = notificationsEnabled();
    menu.addItem (T::notifications, true, newsOn, later ([newsOn] (OptionsMenu& m) { m.toggleNotifications (newsOn); }));
    menu.addItem (T::swapMouseButtons, true, processor.swapMouseButtons, later ([] (OptionsMenu& m) { m.toggleSwapMouseButtons(); }));
    menu.addSeparator();

    // The flag may have been changed by another instance since this one started.
    processor.accelerateGUI = settings.getSharedBool (torvo::GlobalSettings::accelerateGUIAtStartKey(), false);
    menu.addItem (T::accelerateGui, true, processor.accelerateGUI, later ([] (OptionsMenu& m) { m.toggleAccelerateGui(); }));

    juce::PopupMenu brightness, contrast;
    // Comparing floats exactly works here because the click handlers store the very value taken
    // from displaySteps. A stored value that is none of the steps ticks nothing.
    for (const float value : displaySteps)
    {
        brightness.addItem (labelForStep (value), true, processor.brightness == value,
                            later ([value] (OptionsMenu& m) { m.setBrightnessOnClick (value); }));
        contrast.addItem (labelForStep (value), true, processor.contrast == value,
                          later ([value] (OptionsMenu& m) { m.setContrastOnClick (value); }));
    }
    juce::PopupMenu display;
    display.addSubMenu (T::brightness, brightness);
    display.addSubMenu (T::contrast, contrast);
    display.addSeparator();
    display.addItem (T::reset, later ([] (OptionsMenu& m) { m.resetBrightnessContrastOnClick(); }));
    menu.addSubMenu (T::display, display);

    // Ranges, not exact values: after a fixed size the editor recomputes the scale from its new
    // width (772 / 1030 for the small size), which must still tick the item chosen.
    const double scale = processor.windowScale;
    // The three ranges meet without overlapping, so at most one item is ticked: 1.0 ticks normal,
    // 1.25 ticks large, and a scale below 0.5 or above 2.0 ticks none.
    juce::PopupMenu sizes;
    sizes.addItem (T::small, true, scale >= 0.5 && scale < 0.99, later ([] (OptionsMenu& m) { m.setWindowScale75(); }));
    sizes.addItem (T::normal, true, scale >= 0.99 && scale <= 1.01, later ([] (OptionsMenu& m) { m.setWindowScale100(); }));
    sizes.addItem (T::large, true, scale > 1.01 && scale <= 2.0, later ([] (OptionsMenu& m) { m.setWindowScale125(); }));
    menu.addSubMenu (T::windowSize, sizes);
    menu.addSeparator();

    menu.addItem (T::webLink, later ([] (OptionsMenu& m) { m.openWebLinkOnClick(); }));
    menu.addItem (T::about, later ([] (OptionsMenu& m) { m.showAboutOnClick(); }));
}

//==============================================================================
void OptionsMenu::toggleUseMixControl()
{
    const bool on = ! processor.useMixControl.load();
    processor.useMixControl = on;
    processor.saveGlobalSettings();
    if (window.applyMixControlMode)
        window.applyMixControlMode();
    // Runs only on switching on, once the new mode is stored and the window has been told.
    if (on)
        processor.updateMixFromWetDry();
}

void OptionsMenu::toggleLoadIrInAudioThread()
{
    processor.loadIRInAudioThread = ! processor.loadIRInAudioThread.load();
    processor.saveGlobalSettings();
}

// 0 means ratio and 1 means semitones; build compares with the same numbers for its ticks, so they
// have to agree.
void OptionsMenu::setPitchUnitRatio()
{
    processor.pitchUnit = 0;
    processor.saveGlobalSettings();
}

void OptionsMenu::setPitchUnitSemitones()
{
    processor.pitchUnit = 1;
    processor.saveGlobalSettings();
}

// The widgets follow a paste or a recall on the window's next refresh.
void OptionsMenu::copyStateToClipboard() { processor.copyStateToClipboard(); }
void OptionsMenu::pasteStateFromClipboard() { processor.pasteStateFromClipboard(); }
void OptionsMenu::storeSnapshot (int slot) { processor.storeSnapshot (slot); }
void OptionsMenu::recallSnapshotOnClick (int slot) { processor.recallSnapshot (slot); }

bool OptionsMenu::notificationsEnabled()
{
    settings.loadSharedSettings();
    return settings.getSharedBool (notificationsKey, true);
}

void OptionsMenu::saveSharedFlag (const juce::String& key, bool value)
{
    // Re-read first: other instances write the same file.
    settings.loadSharedSettings();
    settings.setSharedInt (key, value ? 1 : 0);
    settings.saveSharedSettings();
}

// Inverts the state the menu showed, not the one now on file: if the item was ticked and another
// instance has switched notifications off meanwhile, the click still saves off instead of turning
// them on again.
void OptionsMenu::toggleNotifications (bool stateShown)
{
    saveSharedFlag (notificationsKey, ! stateShown);
}

void OptionsMenu::toggleSwapMouseButtons()
{
    processor.swapMouseButtons = ! processor.swapMouseButtons;
    saveSharedFlag (torvo::GlobalSettings::swapMouseButtonsKey(), processor.swapMouseButtons);
    if (window.setSwapMouseButtons)
        window.setSwapMouseButtons (processor.swapMouseButtons);
}

void OptionsMenu::toggleAccelerateGui()
{
    processor.accelerateGUI = ! processor.accelerateGUI;
    saveSharedFlag (torvo::GlobalSettings::accelerateGUIAtStartKey(), processor.accelerateGUI);
    if (window.setOpenGLEnabled)
        window.setOpenGLEnabled (processor.accelerateGUI);
}

void OptionsMenu::setBrightnessOnClick (float value)
{
    processor.brightness = value;
    processor.saveGlobalSettings();
    if (window.refreshSkinBrightnessContrast)
        window.refreshSkinBrightnessContrast();
}

void OptionsMenu::setContrastOnClick (float value)
{
    processor.contrast = value;
    processor.saveGlobalSettings();
    if (window.refreshSkinBrightnessContrast)
        window.refreshSkinBrightnessContrast();
}

void OptionsMenu::resetBrightnessContrastOnClick()
{
    // Both values are zeroed before one save and one refresh; calling the two setters instead
    // would do each twice.
    processor.brightness = 0.0f;
    processor.contrast = 0.0f;
    processor.saveGlobalSettings();
    if (window.refreshSkinBrightnessContrast)
        window.refreshSkinBrightnessContrast();
}

void OptionsMenu::setWindowScale (double scale)
{
    // Stored before the resize so that the value holds even without a window callback. The save
    // comes last, so that a scale the editor works out from its new width, such as 772 / 1030 =
    // 0.7495, can be the one kept.
    processor.windowScale = scale;
    if (window.setEditorSize)
    {
        const auto size = KlangmorProcessorEditor::sizeForScale (scale);
        window.setEditorSize (size.x, size.y);
    }
    processor.saveGlobalSettings();
}

void OptionsMenu::openWebLinkOnClick()
{
    torvo::SystemActions::get().openUrl (juce::URL (websiteAddress));
}

void OptionsMenu::showAboutOnClick()
{
    if (window.showAbout)
        window.showAbout();
}
