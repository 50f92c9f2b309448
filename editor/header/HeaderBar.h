#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "news/NotificationWindow.h"
#include "news/PluginNotifications.h"
#include "toolkit/platform/SystemActions.h"
#include "toolkit/widgets/ComboboxSubmenu.h"
#include "toolkit/widgets/RoundedBox.h"
#include "toolkit/widgets/TorvoButton.h"
#include "toolkit/widgets/TorvoTopNotificationAmount.h"

#include <array>
#include <functional>
#include <memory>

class KlangmorAudioProcessor;

// The top strip of the plug-in window: the logo and title with the maker's links, the preset bar
// (previous and next, the preset browser, save, delete, randomise) and at the right the
// notifications bell with its badge, the options button and the Bypass switch. The widgets are
// children of the window, placed in its design coordinates; the bar owns them and the actions
// behind its command buttons. Everything the operating system does for it (the file chooser,
// alert boxes, the bin, web links) goes through torvo::SystemActions.
// Threads: message thread only.
class HeaderBar
{
public:
    explicit HeaderBar (KlangmorAudioProcessor& processor);
    ~HeaderBar();

    // What the bar asks of the window.
    struct Actions
    {
        std::function<void()> randomise;
        std::function<void()> showOptions;
    };

    // Creates and places every header widget on the parent. May run again (after a skin
    // re-render) and leaves the same state. presetListener hears the preset box; buttonListener
    // writes the Bypass switch.
    void build (juce::Component& parent, juce::ChangeListener* presetListener, juce::Button::Listener* buttonListener,
                Actions actions);

    // The window's refresh: the Bypass switch and the bell follow what they show.
    void sync();

    // The preset bar's steps: previous wraps from the first preset to the last, next from the last
    // to the first.
    void selectPreviousPreset();
    void selectNextPreset();

    // Loads the preset the box has just made current. A file that cannot be read as a preset
    // changes nothing: the box goes back to what was current, the user is told, and the result is
    // false.
    bool loadChosenPreset();

    // Save: a chooser opens at the current preset (a factory preset is saved under the user's
    // sub-folder instead), and the chosen file is written once the chooser returns.
    void launchSavePresetChooser();
    void savePresetToChosenFile (const juce::File& chosen);

    // Delete: asks first, then moves the current preset file to the bin; the parameters stay.
    void askDeletePreset();
    void deletePresetConfirmed (int result, const juce::File& preset);

    // Fills the notification panel and shows it; the badge is cleared.
    void showNotifications();
    void showLinksMenu();

    torvo::ComboboxSubmenu& getPresetBox() noexcept { return presetBox; }
    torvo::TorvoButton& getBypassButton() noexcept { return bypassButton; }
    torvo::TorvoButton& getNotificationsButton() noexcept { return notificationsButton; }
    torvo::TorvoTopNotificationAmount& getNotificationBadge() noexcept { return notificationBadge; }
    torvo::NotificationWindow& getNotificationWindow() noexcept { return notificationWindow; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getVersionLabel() noexcept { return titleSuffixLabel; }
    const juce::PopupMenu& getLinksMenu() const noexcept { return linksMenu; }

    // The command buttons by their accessibility titles, for tests and the screenshot tool.
    torvo::TorvoButton* findButton (const juce::String& title);

    // The texts the bar shows in its boxes and dialogs. Beside the title: the build's version, the
    // one the About window, the state block and the news check read too.
    static constexpr const char* titleSuffix = JucePlugin_VersionString;
    static constexpr const char* saveChooserTitle = "Save Preset";
    static constexpr const char* presetPattern = torvo::PresetTree::filePattern;
    static constexpr const char* userPresetsFolder = "User";
    static constexpr const char* factoryPathFragment = "factory";
    static constexpr const char* saveFailedTitle = "Preset Not Saved";
    static constexpr const char* loadFailedTitle = "Preset Not Loaded";
    static constexpr const char* replaceTitle = "Replace Preset";
    static constexpr const char* deleteTitle = "Delete Preset";
    static constexpr const char* deleteQuestion = "Do you really want to delete the preset ";
    static constexpr const char* websiteAddress = torvo::PluginNotifications::makerSiteAddress;

private:
    void loadButtonImages();
    void buildLinksMenu();
    void writePresetFile (const juce::File& file);
    void placeCommandButton (torvo::TorvoButton& button, int imageIndex, juce::Component& parent,
                             juce::Button::Listener* listener, const char* title, std::function<void()> onClick);

    KlangmorAudioProcessor& processor;

    std::array<juce::Image, 16> headerImages;
    std::unique_ptr<juce::Drawable> logo;
    juce::Label titleLabel { "pluginName" }, titleSuffixLabel;
    torvo::TorvoButton logoButton;
    torvo::TorvoTopBox presetBarBox, headerRightBox;
    torvo::TorvoButton prevPresetButton, nextPresetButton;
    torvo::ComboboxSubmenu presetBox;
    torvo::TorvoButton savePresetButton, deletePresetButton, randomizerButton;
    torvo::TorvoButton notificationsButton, optionsButton, bypassButton;
    torvo::TorvoTopNotificationAmount notificationBadge;
    torvo::NotificationWindow notificationWindow;
    juce::PopupMenu linksMenu;
    juce::Component* parentComponent = nullptr;

    // The dialogs the bar has open close with it: a host may close the window with one up.
    std::unique_ptr<torvo::SystemActions::Dialog> presetFileChooser, presetQuestion, saveFailedBox, loadFailedBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HeaderBar)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
