#pragma once

#include "toolkit/widgets/TorvoKnob.h"

namespace torvo
{

// The fading bubble under a knob that shows its value while the knob is used. A child of the
// knob's bubble host, placed in the host's coordinates next to the knob.
//
// Threads: message thread only.
class TorvoKnob::TorvoBubbleKnob : public juce::Component,
                                   private juce::Timer
{
public:
    TorvoBubbleKnob (TorvoKnob& ownerKnob, float maximumAlpha);
    ~TorvoBubbleKnob() override;

    // Ends any running fade first, so a fade-in always starts from alpha 0.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void fadeIn();
    // The hide timer: the bubble fades out when it runs out.
    void startHideTimer (int milliseconds) { startTimer (milliseconds); }
    bool isHideTimerRunning() const noexcept { return isTimerRunning(); }
    // The end of every running fade, at once.
    void finishFades() { animator.cancelAllAnimations (true); }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    TorvoKnob& knob;
    float maxAlpha;
    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoBubbleKnob)
};

// The bubble with a text field for typing a knob's value. Return writes the parameter through
// its own text-to-value function, without a change gesture, as a typed value is one discrete
// edit that the host records as such.
//
// Threads: message thread only.
class TorvoKnob::TorvoBubbleEditValueKnob : public juce::Component,
                                            private juce::Timer,
                                            private juce::TextEditor::Listener
{
public:
    TorvoBubbleEditValueKnob (TorvoKnob& ownerKnob, float maximumAlpha);
    ~TorvoBubbleEditValueKnob() override;

    void showText (const juce::String& newText);
    void fadeIn();
    void fadeOut();
    // The hide timer: the bubble fades out when it runs out.
    void startHideTimer (int milliseconds) { startTimer (milliseconds); }
    bool isHideTimerRunning() const noexcept { return isTimerRunning(); }
    void finishFades() { animator.cancelAllAnimations (true); }

    juce::TextEditor& getTextEditor() noexcept { return editor; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    TorvoKnob& knob;
    float maxAlpha;
    juce::TextEditor editor;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoBubbleEditValueKnob)
};

// The rounded body both bubbles share, in the knob's bubble colours.
void paintKnobBubbleBody (juce::Graphics&, const juce::Component& bubble, const TorvoKnob& knob);

} // namespace torvo
