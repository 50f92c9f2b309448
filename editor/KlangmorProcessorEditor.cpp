#include "editor/KlangmorProcessorEditor.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/layout/DesignLayout.h"
#include "processor/KlangmorAudioProcessor.h"

KlangmorProcessorEditor::KlangmorProcessorEditor (KlangmorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) layout::canvasWidth / (double) layout::canvasHeight);

    const double scale = juce::jlimit (minimumScale, maximumScale, processor.windowScale);
    setSize ((int) (scale * layout::canvasWidth), (int) (scale * layout::canvasHeight));
    setOpaque (true);

    pluginWindow = std::make_unique<KlangmorPluginWindow> (processor, *this);
    addAndMakeVisible (*pluginWindow);
    applyScale();
    scheduleSave();

    // A double click anywhere on the corner (its children included) returns the window to 100 %.
    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);
    pluginWindow->addMouseListener (this, true);
}

KlangmorProcessorEditor::~KlangmorProcessorEditor()
{
    setLookAndFeel (nullptr);
    stopTimer(); // a pending save is dropped with the editor
    if (resizableCorner != nullptr)
        resizableCorner->removeMouseListener (this);
    pluginWindow.reset();
}

double KlangmorProcessorEditor::scaleForWidth (int width)
{
    return juce::jlimit (minimumScale, maximumScale, (double) width / (double) layout::canvasWidth);
}

void KlangmorProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (frameColourArgb));
}

void KlangmorProcessorEditor::resized()
{
    if (pluginWindow == nullptr)
        return;
    applyScale();
    scheduleSave();
    // JUCE keeps the corner at the bottom right itself; keep it above the window as well.
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
}

void KlangmorProcessorEditor::applyScale()
{
    processor.windowScale = scaleForWidth (getWidth());
    pluginWindow->setTransform (juce::AffineTransform::scale ((float) processor.windowScale));
    pluginWindow->setTopLeftPosition (0, 0);
}

void KlangmorProcessorEditor::scheduleSave()
{
    // Started only when idle, so a whole drag saves once, counted from its first step.
    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void KlangmorProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (resizableCorner != nullptr && e.eventComponent == resizableCorner.get() && e.getNumberOfClicks() >= 2)
        startTimer (cornerResetDelayMs);
}

void KlangmorProcessorEditor::timerCallback()
{
    if (getTimerInterval() == cornerResetDelayMs)
    {
        processor.windowScale = 1.0;
        setSize (layout::canvasWidth, layout::canvasHeight);
        resized();
        repaint();
        pluginWindow->repaint();
    }
    processor.saveGlobalSettings();
    stopTimer();
}
