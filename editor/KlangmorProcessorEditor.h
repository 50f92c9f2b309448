#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class KlangmorAudioProcessor;
class KlangmorPluginWindow;

// The host-facing editor: a resizable frame with a fixed aspect ratio that holds the one plug-in
// window and scales it as a whole. It also decides when the window size is saved: 1.5 s after the
// editor opens or a resize begins (later steps of the same drag do not postpone it), and 100 ms
// after a double click on the resize corner, which first returns the window to 100 %. Closing
// the editor before then drops the write.
// Threads: message thread only.
class KlangmorProcessorEditor : public juce::AudioProcessorEditor,
                                private juce::Timer
{
public:
    explicit KlangmorProcessorEditor (KlangmorAudioProcessor& processor);
    ~KlangmorProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    static constexpr int minimumWidth = 515, minimumHeight = 230;
    static constexpr int maximumWidth = 2060, maximumHeight = 920;
    static constexpr double minimumScale = 0.5, maximumScale = 2.0;
    static constexpr int saveDelayMs = 1500;
    static constexpr int cornerResetDelayMs = 100;
    static constexpr juce::uint32 frameColourArgb = 0xff2c2c2d;

    // The scale the window is shown at for an editor width.
    static double scaleForWidth (int width);
    // The editor size that shows the window at a scale. The stored scale is the width it was
    // last shown at over 1030, so it reads back as that very width, and the height is the one
    // the fixed aspect ratio gives that width (as the corner and the constrainer give it).
    static juce::Point<int> sizeForScale (double scale);

    KlangmorPluginWindow* getPluginWindow() const noexcept { return pluginWindow.get(); }
    juce::Component* getResizeCorner() const noexcept { return resizableCorner.get(); }
    bool isSavePending() const { return isTimerRunning(); }
    int getPendingSaveDelayMs() const { return isTimerRunning() ? getTimerInterval() : 0; }

private:
    void timerCallback() override;
    void applyScale();
    void scheduleSave();

    std::unique_ptr<KlangmorPluginWindow> pluginWindow;
    KlangmorAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KlangmorProcessorEditor)
};
