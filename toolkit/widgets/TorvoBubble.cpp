/*
 * Shows one line of text in a component that starts hidden and transparent, fades in to its
 * maximum alpha and out to nothing. Both directions send their change message as the fade begins,
 * not when it ends.
 */
#include "toolkit/widgets/TorvoBubble.h"

namespace torvo
{

TorvoBubble::TorvoBubble (float alpha) : maxAlpha (alpha)
{
    setAlwaysOnTop (true);
    setAlpha (0.0f);
    setVisible (false);
}

void TorvoBubble::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void TorvoBubble::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void TorvoBubble::fadeIn()
{
    // Stops a fade still running on the bubble, without jumping to its end, before starting over
    // from zero.
    animator.cancelAnimation (this, false);
    setAlpha (0.0f);
    setVisible (true);
    // No snapshot here: the bubble itself is visible during the fade and can be clicked.
    animator.animateComponent (this, getBounds(), maxAlpha, fadeMs, false, 1.0, 1.0);
    sendChangeMessage();
}

void TorvoBubble::dismiss()
{
    if (getAlpha() <= 0.0f)
        return;

    // A fading picture takes the bubble's place; the bubble itself is hidden and transparent at
    // once, so a second dismiss during the fade does nothing.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    setAlpha (0.0f);
    setVisible (false);
    sendChangeMessage();
}

void TorvoBubble::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void TorvoBubble::paint (juce::Graphics& g)
{
    // Half a pixel in, the one-pixel outline falls on whole pixels instead of being cut at the
    // bounds.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);

    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace torvo
