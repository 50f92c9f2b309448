#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvo
{

// Covers the whole window while the skin pictures are re-rendered: a caption with dots that grow
// one step per tick, in a dashed frame. Unlike the other overlays it takes every click, so nothing
// beneath can be used until the owner hides it.
// Threads: message thread only. The owner starts the timer with tickMs when a re-render begins
// and stops it and hides the overlay when it ends.
class LoadingOverlay : public juce::Component,
                       public juce::Timer
{
public:
    LoadingOverlay();
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    juce::String dots;

    static constexpr int tickMs = 350;
    static constexpr int maxDots = 3;
    static constexpr juce::uint32 veilArgb = 0x8cc9c9c9;
    static constexpr float captionHeight = 50.0f;
    static constexpr float frameInset = 7.0f;
    static constexpr float frameThickness = 5.0f;
    static constexpr float dashLength = 12.0f;
    static const char* const caption;

    // The caption's and the frame's colour: 0xff202020 brightened by 0.15.
    static juce::Colour inkColour();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingOverlay)
};

} // namespace torvo
