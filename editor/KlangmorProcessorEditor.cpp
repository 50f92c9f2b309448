#include "editor/KlangmorProcessorEditor.h"

#include "editor/KlangmorPluginWindow.h"
#include "editor/layout/DesignLayout.h"
#include "processor/KlangmorAudioProcessor.h"
#include "toolkit/TorvoLookAndFeel.h"

#include <vector>

namespace
{
// Text drawn with a plain juce::Font asks the default look-and-feel for its typeface, so while
// an editor is open its look-and-feel is the default one. Several instances can be open at once
// in one host: the newest open one is the default, and when the last closes the default that
// was there before comes back. Message thread only.
struct DefaultLookAndFeel
{
    static void opened (juce::LookAndFeel* lookAndFeel)
    {
        auto& s = state();
        if (s.open.empty())
            s.previous = &juce::LookAndFeel::getDefaultLookAndFeel();
        s.open.push_back (lookAndFeel);
        apply (lookAndFeel);
    }

    static void closed (juce::LookAndFeel* lookAndFeel)
    {
        auto& s = state();
        for (auto it = s.open.end(); it != s.open.begin();)
            if (*--it == lookAndFeel)
            {
                s.open.erase (it);
                break;
            }
        apply (s.open.empty() ? s.previous.get() : s.open.back());
    }

private:
    struct State
    {
        std::vector<juce::LookAndFeel*> open;
        juce::WeakReference<juce::LookAndFeel> previous;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    static void apply (juce::LookAndFeel* lookAndFeel)
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel)
            return;
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
        // Typefaces already looked up for the default font name belong to the old default.
        juce::Typeface::clearTypefaceCache();
    }
};
}

KlangmorProcessorEditor::KlangmorProcessorEditor (KlangmorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) layout::canvasWidth / (double) layout::canvasHeight);

    const auto size = sizeForScale (processor.windowScale);
    setSize (size.x, size.y);
    setOpaque (true);
    DefaultLookAndFeel::opened (processor.lookAndFeel.get());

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
    DefaultLookAndFeel::closed (processor.lookAndFeel.get());
}

double KlangmorProcessorEditor::scaleForWidth (int width)
{
    return juce::jlimit (minimumScale, maximumScale, (double) width / (double) layout::canvasWidth);
}

juce::Point<int> KlangmorProcessorEditor::sizeForScale (double scale)
{
    // width / 1030 x 1030 can land a hair below the width it came from, and truncating that lost
    // a pixel on every reopen. The allowance is far below a pixel and far above the rounding
    // error, so a scale such as 1.25 (1287.5 pixels) still opens 1287 wide as it always has.
    constexpr double allowancePixels = 1.0e-6;
    const double clamped = juce::jlimit (minimumScale, maximumScale, scale);
    const int width = (int) (clamped * layout::canvasWidth + allowancePixels);
    const int height = juce::roundToInt ((double) width * layout::canvasHeight / layout::canvasWidth);
    return { width, height };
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
