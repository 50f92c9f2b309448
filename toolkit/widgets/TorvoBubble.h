#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvo
{

// A small speech bubble over a window: a rounded box in the look-and-feel's bubble colours with one
// line of text; a click on it dismisses it with a fade.
// Threads: message thread only.
class TorvoBubble : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit TorvoBubble (float maxAlpha = 1.0f);

    void setText (const juce::String& newText);
    const juce::String& getText() const { return text; }
    void setFont (const juce::Font& newFont);

    // Fades in from hidden over fadeMs and sends a change message.
    void fadeIn();
    // Fades out and hides; nothing when already transparent.
    void dismiss();

    float getMaxAlpha() const { return maxAlpha; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr int fadeMs = 300;

private:
    const float maxAlpha;
    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoBubble)
};

} // namespace torvo
