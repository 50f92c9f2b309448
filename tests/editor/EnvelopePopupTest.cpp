/*
 * Drives the attack knob of the noise envelope popup and watches what reaches the processor's
 * parameter. A listener on that parameter counts value changes and records gesture starts and
 * ends, which is how a drag is told from a plain value write. One test binds the popup to a
 * processor; the other passes a null one and checks that the same parameter stays untouched and
 * that repeated layout adds no labels.
 */
#include "GuiTestSupport.h"
#include "editor/ProcessorView.h"

#include "editor/popups/EnvelopePopup.h"
#include "processor/KlangmorAudioProcessor.h"

namespace
{
// Keeps gesture calls in arrival order, so one comparison with begin, end catches a missing,
// doubled or reversed call.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
    int changes = 0;
    juce::StringArray events;
};

} // namespace

TEST (EnvelopePopup, KnobsWriteEveryChangeAndOnlyDragsAreGestures)
{
    KlangmorAudioProcessor processor;
    EnvelopePopup popup (&processor);
    popup.setBounds (EnvelopePopup::placeX, EnvelopePopup::placeY, EnvelopePopup::placeWidth, EnvelopePopup::placeHeight);

    auto* attack = ProcessorView::findParameterNamed (processor, "Noise Envelope Attack");
    ASSERT_NE (attack, nullptr);
    GestureLog log;
    attack->addListener (&log);

    auto& knob = popup.getAttackKnob();
    EXPECT_EQ (knob.getPosition(), juce::Point<int> (20, 35));
    EXPECT_EQ (knob.getWidth(), 31);
    EXPECT_FALSE (knob.lockEnabled);

    // A drag through the knob's own mouse handling, as a user makes it.
    const auto down = knob.getLocalBounds().getCentre().toFloat();
    // Sets JUCE's global modifier state along with the event's own, so code that reads either one
    // sees the same button held.
    const auto event = [&] (juce::Point<float> at, juce::ModifierKeys mods) {
        juce::ModifierKeys::currentModifiers = mods;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &knob, &knob, now, down, now, 1, at != down);
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    knob.mouseDown (event (down, left));
    for (float dy : { 10.0f, 20.0f, 30.0f })
        knob.mouseDrag (event (down - juce::Point<float> (0.0f, dy), left));
    knob.mouseUp (event (down - juce::Point<float> (0.0f, 30.0f), {}));
    // The modifier state is static; a left button left held here would leak into later tests.
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ (log.events, juce::StringArray ({ "begin", "end" }));
    EXPECT_GE (log.changes, 1);
    EXPECT_FLOAT_EQ (attack->getValue(), (float) knob.getValue());

    // A value change outside a drag (the wheel, a double click) is written without a gesture.
    knob.setValue (0.7, juce::sendNotificationSync);
    EXPECT_EQ (log.events.size(), 2);
    EXPECT_FLOAT_EQ (attack->getValue(), 0.7f);
    // The log is destroyed before the popup and the processor, so it has to leave the parameter's
    // listener list first.
    attack->removeListener (&log);
}

TEST (EnvelopePopup, UnboundKnobWritesNothingAndLabelsAreNotDuplicated)
{
    KlangmorAudioProcessor processor;
    EnvelopePopup popup (nullptr);
    auto* attack = ProcessorView::findParameterNamed (processor, "Noise Envelope Attack");
    GestureLog log;
    attack->addListener (&log);

    popup.setBounds (0, 0, EnvelopePopup::placeWidth, EnvelopePopup::placeHeight);
    popup.getAttackKnob().setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (log.changes, 0);
    EXPECT_TRUE (log.events.isEmpty());
    attack->removeListener (&log);

    EXPECT_EQ (popup.getNumLabels(), 3);
    popup.layoutContent();
    popup.layoutContent();
    EXPECT_EQ (popup.getNumLabels(), 3);
    // Counts the real child components as well, so a label added twice but tallied once would
    // still be found.
    int labelChildren = 0;
    for (auto* child : popup.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            ++labelChildren;
    EXPECT_EQ (labelChildren, 3);

    guitest::savePng (guitest::snapshot (popup), "envelope-popup");
}
