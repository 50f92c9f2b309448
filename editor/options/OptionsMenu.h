#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "news/PluginNotifications.h"

#include <array>
#include <functional>

class KlangmorAudioProcessor;

namespace torvo
{
class GlobalSettings;
}

// The options menu behind the header's Options button: the per-machine settings of the plug-in
// (one mix control or wet and dry, where models load, the pitch unit, news, swapped mouse buttons,
// GPU painting, skin brightness and contrast, window size), the state clipboard, the ten snapshots,
// the maker's web site and the about window. The menu is rebuilt on every opening so its ticks
// show the state of that moment; each item carries its own action, and every action is also a
// method here so it can run without a menu on screen.
// Threads: message thread only. Most actions write a settings file at once.
class OptionsMenu
{
public:
    // What the menu asks of the plug-in window it belongs to.
    struct WindowActions
    {
        std::function<void()> applyMixControlMode;
        std::function<void()> refreshSkinBrightnessContrast;
        std::function<void (bool)> setOpenGLEnabled;
        // Copies the flag into every knob and parameter button of the window.
        std::function<void (bool)> setSwapMouseButtons;
        // The editor keeps its position and takes this size.
        std::function<void (int width, int height)> setEditorSize;
        std::function<void()> showAbout;
    };

    // settings is the window's own view of the settings files (the maker-wide keys live there).
    OptionsMenu (KlangmorAudioProcessor& processor, torvo::GlobalSettings& settings, WindowActions actions);

    // Clears the menu and fills it from the current state. iconColour recolours the gear icon.
    void build (juce::PopupMenu& menu, juce::Colour iconColour);

    void toggleUseMixControl();
    void toggleLoadIrInAudioThread();
    void setPitchUnitRatio();
    void setPitchUnitSemitones();
    void copyStateToClipboard();
    void pasteStateFromClipboard();
    void storeSnapshot (int slot);
    void recallSnapshotOnClick (int slot);
    // Writes the opposite of the state the menu showed, so two successive choices restore it.
    void toggleNotifications (bool stateShown);
    void toggleSwapMouseButtons();
    void toggleAccelerateGui();
    void setBrightnessOnClick (float value);
    void setContrastOnClick (float value);
    void resetBrightnessContrastOnClick();
    void setWindowScale75() { setWindowScale (0.75); }
    void setWindowScale100() { setWindowScale (1.0); }
    void setWindowScale125() { setWindowScale (1.25); }
    void openWebLinkOnClick();
    void showAboutOnClick();

    // Whether the maker-wide file has news notifications on; re-reads the file.
    bool notificationsEnabled();

    // The thirteen brightness and contrast steps, with the labels the menu shows for them.
    static constexpr std::array<float, 13> displaySteps { -0.3f, -0.25f, -0.2f, -0.15f, -0.1f, -0.05f, 0.0f,
                                                          0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f };
    static juce::String labelForStep (float value);

    // The maker's web site, compiled in: an address read from a settings file that other users of
    // the machine can write would be handed to the system's URL handler as it stands.
    static constexpr const char* websiteAddress = torvo::PluginNotifications::makerSiteAddress;
    static constexpr const char* notificationsKey = "HV-pn1";

    // The texts of the items, so tests and tools find them by name.
    struct Text
    {
        static constexpr const char* globalSettings = "Global Settings";
        static constexpr const char* useMixControl = "One Mix Control (instead of Wet and Dry)";
        static constexpr const char* loadIrInAudioThread = "Load Impulse Responses in the Audio Thread";
        static constexpr const char* pitchUnit = "Pitch Unit";
        static constexpr const char* ratio = "Ratio";
        static constexpr const char* semitones = "Semitones";
        static constexpr const char* clipboard = "Clipboard";
        static constexpr const char* copy = "Copy Settings";
        static constexpr const char* paste = "Paste Settings";
        static constexpr const char* snapshots = "Snapshots";
        static constexpr const char* store = "Store";
        static constexpr const char* recall = "Recall";
        static constexpr const char* notifications = "News Notifications";
        static constexpr const char* swapMouseButtons = "Swap Left and Right Mouse Buttons";
        static constexpr const char* accelerateGui = "GPU Acceleration";
        static constexpr const char* display = "Display";
        static constexpr const char* brightness = "Brightness";
        static constexpr const char* contrast = "Contrast";
        static constexpr const char* reset = "Reset";
        static constexpr const char* windowSize = "Window Size";
        static constexpr const char* small = "Small (75%)";
        static constexpr const char* normal = "Normal (100%)";
        static constexpr const char* large = "Large (125%)";
        static constexpr const char* webLink = "Visit halvorn.com";
        static constexpr const char* about = "About Klangmor";
    };

private:
    void setWindowScale (double scale);
    void saveSharedFlag (const juce::String& key, bool value);

    // Wraps an action so that it does nothing once this menu is gone: JUCE runs a chosen item's
    // action asynchronously, after the menu closed, and the host may close the editor in between.
    std::function<void()> later (std::function<void (OptionsMenu&)> action);

    KlangmorAudioProcessor& processor;
    torvo::GlobalSettings& settings;
    WindowActions window;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OptionsMenu)
    JUCE_DECLARE_NON_COPYABLE (OptionsMenu)
};
