#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvo
{

// The dark framed sections of the interface. A framed panel draws its fill, then an outline in
// edgeColour one pixel taller than the black frame, so a thin lighter line shows below the frame.
// All of them let clicks through to the controls beneath; their owners set the plain colour and
// corner members and repaint.
// Threads: message thread only.

// A framed, filled panel; the owner fades it with its animator.
class RoundedBox : public juce::Component
{
public:
    RoundedBox();
    void paint (juce::Graphics& g) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour edgeColour { 0xff1f2122 };
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBox)
};

// The header bar's boxes: the same drawing, not buffered, because they sit under live texts.
class TorvoTopBox : public juce::Component
{
public:
    TorvoTopBox();
    void paint (juce::Graphics& g) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour edgeColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoTopBox)
};

// The frame alone, laid over controls that draw their own background.
class RoundedBoxFront : public juce::Component
{
public:
    RoundedBoxFront();
    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

    int cornerSize = 3;
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour edgeColour { 0xff1f2122 };
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxFront)
};

// The fill alone, laid under controls that a RoundedBoxFront frames.
class RoundedBoxBack : public juce::Component
{
public:
    RoundedBoxBack();
    void paint (juce::Graphics& g) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxBack)
};

} // namespace torvo
