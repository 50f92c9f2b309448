#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/ProcessorView.h"
#include "editor/header/HeaderBar.h"
#include "editor/locks/ParameterLocks.h"
#include "editor/locks/Randomiser.h"
#include "editor/eq/EQWrapperEditor.h"
#include "editor/options/OptionsMenu.h"
#include "editor/popups/AboutWindow.h"
#include "editor/panels/LinkComponents.h"
#include "editor/panels/ModulePanels.h"
#include "editor/popups/EnvelopePopup.h"
#include "editor/routing/RoutingWindow.h"
#include "toolkit/widgets/LoadingOverlay.h"
#include "files/GlobalSettings.h"

class KlangmorAudioProcessor;
class KlangmorProcessorEditor;

// The whole interface of one plug-in instance, laid out once on the 1030 x 460 design canvas and
// scaled by its editor. It builds the widgets from the layout tables, keeps them in step with the
// parameters on a 55 ms refresh that only reads, and turns the user's edits into parameter writes
// inside host change gestures.
// Threads: message thread only. Nothing here is called from the audio thread, and the audio
// thread posts nothing here: the refresh polls what it shows.
class KlangmorPluginWindow : public juce::Component,
                             public juce::Slider::Listener,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener,
                             public juce::ChangeListener,
                             public juce::ActionListener,
                             public juce::MultiTimer,
                             public juce::OpenGLRenderer,
                             public juce::FileDragAndDropTarget
{
public:
    KlangmorPluginWindow (KlangmorAudioProcessor& processor, KlangmorProcessorEditor& editor);
    ~KlangmorPluginWindow() override;

    enum TimerId
    {
        refreshTimerId = 0
    };

    // The refresh timer's body: copies every value the interface shows from the processor,
    // without notifications, so it writes no parameter and calls no listener.
    void refresh();

    // The body builders; each may run again (after a skin re-render) and leaves the same state.
    void buildHeader();
    void buildSections();

    // The header's randomise button.
    void randomizeParameters();
    // Every widget that takes part in locking and randomising, the header's Bypass included.
    ParameterLocks::Widgets lockWidgets();

    // Re-renders the skin with the processor's brightness and contrast, showing the loading
    // overlay meanwhile; the store calls back on the message thread when it is done.
    void refreshSkinBrightnessContrast();
    void skinRefreshed();

    // Rebuilds the options menu from the current state, and opens it under the given button.
    void buildOptionsMenu();
    void showOptionsMenu (juce::Component* button);

    // Attaches or detaches GPU painting.
    void setOpenGLEnabled (bool shouldBeEnabled);
    bool isOpenGLEnabled() const { return openGLContext.isAttached(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback (int timerID) override;

    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // For tests and benchmarks.
    ProcessorView& getView() noexcept { return view; }
    DragAndDropOverlay& getDropOverlay() noexcept { return dropOverlay; }
    ModulePanels& getBody() noexcept { return body; }
    HeaderBar& getHeader() noexcept { return header; }
    RoutingWindow& getRoutingWindow() noexcept { return routingWindow; }
    EQWrapperEditor& getEQWindow (bool speaker) noexcept { return speaker ? speakerEQ : micEQ; }
    EnvelopePopup& getEnvelopePopup() noexcept { return envelopePopup; }
    torvo::LoadingOverlay& getLoadingOverlay() noexcept { return loadingOverlay; }
    AboutWindow& getAboutWindow() noexcept { return aboutWindow; }
    OptionsMenu& getOptions() noexcept { return options; }
    const juce::PopupMenu& getOptionsMenu() const noexcept { return optionsMenu; }
    // The text the preset box shows after a snapshot recall.
    const juce::String& getRecalledSnapshotText() const noexcept { return recalledSnapshotText; }
    static constexpr const char* snapshotPrefix = "Snapshot ";

private:
    void showDropZoneFor (int x, int y);
    void restoreLocksFromProcessor();
    OptionsMenu::WindowActions optionsActions();
    void toggleRoutingWindow();
    void toggleEQWindow (bool speaker);
    void toggleEnvelopePopup();
    void hideEnvelopePopup();
    void placeEQWindows();
    // When the component is a model picture box: the pictures either side of its selection
    // decode ahead, off the message thread, so its next step draws at once.
    void decodePicturesBeside (const juce::Component* box);

    // The pointer entering a picture box shows its chevrons, so a step may follow: the pictures
    // they step to decode from then on, and even the first step draws without a decode. Declared
    // before the boxes, which hold it as a mouse listener, so it outlives them.
    struct PictureBoxHover : juce::MouseListener
    {
        explicit PictureBoxHover (KlangmorPluginWindow& w) : window (w) {}
        void mouseEnter (const juce::MouseEvent& e) override { window.decodePicturesBeside (e.eventComponent); }
        KlangmorPluginWindow& window;
    };

    KlangmorAudioProcessor& processor;
    KlangmorProcessorEditor& editor;
    ProcessorView view;

    torvo::LoadingOverlay loadingOverlay;
    juce::ImageComponent backgroundImage;
    HeaderBar header;
    PictureBoxHover pictureBoxHover { *this };
    ModulePanels body;
    RoutingWindow routingWindow;
    EQWrapperEditor speakerEQ, micEQ;
    EnvelopePopup envelopePopup;
    DragAndDropOverlay dropOverlay;
    juce::String recalledSnapshotText;
    Randomiser randomiser;
    int shownLockListRestores = -1;

    torvo::GlobalSettings globalSettings;
    AboutWindow aboutWindow;
    juce::PopupMenu optionsMenu;
    OptionsMenu options;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::OpenGLContext openGLContext;
    // Closes with the window, as the header's dialogs do.
    std::unique_ptr<torvo::SystemActions::Dialog> noiseDropBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KlangmorPluginWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KlangmorPluginWindow)
};
