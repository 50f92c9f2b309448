#include "editor/KlangmorPluginWindow.h"

#include "editor/KlangmorProcessorEditor.h"
#include "editor/layout/DesignLayout.h"
#include "editor/menus/ModelMenus.h"
#include "editor/menus/NoiseDrop.h"
#include "toolkit/platform/SystemActions.h"
#include "toolkit/widgets/ActionMessages.h"
#include "toolkit/widgets/ParameterWrites.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/TorvoLookAndFeel.h"
#include "toolkit/skin/SharedData.h"
#include "toolkit/widgets/TorvoKnobBubbles.h"

namespace
{
juce::Rectangle<int> toJuce (layout::Rect r) { return { r.x, r.y, r.width, r.height }; }

constexpr int editBubbleDismissMs = 100;
constexpr int fadeMs = 35;
}

KlangmorPluginWindow::KlangmorPluginWindow (KlangmorAudioProcessor& p, KlangmorProcessorEditor& e)
    : processor (p), editor (e), view (p), header (p), body (view), routingWindow (p), envelopePopup (&p),
      options (p, globalSettings, optionsActions())
{
    speakerEQ.attachParametersNamed (processor, "SpeakerEQ");
    micEQ.attachParametersNamed (processor, "MicEQ");
    speakerEQ.getSpectroscope().attachToFeed (&processor.speakerSpectrum());
    micEQ.getSpectroscope().attachToFeed (&processor.micSpectrum());
    // The EQ power buttons carry the padlock for their whole EQ; their lock menus report here.
    speakerEQ.getEnableButton().addActionListener (this);
    micEQ.getEnableButton().addActionListener (this);

    loadingOverlay.setAlwaysOnTop (true);
    backgroundImage.setInterceptsMouseClicks (false, false);
    dropOverlay.setInterceptsMouseClicks (false, false);
    openGLContext.setRenderer (this);
    openGLContext.setComponentPaintingEnabled (true);

    if (globalSettings.getSharedBool (torvo::GlobalSettings::accelerateGUIAtStartKey(), false))
        setOpenGLEnabled (true);

    setSize (layout::canvasWidth, layout::canvasHeight);
    setOpaque (true);

    addAndMakeVisible (backgroundImage);
    backgroundImage.setBounds (toJuce (layout::place (layout::Place::background)));
    backgroundImage.setImagePlacement (juce::RectanglePlacement::stretchToFit);

    buildHeader();
    buildSections();

    startTimer (refreshTimerId, processor.refreshIntervalMs);

    // EQ windows open when the last editor closed open again.
    if (processor.speakerEQShown)
        speakerEQ.showAnimated();
    if (processor.micEQShown)
        micEQ.showAnimated();
    body.showEQWindowState (true, processor.speakerEQShown, *processor.sharedData);
    body.showEQWindowState (false, processor.micEQShown, *processor.sharedData);

    addChildComponent (aboutWindow);
    aboutWindow.setBounds (getLocalBounds());
    aboutWindow.setAlwaysOnTop (true);
    addChildComponent (loadingOverlay);
    loadingOverlay.setBounds (toJuce (layout::place (layout::Place::loadingOverlay)));
    setLookAndFeel (processor.lookAndFeel.get());

    // Built once now, and again at every opening so the ticks show that moment's state.
    optionsMenu.setLookAndFeel (processor.lookAndFeel.get());
    buildOptionsMenu();
}

KlangmorPluginWindow::~KlangmorPluginWindow()
{
    routingWindow.removeChangeListener (this);
    stopTimer (refreshTimerId);
    // The EQ windows' visibility outlives the editor; their spectrum feeds stop with it.
    processor.speakerEQShown = speakerEQ.isVisible();
    processor.micEQShown = micEQ.isVisible();
    speakerEQ.getSpectroscope().stopAnalysis();
    micEQ.getSpectroscope().stopAnalysis();
    juce::PopupMenu::dismissAllActiveMenus();
    optionsMenu.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    openGLContext.detach();
}

//==============================================================================
void KlangmorPluginWindow::buildHeader()
{
    juce::Component::SafePointer<KlangmorPluginWindow> safeThis (this);
    HeaderBar::Actions actions;
    actions.randomise = [safeThis] {
        if (auto* window = safeThis.getComponent())
            window->randomizeParameters();
    };
    actions.showOptions = [safeThis] {
        if (auto* window = safeThis.getComponent())
            window->showOptionsMenu (window->header.findButton (
                layout::header[std::size_t (layout::HeaderItem::options)].accessibilityTitle));
    };
    header.build (*this, this, this, actions);
}

void KlangmorPluginWindow::buildSections()
{
    backgroundImage.setImage (processor.sharedData->copyOf (processor.sharedData->background));

    ModulePanels::Listeners listeners;
    listeners.slider = this;
    listeners.button = this;
    listeners.box = this;
    listeners.action = this;
    body.build (*this, *processor.sharedData, routingWindow.getStripSnapshot(), listeners);
    for (auto id : { layout::Box::speakerPicture, layout::Box::micPicture })
        body.box (id).addMouseListener (&pictureBoxHover, false);

    // The routing window floats over the model sections on its backdrop.
    addChildComponent (routingWindow);
    routingWindow.setBounds (toJuce (layout::place (layout::Place::routingWindow)));
    routingWindow.setAlwaysOnTop (true);
    routingWindow.removeChangeListener (this);
    routingWindow.addChangeListener (this);

    placeEQWindows();

    addChildComponent (envelopePopup);
    envelopePopup.setBounds (toJuce (layout::place (layout::Place::envelopePopup)));
    envelopePopup.setVisible (body.button (layout::Button::envelope).getToggleState());
    // A rebuild adds new captions and separators; the popup stays above them.
    envelopePopup.toFront (false);

    addChildComponent (dropOverlay);
    dropOverlay.setBounds (toJuce (layout::place (layout::Place::dropOverlay)));

    // The widgets show the processor's locks at once: a lock changed before they did would
    // rebuild the list from flags that do not hold the saved locks yet, and lose them.
    restoreLocksFromProcessor();
}

void KlangmorPluginWindow::restoreLocksFromProcessor()
{
    shownLockListRestores = processor.lockListRestores.load (std::memory_order_acquire);
    ParameterLocks::restore (lockWidgets(), processor.lockedParameters);
}

ParameterLocks::Widgets KlangmorPluginWindow::lockWidgets()
{
    ParameterLocks::Widgets widgets;
    widgets.knobs = body.getKnobs();
    widgets.buttons = body.getParameterButtons();
    widgets.buttons.add (&header.getBypassButton());
    widgets.boxes = body.getBoxes();
    widgets.speakerEqEnable = &speakerEQ.getEnableButton();
    widgets.micEqEnable = &micEQ.getEnableButton();
    return widgets;
}

void KlangmorPluginWindow::randomizeParameters()
{
    using layout::Box;
    Randomiser::ModelBoxes models;
    models.speakerName = &body.box (Box::speakerName);
    models.micName = &body.box (Box::micName);
    models.speakerPicture = &body.box (Box::speakerPicture);
    models.micPicture = &body.box (Box::micPicture);
    models.speakerModelCount = processor.speakerModelCount;
    models.micModelCount = processor.micModelCount;
    randomiser.randomise (lockWidgets(), models, *processor.getParameterAt (ParamIndex::SoftClip));
    refresh();
}

void KlangmorPluginWindow::placeEQWindows()
{
    // Each EQ window covers its chain's model picture and sits above the section's widgets.
    for (bool speaker : { true, false })
    {
        auto& eq = getEQWindow (speaker);
        const auto picture = layout::box (speaker ? layout::Box::speakerPicture : layout::Box::micPicture).bounds;
        addChildComponent (eq);
        eq.setBounds (toJuce (layout::eqWindowOver (picture)));
        eq.toFront (false);
        // A rebuild gives the body its usual pictures back; an open EQ window keeps its own.
        body.showEQWindowState (speaker, eq.isVisible(), *processor.sharedData);
    }
}

void KlangmorPluginWindow::refresh()
{
    header.sync();
    // A host state restored while the window is open brings its own lock list.
    if (processor.lockListRestores.load (std::memory_order_acquire) != shownLockListRestores)
        restoreLocksFromProcessor();

    // The Bypass switch is on while the plug-in processes.
    body.sync (view.isOn (ParamIndex::Bypass));
    if (envelopePopup.isVisible())
        envelopePopup.syncFromParameters();
    // The popup covers its own button and closes in other ways, so the button follows it: one
    // click on it then always opens the popup.
    body.button (layout::Button::envelope).setToggleState (envelopePopup.isVisible(), juce::dontSendNotification);
    routingWindow.syncModuleStates();
    routingWindow.syncInputPosition();
    for (auto* eq : { &speakerEQ, &micEQ })
        if (eq->isVisible())
            eq->syncFromParameters();

    // A finished model load changes what the model boxes can show.
    if (view.enginesChanged())
        for (auto id : { layout::Box::speakerPicture, layout::Box::speakerName, layout::Box::micPicture, layout::Box::micName })
            body.box (id).syncFromParameter();

    // A recalled snapshot is shown once; the slot is taken atomically so a recall that lands
    // between the read and the clear is not lost.
    const int slot = view.takeRecalledSnapshot();
    if (slot >= 0)
    {
        recalledSnapshotText = snapshotPrefix + juce::String (slot + 1);
        header.getPresetBox().setCurrentFile (recalledSnapshotText, true, false);
    }
}

//==============================================================================
void KlangmorPluginWindow::refreshSkinBrightnessContrast()
{
    loadingOverlay.setVisible (true);
    loadingOverlay.toFront (false);
    loadingOverlay.startTimer (torvo::LoadingOverlay::tickMs);

    // The store finishes on its own thread; the window may be closed by then, so the completion
    // reaches it only through a safe pointer and only on the message thread.
    juce::Component::SafePointer<KlangmorPluginWindow> safeThis (this);
    processor.sharedData->setBrightnessContrast (processor.brightness, processor.contrast, [safeThis] {
        auto deliver = [safeThis] {
            if (auto* window = safeThis.getComponent())
                window->skinRefreshed();
        };
        if (juce::MessageManager::existsAndIsCurrentThread())
            deliver();
        else
            juce::MessageManager::callAsync (deliver);
    });
}

void KlangmorPluginWindow::skinRefreshed()
{
    buildHeader();
    buildSections();
    loadingOverlay.stopTimer();
    loadingOverlay.setVisible (false);
}

OptionsMenu::WindowActions KlangmorPluginWindow::optionsActions()
{
    OptionsMenu::WindowActions actions;
    actions.applyMixControlMode = [this] { body.applyMixControlMode(); };
    actions.refreshSkinBrightnessContrast = [this] { refreshSkinBrightnessContrast(); };
    actions.setOpenGLEnabled = [this] (bool on) { setOpenGLEnabled (on); };
    actions.setSwapMouseButtons = [this] (bool on) {
        // Boxes keep their own flag.
        for (auto* k : body.getKnobs())
            k->swapMouseButtons = on;
        for (auto* b : body.getParameterButtons())
            b->setSwapMouseButtons (on);
    };
    // The editor keeps its position; its resize handling then rescales this window.
    actions.setEditorSize = [this] (int width, int height) { editor.setSize (width, height); };
    actions.showAbout = [this] { aboutWindow.showAnimated(); };
    return actions;
}

void KlangmorPluginWindow::buildOptionsMenu()
{
    options.build (optionsMenu, findColour (juce::Label::textColourId));
}

void KlangmorPluginWindow::showOptionsMenu (juce::Component* button)
{
    buildOptionsMenu();
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button != nullptr ? button : this));
}

void KlangmorPluginWindow::setOpenGLEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled == openGLContext.isAttached())
        return;
    if (shouldBeEnabled)
        openGLContext.attachTo (*getTopLevelComponent());
    else
        openGLContext.detach();
}

//==============================================================================
void KlangmorPluginWindow::mouseDown (const juce::MouseEvent&)
{
    // A click on the bare window lets every open edit bubble fade out at once and closes the
    // envelope popup.
    for (auto* k : body.getKnobs())
        if (auto* bubble = k->getEditBubble())
            bubble->startHideTimer (editBubbleDismissMs);
    envelopePopup.dismissEditBubbles (editBubbleDismissMs);
    hideEnvelopePopup();
}

void KlangmorPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    ParameterWrites::beginDrag (body.parameterOf (slider));
}

void KlangmorPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    // Turning any window knob closes the envelope popup (its own knobs report to the popup).
    hideEnvelopePopup();
    // The knobs run over the normalised range, so the slider value is the parameter value.
    ParameterWrites::writeDuringDrag (body.parameterOf (slider), (float) slider->getValue());
    // The filter curve follows its knobs as they turn rather than a refresh later.
    if (slider == &body.knob (layout::Knob::filterCutoff) || slider == &body.knob (layout::Knob::filterResonance))
        body.syncFilterBox (view.isOn (ParamIndex::Bypass));
}

void KlangmorPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    ParameterWrites::endDrag (body.parameterOf (slider));
}

void KlangmorPluginWindow::buttonClicked (juce::Button* button)
{
    auto* parameter = body.parameterOf (button);
    if (parameter == nullptr && button == &header.getBypassButton())
        parameter = header.getBypassButton().getParameter();
    if (parameter != nullptr)
    {
        ParameterWrites::writeOnce (parameter, ParameterWrites::toggleValue (button->getToggleState()));
        return;
    }

    using layout::Box;
    using layout::Button;
    if (button == &body.button (Button::routing))
        toggleRoutingWindow();
    else if (button == &body.button (Button::speakerEq))
        toggleEQWindow (true);
    else if (button == &body.button (Button::micEq))
        toggleEQWindow (false);
    else if (button == &body.button (Button::envelope))
        toggleEnvelopePopup();
    else if (button == &body.button (Button::speakerPrev))
        body.box (Box::speakerName).selectPreviousItem();
    else if (button == &body.button (Button::speakerNext))
        body.box (Box::speakerName).selectNextItem();
    else if (button == &body.button (Button::micPrev))
        body.box (Box::micName).selectPreviousItem();
    else if (button == &body.button (Button::micNext))
        body.box (Box::micName).selectNextItem();
}

void KlangmorPluginWindow::comboBoxChanged (juce::ComboBox* box)
{
    // The noise menu's folder item is a command: it shows the folder and keeps the sample.
    auto& noiseBox = body.box (layout::Box::noiseType);
    if (box == &noiseBox && box->getSelectedId() == ModelMenus::noiseFolderItemId)
    {
        torvo::SystemActions::get().revealToUser (processor.globalSettings.getSamplesFolder());
        noiseBox.setSelectedId (processor.choiceParam (ParamIndex::NoiseType).getIndex() + 1, juce::dontSendNotification);
        return;
    }

    if (auto* parameter = body.parameterOf (box))
    {
        if (box->getSelectedId() == 0)
            return;
        ParameterWrites::writeOnce (parameter, static_cast<torvo::TorvoBox*> (box)->getNormalisedValue());
        if (box == &body.box (layout::Box::filterType))
            body.syncFilterBox (view.isOn (ParamIndex::Bypass));
    }
    // Two boxes show one parameter (the model picture and name): both follow at once.
    for (auto* b : body.getBoxes())
        b->syncFromParameter();

    // A picture box that stepped is likely to step again.
    decodePicturesBeside (box);
}

void KlangmorPluginWindow::decodePicturesBeside (const juce::Component* box)
{
    if (box == &body.box (layout::Box::speakerPicture))
        ModelMenus::decodePicturesBesideSelection (body.box (layout::Box::speakerPicture), processor.speakerModels);
    else if (box == &body.box (layout::Box::micPicture))
        ModelMenus::decodePicturesBesideSelection (body.box (layout::Box::micPicture), processor.micModels);
}

void KlangmorPluginWindow::toggleEQWindow (bool speaker)
{
    auto& eq = getEQWindow (speaker);
    const bool opening = ! eq.isVisible();
    if (opening)
    {
        // Showing it places its bands from the parameters.
        eq.toFront (false);
        eq.showAnimated();
    }
    else
    {
        eq.hideAnimated();
    }
    body.showEQWindowState (speaker, opening, *processor.sharedData);
}

void KlangmorPluginWindow::toggleEnvelopePopup()
{
    envelopePopup.deleteBubbles();
    if (! body.button (layout::Button::envelope).getToggleState())
    {
        envelopePopup.setVisible (false);
        return;
    }
    // It opens on the current values, not on those of the last time it showed.
    envelopePopup.syncFromParameters();
    envelopePopup.setVisible (true);
    envelopePopup.toFront (false);
}

void KlangmorPluginWindow::hideEnvelopePopup()
{
    envelopePopup.setVisible (false);
    body.button (layout::Button::envelope).setToggleState (false, juce::dontSendNotification);
}

void KlangmorPluginWindow::toggleRoutingWindow()
{
    auto& backdrop = body.getRoutingBackdrop();
    if (routingWindow.isVisible())
    {
        routingWindow.hideAnimated();
        if (backdrop.getAlpha() > 0.0f)
            backdrop.animator.fadeOut (&backdrop, fadeMs);
    }
    else
    {
        backdrop.resized();
        backdrop.animator.fadeIn (&backdrop, fadeMs);
        routingWindow.showAnimated();
    }
}

// The engines' broadcasts are not listened to (the refresh polls their change count instead).
void KlangmorPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &header.getPresetBox())
    {
        if (! header.loadChosenPreset())
            return;
        // A loaded preset brings its routing; the input follows its module from then on. The
        // padlock's own click action stores that and lets the INPUT tile move with its module.
        routingWindow.getInputLockButton().setToggleState (true, juce::sendNotificationSync);
        processor.inputLocked.store (true);
        routingWindow.syncModuleOrder();
        refresh();
        return;
    }
    if (source != &routingWindow)
        return;
    body.setRoutingStrip (routingWindow.getStripSnapshot());
    auto& backdrop = body.getRoutingBackdrop();
    const bool shownFully = routingWindow.isVisible() && routingWindow.getAlpha() >= 1.0f;
    if (! shownFully && backdrop.getAlpha() > 0.0f && backdrop.isVisible())
        backdrop.animator.fadeOut (&backdrop, fadeMs);
}

void KlangmorPluginWindow::actionListenerCallback (const juce::String& message)
{
    // What the list keeps for controls this window has no widget for (the EQ windows' bands):
    // Lock All and Unlock All reach them too.
    auto carried = processor.lockedParameters;
    const auto widgets = lockWidgets();
    if (message == torvo::ActionMessages::lockParameterAll)
    {
        ParameterLocks::lockAll (widgets);
        carried.addArray (ParameterLocks::speakerEqNames());
        carried.addArray (ParameterLocks::micEqNames());
    }
    else if (message == torvo::ActionMessages::unlockParameterAll)
    {
        ParameterLocks::unlockAll (widgets);
        carried.clear();
    }
    else if (message != torvo::ActionMessages::lockParameterUpdate)
    {
        return;
    }
    ParameterLocks::store (processor.lockedParameters, processor.lockedParametersText,
                           ParameterLocks::buildList (widgets, carried));
}

void KlangmorPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimerId)
        refresh();
}

//==============================================================================
bool KlangmorPluginWindow::isInterestedInFileDrag (const juce::StringArray& files)
{
    return NoiseDrop::acceptsFiles (files);
}

void KlangmorPluginWindow::showDropZoneFor (int x, int y)
{
    dropOverlay.setVisible (NoiseDrop::isInside (dropOverlay.getBounds(), x, y));
}

void KlangmorPluginWindow::fileDragEnter (const juce::StringArray&, int x, int y) { showDropZoneFor (x, y); }
void KlangmorPluginWindow::fileDragMove (const juce::StringArray&, int x, int y) { showDropZoneFor (x, y); }
void KlangmorPluginWindow::fileDragExit (const juce::StringArray&) { dropOverlay.setVisible (false); }

void KlangmorPluginWindow::filesDropped (const juce::StringArray& files, int x, int y)
{
    dropOverlay.setVisible (false);
    if (files.isEmpty() || ! NoiseDrop::isInside (dropOverlay.getBounds(), x, y))
        return;

    const juce::File dropped (files[0]);
    const auto outcome = NoiseDrop::addSample (processor, dropped);
    if (outcome == NoiseDrop::Outcome::notAudio)
        noiseDropBox = torvo::SystemActions::get().openMessageBox ("Sample Not Added", NoiseDrop::notAudioMessage (dropped.getFileName()));
    if (outcome == NoiseDrop::Outcome::ignored || outcome == NoiseDrop::Outcome::notAudio)
        return;
    body.rebuildNoiseTypeMenu();
    if (outcome == NoiseDrop::Outcome::noFreeChoice)
        noiseDropBox = torvo::SystemActions::get().openMessageBox ("Sample List Full", NoiseDrop::noFreeChoiceMessage (dropped.getFileNameWithoutExtension()));
}
