/*
 * Paints one translucent fill, cached as an image between repaints.
 */
#include "toolkit/widgets/DisabledOverlay.h"

DisabledOverlay::DisabledOverlay()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void DisabledOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimArgb));
}
