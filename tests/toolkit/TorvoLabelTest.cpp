/*
 * Builds a small label twice, once with a click action and once without, and feeds mouse events
 * straight into its handlers. It checks that the action decides both the hand cursor and the call
 * count, and that a press does not open the text editor.
 */
#include <gtest/gtest.h>

#include "toolkit/widgets/TorvoLabel.h"

namespace
{
juce::MouseEvent pressOn (juce::Component& target)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 4.0f, 4.0f },
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, now, { 4.0f, 4.0f }, now, 1, false };
}
} // namespace

TEST (TorvoLabel, ClickableCaptionShowsTheHandAndCallsItsAction)
{
    struct Case { bool clickable; juce::MouseCursor::StandardCursorType cursor; int calls; };
    for (const auto& c : { Case { true, juce::MouseCursor::PointingHandCursor, 1 },
                           Case { false, juce::MouseCursor::NormalCursor, 0 } })
    {
        TorvoLabel label ("caption", "OFF");
        label.setBounds (0, 0, 40, 12);
        int calls = 0;
        juce::Point<float> clickedAt;
        // The second case leaves onClick unset, so the label itself must cope with a press that
        // has no action, keeping the normal cursor and a count of 0.
        if (c.clickable)
            label.onClick = [&] (const juce::MouseEvent& e) { ++calls; clickedAt = e.position; };

        label.mouseEnter (pressOn (label));
        EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (c.cursor)) << c.clickable;
        label.mouseDown (pressOn (label));
        EXPECT_EQ (calls, c.calls);
        if (c.clickable)
            EXPECT_EQ (clickedAt, juce::Point<float> (4.0f, 4.0f));
        EXPECT_FALSE (label.isBeingEdited());
    }
}
