/*
 * Draws, places and fades the two bubbles under a knob, and writes a typed value to its parameter.
 * In both, the text is set first, since that also sets the bounds, and fadeIn then starts from
 * alpha 0. A hide timer later hands over to a snapshot that fades while the bubble itself is
 * already hidden. Alpha and visibility together are therefore the state: hidden with alpha still
 * up means a fade-out is running, and finishFades settles it before the bubble is shown again.
 */
#include "toolkit/widgets/TorvoKnobBubbles.h"

#include "toolkit/widgets/ParameterWrites.h"

#include <cmath>

namespace torvo
{
namespace
{
constexpr int fadeMs = 300;
constexpr float cornerRadius = 7.0f;
constexpr int editBubbleHeight = 28;
constexpr int editMinimumWidth = 50;
constexpr int editCaretSpace = 2;
constexpr int bubbleGapBelowKnob = 5;
constexpr int escapeHideMs = 250;
constexpr int focusLostHideMs = 500;
constexpr float editFontHeight = 14.0f;
const juce::Colour editTextColour (0xff202020);

juce::Font sliderPopupFont (TorvoKnob& knob)
{
    // A look-and-feel need not implement the slider methods; one that does not gets a plain 14
    // point font.
    if (auto* methods = dynamic_cast<juce::Slider::LookAndFeelMethods*> (&knob.getLookAndFeel()))
        return methods->getSliderPopupFont (knob);
    return juce::Font (14.0f);
}

// A fade to alpha 0 that leaves the component itself hidden at once: a snapshot fades in its
// place, so nothing of the bubble takes clicks while it goes.
void fadeAwayThroughProxy (juce::ComponentAnimator& animator, juce::Component& bubble)
{
    // The snapshot is taken from the bubble as it looks now, so this has to come before the bubble
    // is hidden.
    animator.animateComponent (&bubble, bubble.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    bubble.setVisible (false);
}
} // namespace

void paintKnobBubbleBody (juce::Graphics& g, const juce::Component& bubble, const TorvoKnob& knob)
{
    // Inset by one pixel on each side so that the outline, which is centred on the edge, is not
    // clipped.
    const auto body = juce::Rectangle<float> (1.0f, 1.0f, (float) bubble.getWidth() - 2.0f, (float) bubble.getHeight() - 2.0f);
    g.setColour (knob.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (body, cornerRadius);
    g.setColour (knob.findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (body, cornerRadius, 1.0f);
}

//==============================================================================
TorvoKnob::TorvoBubbleKnob::TorvoBubbleKnob (TorvoKnob& ownerKnob, float maximumAlpha)
    : knob (ownerKnob), maxAlpha (maximumAlpha), font (sliderPopupFont (ownerKnob))
{
    setAlwaysOnTop (true);
    // As a child of the host the bubble would otherwise inherit the host's look-and-feel instead
    // of the knob's.
    setLookAndFeel (&knob.getLookAndFeel());
    // The bubble may lie over other controls, so it lets their clicks through.
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
    setVisible (false);
}

TorvoKnob::TorvoBubbleKnob::~TorvoBubbleKnob()
{
    stopTimer();
    // Stops the fades where they are, without moving a bubble that is being destroyed to its final
    // state.
    animator.cancelAllAnimations (false);
    setLookAndFeel (nullptr);
}

void TorvoKnob::TorvoBubbleKnob::setText (const juce::String& newText)
{
    // Has to come before setBounds: ending a fade puts the bubble at that fade's target bounds and
    // would undo the new position.
    finishFades();
    text = newText;

    const int textWidth = (int) std::ceil (font.getStringWidthFloat (text));
    const int width = textWidth + 21;
    const int height = (int) (1.6f * font.getHeight()) + 3;
    // Centres the bubble under the knob. For a 50 pixel knob at x = 100 and text 30 wide, the
    // bubble is 51 wide and starts at 100 + (50 − 30 − 20) / 2 = 100. Text wider than the knob
    // makes the last term negative and moves the bubble left.
    const int x = knob.getX() + (int) knob.bubbleOffsetX + (knob.getWidth() - textWidth - 20) / 2;
    const int y = knob.getY() + (int) knob.bubbleOffsetY + knob.getHeight() + bubbleGapBelowKnob;
    setBounds (x, y, width, height);
    repaint();
}

void TorvoKnob::TorvoBubbleKnob::fadeIn()
{
    // Stopped even when the bubble is already up, so an older hide delay cannot end it during new
    // use. Callers that want it to hide start the timer after this call.
    stopTimer();
    if (getAlpha() != 0.0f)
        return;
    setVisible (true);
    animator.animateComponent (this, getBounds(), maxAlpha, fadeMs, false, 1.0, 1.0);
}

void TorvoKnob::TorvoBubbleKnob::timerCallback()
{
    // JUCE timers repeat until stopped, and this one should fire once per start.
    stopTimer();
    if (getAlpha() > 0.0f && isVisible())
        fadeAwayThroughProxy (animator, *this);
    setVisible (false);
}

void TorvoKnob::TorvoBubbleKnob::paint (juce::Graphics& g)
{
    // Suppression leaves the bubble blank but does not change its timers or fades.
    if (knob.bubbleSuppressed)
        return;

    paintKnobBubbleBody (g, *this, knob);
    g.setColour (knob.findColour (juce::TooltipWindow::textColourId));
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}

//==============================================================================
TorvoKnob::TorvoBubbleEditValueKnob::TorvoBubbleEditValueKnob (TorvoKnob& ownerKnob, float maximumAlpha)
    : knob (ownerKnob), maxAlpha (maximumAlpha)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&knob.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
    setWantsKeyboardFocus (true);

    editor.setJustification (juce::Justification::centred);
    editor.setFont (juce::Font (editFontHeight));
    editor.setColour (juce::TextEditor::textColourId, editTextColour);
    // A placeholder set without notifying anyone; showText replaces it before the bubble is shown.
    editor.setText ("0", false);
    editor.setWantsKeyboardFocus (true);
    editor.addListener (this);
    addAndMakeVisible (editor);
}

TorvoKnob::TorvoBubbleEditValueKnob::~TorvoBubbleEditValueKnob()
{
    stopTimer();
    animator.cancelAllAnimations (false);
    editor.removeListener (this);
    setLookAndFeel (nullptr);
}

// Sets text and bounds together, so call it again whenever the text changes.
void TorvoKnob::TorvoBubbleEditValueKnob::showText (const juce::String& newText)
{
    const int askedWidth = knob.editBubbleWidth > 0 ? knob.editBubbleWidth : juce::jmax (editMinimumWidth, knob.getWidth());
    // The asked width suits most values, but the longest texts ("-12.0 dB" in 14 points) need
    // more: the bubble grows until the editor shows the whole text (its border, its indent and
    // the caret's room at the right end besides), and stays centred under the knob.
    const auto border = editor.getBorder();
    const int textWidth = (int) std::ceil (editor.getFont().getStringWidthFloat (newText));
    const int fittedWidth = textWidth + editor.getLeftIndent() + border.getLeftAndRight() + editCaretSpace;
    const int width = juce::jmax (askedWidth, fittedWidth);
    // For a 40 pixel knob with no width set, 50 is asked. A text of 55 with indent 4, borders 2
    // and caret room 2 needs 63, so the bubble starts (63 − 40) / 2 = 11 pixels left of the knob.
    setBounds (knob.getX() + (int) knob.bubbleOffsetX - (width - knob.getWidth()) / 2,
               knob.getY() + (int) knob.bubbleOffsetY + knob.getHeight() + bubbleGapBelowKnob,
               width, editBubbleHeight);
    editor.setBounds (0, -2, width, editBubbleHeight);
    editor.setText (newText, false);
    repaint();
}

void TorvoKnob::TorvoBubbleEditValueKnob::fadeIn()
{
    stopTimer();
    if (getAlpha() != 0.0f)
        return;
    setVisible (true);
    animator.animateComponent (this, getBounds(), maxAlpha, fadeMs, false, 1.0, 1.0);
}

// May be called repeatedly, as it is during a drag: once the bubble is hidden, the visibility test
// keeps a running fade from being started again.
void TorvoKnob::TorvoBubbleEditValueKnob::fadeOut()
{
    stopTimer();
    if (getAlpha() > 0.0f && isVisible())
        fadeAwayThroughProxy (animator, *this);
    setVisible (false);
}

void TorvoKnob::TorvoBubbleEditValueKnob::timerCallback()
{
    fadeOut();
}

void TorvoKnob::TorvoBubbleEditValueKnob::paint (juce::Graphics& g)
{
    paintKnobBubbleBody (g, *this, knob);
}

void TorvoKnob::TorvoBubbleEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    auto* parameter = knob.parameter;
    if (parameter == nullptr)
        return;

    // A text the parameter cannot read leaves the value alone rather than sending garbage on.
    const float value = parameter->getValueForText (editor.getText());
    // The finite test comes first because clamping does not remove a NaN. A readable text beyond
    // the range ends at the nearest limit, so 1.2 is written as 1.0. The slider is not moved here;
    // it follows through syncFromParameter.
    if (std::isfinite (value))
        ParameterWrites::writeWithoutGesture (parameter, juce::jlimit (0.0f, 1.0f, value));

    // The new value's text may be longer than the one the bubble opened with.
    showText (parameter->getText (parameter->getValue(), editTextLength));
    if (editor.isShowing())
        editor.grabKeyboardFocus();
    editor.selectAll();
}

// Leaves without writing. The abandoned text does no harm, as showText replaces it at the next
// opening.
void TorvoKnob::TorvoBubbleEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    startHideTimer (escapeHideMs);
}

void TorvoKnob::TorvoBubbleEditValueKnob::textEditorFocusLost (juce::TextEditor&)
{
    // The delay leaves time to come back: reopening the bubble calls fadeIn, which stops this
    // timer.
    startHideTimer (focusLostHideMs);
}

} // namespace torvo
