#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A caption that can act as a small text button: with onClick set, it shows the pointing hand
// and a press calls it. Without onClick it is a plain label that ignores clicks.
//
// Threads: message thread only.
class TorvoLabel : public juce::Label
{
public:
    using juce::Label::Label;

    std::function<void (const juce::MouseEvent&)> onClick;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoLabel)
};
