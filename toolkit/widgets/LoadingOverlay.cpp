/*
 * Draws a translucent veil, a caption with its dots and a dashed frame, all placed from the
 * current size. The timer only changes the dots and asks for a repaint.
 */
#include "toolkit/widgets/LoadingOverlay.h"

namespace torvo
{

const char* const LoadingOverlay::caption = "Loading";

LoadingOverlay::LoadingOverlay()
{
    setAlwaysOnTop (true);
}

juce::Colour LoadingOverlay::inkColour()
{
    return juce::Colour (0xff202020).brighter (0.15f);
}

void LoadingOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (veilArgb));

    const auto ink = inkColour();
    g.setColour (ink);
    g.setFont (juce::Font (captionHeight));

    // The caption ends just right of the centre and the dots start there, so the word stays put
    // while the dots grow.
    const int rowY = h / 2 - (int) captionHeight / 2;
    // At a width of 800 the caption ends at x = 450 and the dots begin there.
    g.drawText (caption, juce::Rectangle<int> (0, rowY, w / 2 + 50, (int) captionHeight), juce::Justification::centredRight, true);
    g.drawText (dots, juce::Rectangle<int> (w / 2 + 50, rowY, w / 2, (int) captionHeight), juce::Justification::centredLeft, true);

    // The lines are stroked around their centre, so 5 pixels at an inset of 7 cover 4.5 to 9.5
    // from the edge.
    const float l = frameInset, t = frameInset, r = (float) w - frameInset, b = (float) h - frameInset;
    const float dashes[] = { dashLength, dashLength };
    const juce::Line<float> sides[] = { { l, t, r, t }, { r, t, r, b }, { r, b, l, b }, { l, b, l, t } };
    for (const auto& side : sides)
        g.drawDashedLine (side, dashes, 2, frameThickness);
}

void LoadingOverlay::timerCallback()
{
    dots << ".";
    // The fourth dot triggers the clear, so the lengths run 1, 2, 3, 0 and repeat.
    if (dots.length() > maxDots)
        dots.clear();
    repaint();
}

} // namespace torvo
