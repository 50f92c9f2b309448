#include "editor/KlangmorPluginWindow.h"

#include "editor/KlangmorProcessorEditor.h"
#include "editor/layout/DesignLayout.h"
#include "processor/KlangmorAudioProcessor.h"

namespace
{
juce::Rectangle<int> toJuce (layout::Rect r) { return { r.x, r.y, r.width, r.height }; }
}

KlangmorPluginWindow::KlangmorPluginWindow (KlangmorAudioProcessor& p, KlangmorProcessorEditor& e)
    : processor (p), editor (e), view (p)
{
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

    buildSections();

    startTimer (refreshTimerId, processor.refreshIntervalMs);
}

KlangmorPluginWindow::~KlangmorPluginWindow()
{
    stopTimer (refreshTimerId);
    stopTimer (lockRestoreTimerId);
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel (nullptr);
    openGLContext.detach();
}

//==============================================================================
void KlangmorPluginWindow::buildSections()
{
    backgroundImage.setImage (processor.sharedData->copyOf (processor.sharedData->background));

    addChildComponent (dropOverlay);
    dropOverlay.setBounds (toJuce (layout::place (layout::Place::dropOverlay)));

    startTimer (lockRestoreTimerId, lockRestoreDelayMs);
}

void KlangmorPluginWindow::refresh()
{
    view.enginesChanged();

    // A recalled snapshot is shown once; the slot is taken atomically so a recall that lands
    // between the read and the clear is not lost.
    view.takeRecalledSnapshot();
}

//==============================================================================
void KlangmorPluginWindow::refreshSkinBrightnessContrast()
{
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
    buildSections();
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
void KlangmorPluginWindow::mouseDown (const juce::MouseEvent&) {}

void KlangmorPluginWindow::sliderValueChanged (juce::Slider*) {}
void KlangmorPluginWindow::sliderDragStarted (juce::Slider*) {}
void KlangmorPluginWindow::sliderDragEnded (juce::Slider*) {}
void KlangmorPluginWindow::buttonClicked (juce::Button*) {}
void KlangmorPluginWindow::comboBoxChanged (juce::ComboBox*) {}
void KlangmorPluginWindow::changeListenerCallback (juce::ChangeBroadcaster*) {}
void KlangmorPluginWindow::actionListenerCallback (const juce::String&) {}

void KlangmorPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimerId)
        refresh();
    else if (timerID == lockRestoreTimerId)
        stopTimer (lockRestoreTimerId);
}

//==============================================================================
bool KlangmorPluginWindow::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    const auto extension = juce::File (files[0]).getFileExtension().toLowerCase();
    return extension == ".wav" || extension == ".flac" || extension == ".aif" || extension == ".aiff";
}

void KlangmorPluginWindow::showDropZoneFor (int x, int y)
{
    // Edges count as inside, as the drop itself does.
    const auto zone = dropOverlay.getBounds();
    const bool inside = x >= zone.getX() && x <= zone.getRight() && y >= zone.getY() && y <= zone.getBottom();
    dropOverlay.setVisible (inside);
}

void KlangmorPluginWindow::fileDragEnter (const juce::StringArray&, int x, int y) { showDropZoneFor (x, y); }
void KlangmorPluginWindow::fileDragMove (const juce::StringArray&, int x, int y) { showDropZoneFor (x, y); }
void KlangmorPluginWindow::fileDragExit (const juce::StringArray&) { dropOverlay.setVisible (false); }

void KlangmorPluginWindow::filesDropped (const juce::StringArray&, int, int)
{
    // Copying the dropped samples into the user folder belongs to the noise-sample menu.
    dropOverlay.setVisible (false);
}
