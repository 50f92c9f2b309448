#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace torvo
{

// The red counter badge on the header's notification button. The owner writes count and repaints;
// zero or less draws nothing. Clicks pass through to the button beneath.
// Threads: message thread only.
class TorvoTopNotificationAmount : public juce::Component
{
public:
    TorvoTopNotificationAmount();
    void paint (juce::Graphics& g) override;

    int cornerSize = 1;
    int count = 0;
    juce::Colour badgeColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

    static constexpr float textHeight = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvoTopNotificationAmount)
};

} // namespace torvo
