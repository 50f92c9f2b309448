/*
 * Paints a count as centred text on a rounded badge that lets mouse clicks through.
 */
#include "toolkit/widgets/TorvoTopNotificationAmount.h"

namespace torvo
{

TorvoTopNotificationAmount::TorvoTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

void TorvoTopNotificationAmount::paint (juce::Graphics& g)
{
    // A count of zero or less draws nothing, so the component can stay visible while empty.
    if (count <= 0)
        return;

    g.setColour (badgeColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), (float) cornerSize);

    g.setColour (textColour);
    g.setFont (juce::Font (textHeight, juce::Font::plain));
    g.drawText (juce::String (count), getLocalBounds().reduced (2), juce::Justification::centred, true);
}

} // namespace torvo
