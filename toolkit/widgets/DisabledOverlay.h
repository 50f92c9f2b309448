#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Dims a switched-off module panel while leaving its controls usable: clicks pass through.
// Threads: message thread only.
class DisabledOverlay : public juce::Component
{
public:
    DisabledOverlay();
    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 dimArgb = 0x95191b1c;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisabledOverlay)
};
