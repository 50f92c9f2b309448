/*
 * Builds the plug-in window's header and runs the commands behind its buttons. Construction loads
 * the pictures, then build places the widgets from the layout table and wires their clicks.
 * Stepping through presets only changes the preset box, whose listener comes from the window,
 * while loading and saving go through the processor. The file chooser and the questions answer
 * later through callbacks holding a weak reference, so an answer that arrives after the bar is
 * gone does nothing.
 */
#include "editor/header/HeaderBar.h"

#include "editor/layout/DesignLayout.h"
#include "news/PluginNotifications.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/platform/SystemActions.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/skin/SkinAssets.h"
#include "toolkit/widgets/ParameterLockMenu.h"

namespace
{
using layout::HeaderItem;

juce::Rectangle<int> place (HeaderItem item)
{
    const auto r = layout::headerPlace (item);
    return { r.x, r.y, r.width, r.height };
}

// The row is picked by the item's position in the enum, so the table must keep the enum's order.
// Items such as the logo have no title and give null; the callers here ask only for titled ones.
const char* titleOf (HeaderItem item) { return layout::header[std::size_t (item)].accessibilityTitle; }

// Pairs of pictures in the order of the skin's header table.
enum HeaderPicture
{
    // Each value is the index of a pair's first picture and the second follows it, so values step
    // by 2. The last pair, 14 and 15, ends exactly at the end of the 16-image array.
    prevPicture = 0, nextPicture = 2, savePicture = 4, deletePicture = 6, randomPicture = 8,
    bellPicture = 10, optionsPicture = 12, bypassPicture = 14
};

const juce::Colour titleColour { 0xffd2d2d2 };
const juce::Colour menuIconColour { 0xff202020 };
constexpr int linksMenuItemHeight = 24;

struct Link
{
    const char* text;
    const char* icon;
    const char* address;
};

// The maker's pages; the first row is the web site, shown by its host name.
constexpr Link links[] = {
    { "www.halvorn.com",         "logo.svg",           HeaderBar::websiteAddress },
    { "Join our Discord server", "link-discord.svg",   "https://discord.gg/halvorn" },
    { "Follow us on Instagram",  "link-instagram.svg", "https://www.instagram.com/halvorn" },
    { "Follow us on Twitter",    "link-twitter.svg",   "https://twitter.com/halvorn" },
    { "Follow us on Facebook",   "link-facebook.svg",  "https://www.facebook.com/halvorn" },
    { "Watch us on Youtube",     "link-youtube.svg",   "https://www.youtube.com/@halvorn" },
};

// The fixed notices of the panel: one when the user switched news off, one when none arrived.
constexpr const char* newsOffTitle = "News are switched off";
constexpr const char* newsOffMessage = "Turn news on in the options menu to hear about updates.";
constexpr const char* noNewsTitle = "Welcome to Klangmor";
constexpr const char* noNewsMessage = "There is no news right now.";
// Attribute name of the news switch in the shared settings; under another spelling the user's
// stored choice would not be found and news would count as on.
constexpr const char* newsSettingKey = "HV-pn1";
} // namespace

HeaderBar::HeaderBar (KlangmorAudioProcessor& p) : processor (p)
{
    // The badge lies in front of the bell and overlaps it from x 910 to 918; without this, clicks
    // on that strip would not reach the bell.
    notificationBadge.setInterceptsMouseClicks (false, false);
    presetBarBox.setInterceptsMouseClicks (false, false);
    headerRightBox.setInterceptsMouseClicks (false, false);
    loadButtonImages();
}

HeaderBar::~HeaderBar()
{
    presetBox.removeAllChangeListeners();
}

void HeaderBar::loadButtonImages()
{
    // The skin's table is read at the same index as the image array, so both must agree in order
    // and the table needs at least 16 rows. A file that is not found leaves its image empty.
    for (std::size_t i = 0; i < headerImages.size(); ++i)
    {
        int size = 0;
        if (const auto* data = torvo::findEmbeddedFile (klangmor::skin::headerImages[i].file, size))
            headerImages[i] = juce::ImageCache::getFromMemory (data, size);
    }
}

// The title does three jobs: it selects the layout row, becomes the accessibility title and is
// what findButton compares. The first row with that title wins, so titles must be unique; one
// found in no row gives an empty rectangle, and so a button with no area.
void HeaderBar::placeCommandButton (torvo::TorvoButton& button, int imageIndex, juce::Component& parent,
                                    juce::Button::Listener* listener, const char* title, std::function<void()> onClick)
{
    parent.addAndMakeVisible (button);
    const auto area = [title] {
        for (const auto& slot : layout::header)
            if (slot.accessibilityTitle != nullptr && juce::String (slot.accessibilityTitle) == title)
                return juce::Rectangle<int> (slot.bounds.x, slot.bounds.y, slot.bounds.width, slot.bounds.height);
        return juce::Rectangle<int>();
    }();
    button.setupWithListener (headerImages[(std::size_t) imageIndex], headerImages[(std::size_t) imageIndex + 1],
                              area.getX(), area.getY(), listener);
    button.setImageScale (2);
    // Setup is given only the corner, so the row's full rectangle, size included, is set
    // afterwards.
    button.setBounds (area);
    button.setTitle (title);
    button.onClick = std::move (onClick);
}

void HeaderBar::build (juce::Component& parent, juce::ChangeListener* presetListener,
                       juce::Button::Listener* buttonListener, Actions actions)
{
    parentComponent = &parent;
    juce::WeakReference<HeaderBar> weakThis (this);
    // Wraps a member function as a click handler that looks the bar up at click time and does
    // nothing if it is gone.
    auto later = [weakThis] (void (HeaderBar::*action)()) {
        return [weakThis, action] {
            if (auto* self = weakThis.get())
                (self->*action)();
        };
    };

    // On a rebuild the assignment destroys the earlier drawable, which also takes it off the
    // parent, so logos do not pile up. A null result leaves the header without a logo.
    logo = torvo::loadRecolouredIcon ("logo.svg", titleColour);
    if (logo != nullptr)
    {
        parent.addAndMakeVisible (*logo);
        logo->setTransformToFit (place (HeaderItem::logo).toFloat(), juce::RectanglePlacement::centred);
        logo->setInterceptsMouseClicks (false, false);
    }

    for (auto* label : { &titleLabel, &titleSuffixLabel })
    {
        parent.addAndMakeVisible (*label);
        label->setJustificationType (juce::Justification::left);
        label->setInterceptsMouseClicks (false, false);
        label->setColour (juce::Label::textColourId, titleColour);
    }
    titleLabel.setName ("pluginName");
    titleLabel.setBounds (place (HeaderItem::title));
    titleLabel.setText (juce::String (TorvoProcessor::productName).toUpperCase(), juce::dontSendNotification);
    titleSuffixLabel.setBounds (place (HeaderItem::titleSuffix));
    // The title's bold face runs past the suffix box's left edge; set at its right edge the
    // version stays clear of the title's last letter.
    titleSuffixLabel.setJustificationType (juce::Justification::right);
    titleSuffixLabel.setText (titleSuffix, juce::dontSendNotification);

    parent.addAndMakeVisible (logoButton);
    // This button has no pictures: it is a bare click area of 185 x 46 over the logo and most of
    // the title.
    logoButton.setupWithListener ({}, {}, 0, 0, buttonListener);
    logoButton.setBounds (place (HeaderItem::logoButton));
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.onClick = later (&HeaderBar::showLinksMenu);

    for (auto* box : { &presetBarBox, &headerRightBox })
    {
        parent.addAndMakeVisible (*box);
        box->cornerSize = 3;
        box->fillColour = juce::Colour (0xff232323);
        box->outlineColour = juce::Colour (0xff0a0a0b);
        box->edgeColour = juce::Colour (0xff333535).withAlpha (0.7f);
        box->repaint();
    }
    presetBarBox.setBounds (place (HeaderItem::presetBar));
    headerRightBox.setBounds (place (HeaderItem::rightBar));

    placeCommandButton (prevPresetButton, prevPicture, parent, buttonListener, titleOf (HeaderItem::prevPreset),
                        later (&HeaderBar::selectPreviousPreset));
    placeCommandButton (nextPresetButton, nextPicture, parent, buttonListener, titleOf (HeaderItem::nextPreset),
                        later (&HeaderBar::selectNextPreset));

    parent.addAndMakeVisible (presetBox);
    // The box starts where the next button ends, 317 + 21 = 338, so that button must already be
    // placed; the other three values come from the box's own row.
    presetBox.setBounds (nextPresetButton.getRight(), place (HeaderItem::presetBox).getY(),
                         place (HeaderItem::presetBox).getWidth(), place (HeaderItem::presetBox).getHeight());
    // A rebuild may bring another listener or none, so earlier ones are dropped first and do not
    // go on hearing the box.
    presetBox.removeAllChangeListeners();
    if (presetListener != nullptr)
        presetBox.addChangeListener (presetListener);
    // presetName holds a full path, as writePresetFile stores it, so a rebuilt header shows a
    // saved preset again.
    presetBox.setCurrentFile (processor.presetName, false, false);
    presetBox.setTitle (titleOf (HeaderItem::presetBox));
    presetBox.setMenuLookAndFeel (processor.lookAndFeel.get());

    placeCommandButton (savePresetButton, savePicture, parent, buttonListener, titleOf (HeaderItem::savePreset),
                        later (&HeaderBar::launchSavePresetChooser));
    placeCommandButton (deletePresetButton, deletePicture, parent, buttonListener, titleOf (HeaderItem::deletePreset),
                        later (&HeaderBar::askDeletePreset));
    placeCommandButton (randomizerButton, randomPicture, parent, buttonListener, titleOf (HeaderItem::randomizer),
                        actions.randomise);

    placeCommandButton (notificationsButton, bellPicture, parent, buttonListener, titleOf (HeaderItem::notifications),
                        later (&HeaderBar::showNotifications));
    // A click flips the bell at once; sync later sets it to whether the panel is visible, so it
    // also drops back once the panel is hidden.
    notificationsButton.setClickingTogglesState (true);

    parent.addAndMakeVisible (notificationBadge);
    notificationBadge.setBounds (place (HeaderItem::notificationBadge));
    notificationBadge.count = processor.notifications->hasNewNotification();
    notificationBadge.repaint();

    placeCommandButton (optionsButton, optionsPicture, parent, buttonListener, titleOf (HeaderItem::options),
                        actions.showOptions);

    parent.addAndMakeVisible (bypassButton);
    const auto bypassArea = place (HeaderItem::bypass);
    bypassButton.setupWithParameter (processor.getParameterAt (ParamIndex::Bypass), headerImages[bypassPicture],
                                     headerImages[bypassPicture + 1], bypassArea.getX(), bypassArea.getY());
    bypassButton.setImageScale (2);
    bypassButton.setBounds (bypassArea);
    bypassButton.removeListener (buttonListener);
    bypassButton.addListeners (buttonListener, nullptr);
    // Switching the plug-in off is never left to a preset or a random draw.
    bypassButton.makePermanentlyLocked();
    bypassButton.setTitle (titleOf (HeaderItem::bypass));

    parent.addChildComponent (notificationWindow);
    notificationWindow.setBounds (parent.getLocalBounds());
    notificationWindow.setAlwaysOnTop (true);
    // The bell must be placed by now: with its corner at 898, 14 the anchor becomes 917, 17.
    notificationWindow.setAnchor (notificationsButton.getX() + 19, notificationsButton.getY() + 3);

    buildLinksMenu();
}

void HeaderBar::buildLinksMenu()
{
    // build may run again, and without this each run would append the six links once more.
    linksMenu.clear();
    for (std::size_t i = 0; i < std::size (links); ++i)
    {
        const auto& link = links[i];
        juce::PopupMenu::Item item (link.text);
        // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a
        // choice.
        item.itemID = (int) i + 1;
        item.image = torvo::loadRecolouredIcon (link.icon, menuIconColour);
        const juce::String address (link.address);
        item.action = [address] { torvo::SystemActions::get().openUrl (juce::URL (address)); };
        linksMenu.addItem (std::move (item));
        if (i == 0)
            linksMenu.addSeparator();
    }
}

void HeaderBar::showLinksMenu()
{
    linksMenu.showMenuAsync (juce::PopupMenu::Options()
                                 .withTargetComponent (parentComponent)
                                 .withStandardItemHeight (linksMenuItemHeight));
}

void HeaderBar::sync()
{
    bypassButton.syncFromParameter();
    notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
}

//==============================================================================
void HeaderBar::selectPreviousPreset()
{
    // Ids run from 1, and getNextId gives the one after the last. With 12 presets, stepping back
    // from 1 gives 0, which becomes 13 - 1 = 12.
    auto id = presetBox.getCurrentId() - 1;
    if (id < 1)
        id = presetBox.getNextId() - 1;
    presetBox.selectItem (id);
}

void HeaderBar::selectNextPreset()
{
    presetBox.selectNext();
}

bool HeaderBar::loadChosenPreset()
{
    const auto path = presetBox.getCurrentFile();
    // No file chosen (a preset that vanished since the scan) is not a failed read.
    const bool loaded = processor.loadPresetFile (path) || path.isEmpty();
    // The box is told the outcome in both cases, before any message opens. An empty path counts as
    // loaded here, so it raises no alert.
    presetBox.settleChoice (loaded);
    if (! loaded)
        loadFailedBox = torvo::SystemActions::get().openMessageBox (
            loadFailedTitle, "The preset \"" + juce::File (path).getFileNameWithoutExtension()
                                 + "\" could not be read, so it was not loaded. Your sound and settings are as they were.");
    return loaded;
}

void HeaderBar::launchSavePresetChooser()
{
    const juce::File current (presetBox.getCurrentFile());
    const auto userFolder = processor.globalSettings.getPresetsFolder().getChildFile (userPresetsFolder);
    // First guess, kept for factory presets and for a current file that is missing: the same file
    // name in the user folder, so Factory/Bass is offered as User/Bass. The factory test below
    // looks for the word anywhere in the path, ignoring case.
    auto initial = userFolder.getChildFile (current.getFileName());
    // The user's own presets are saved over themselves; factory ones as a copy in the user folder.
    if (! current.getFullPathName().toLowerCase().contains (factoryPathFragment) && current.existsAsFile())
        initial = current;
    else
        // A chooser asked to open in a folder that does not exist opens in the home folder or
        // the host's working folder instead, far from the presets.
        userFolder.createDirectory();

    torvo::SystemActions::FileChooserRequest request;
    request.title = saveChooserTitle;
    request.initialFileOrDirectory = initial;
    request.filePatterns = presetPattern;
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                  | juce::FileBrowserComponent::warnAboutOverwriting;

    juce::WeakReference<HeaderBar> weakThis (this);
    presetFileChooser = torvo::SystemActions::get().openFileChooser (request, [weakThis] (const juce::File& chosen) {
        if (auto* self = weakThis.get())
            self->savePresetToChosenFile (chosen);
    });
}

void HeaderBar::savePresetToChosenFile (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    // A name typed without the preset extension gets it added, so the browser lists the file; a
    // dot in the name ("Bass v1.2") is part of the name, not an extension to replace.
    const auto file = torvo::PresetTree::isPresetFile (chosen)
                        ? chosen
                        : juce::File (chosen.getFullPathName() + torvo::PresetTree::fileExtension);

    // The chooser warned only about the name as typed: a preset the added extension lands on
    // is not replaced without asking.
    if (file != chosen && file.exists())
    {
        juce::WeakReference<HeaderBar> weakThis (this);
        // The file is copied into the callback, which may run after this call has returned; result
        // 0 means no. The member is shared with the delete question, so opening either one
        // replaces the other.
        presetQuestion = torvo::SystemActions::get().openOkCancelBox (
            replaceTitle, "The preset " + file.getFileNameWithoutExtension() + " already exists. Do you want to replace it?",
            [weakThis, file] (int result) {
                if (auto* self = weakThis.get(); self != nullptr && result != 0)
                    self->writePresetFile (file);
            });
        return;
    }
    // Reached when the name was used as typed, where the chooser has already asked about
    // overwriting, or when no file stands under the extended name.
    writePresetFile (file);
}

void HeaderBar::writePresetFile (const juce::File& file)
{
    const auto result = processor.savePresetFile (file.getFullPathName());
    // On failure the box and presetName keep the previous preset, so the header does not show a
    // file that was not written.
    if (result.failed())
    {
        saveFailedBox = torvo::SystemActions::get().openMessageBox (saveFailedTitle, result.getErrorMessage());
        return;
    }
    presetBox.setCurrentFile (file.getFullPathName(), false, true);
    processor.presetName = file.getFullPathName();
}

void HeaderBar::askDeletePreset()
{
    // The file is taken now: the user may step to another preset while the question is open.
    const juce::File preset (presetBox.getCurrentFile());
    if (preset.getFullPathName().isEmpty())
        return;

    juce::WeakReference<HeaderBar> weakThis (this);
    presetQuestion = torvo::SystemActions::get().openOkCancelBox (
        deleteTitle, deleteQuestion + preset.getFileNameWithoutExtension() + "?", [weakThis, preset] (int result) {
            if (auto* self = weakThis.get())
                self->deletePresetConfirmed (result, preset);
        });
}

void HeaderBar::deletePresetConfirmed (int result, const juce::File& preset)
{
    if (result == 0)
        return;
    torvo::SystemActions::get().moveToTrash (preset);
    // Rebuilding has to follow the move: done earlier, the menu could still list the file. The
    // processor's presetName is left as it was.
    presetBox.rebuildMenu (true);
}

//==============================================================================
void HeaderBar::showNotifications()
{
    // The panel is refilled from scratch, so opening it twice does not list the same notice twice.
    notificationWindow.clearNotifications();

    // A missing attribute counts as on, so a user who never touched the option gets news.
    const bool newsOn = processor.globalSettings.loadSharedSettings()->getBoolAttribute (newsSettingKey, true);
    auto& news = *processor.notifications;
    // The switch is tested before the list: with three stored notices and news off, the panel
    // shows only the switched-off notice.
    if (! newsOn)
        notificationWindow.addNotification (newsOffTitle, newsOffMessage, "#", torvo::PluginNotifications::infoKind);
    else if (news.getNumNotifications() > 0)
        for (int i = 0; i < news.getNumNotifications(); ++i)
        {
            const auto item = news.getNotification (i);
            notificationWindow.addNotification (item.title, item.message, item.link, item.kind);
        }
    else
        notificationWindow.addNotification (noNewsTitle, noNewsMessage, "#", torvo::PluginNotifications::infoKind);

    notificationWindow.showPanel();

    notificationBadge.setBounds (place (HeaderItem::notificationBadge));
    notificationBadge.count = 0;
    notificationBadge.repaint();
    // build fills the badge from this same source, so clearing only the badge would let a rebuild
    // bring it back after the news was opened.
    news.clearNewFlag();
}

// Titles are given in build, so it must have run first. The comparison is exact and
// case-sensitive, the logo button is not among the candidates, and an unknown title gives null.
torvo::TorvoButton* HeaderBar::findButton (const juce::String& title)
{
    for (auto* b : { &prevPresetButton, &nextPresetButton, &savePresetButton, &deletePresetButton, &randomizerButton,
                     &notificationsButton, &optionsButton, &bypassButton })
        if (b->getTitle() == title)
            return b;
    return nullptr;
}
