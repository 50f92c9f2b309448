#include "toolkit/widgets/TorvoLabel.h"

void TorvoLabel::mouseEnter (const juce::MouseEvent&)
{
    if (onClick)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The label's own click-to-edit handling is left out on purpose: a caption is never edited.
void TorvoLabel::mouseDown (const juce::MouseEvent& e)
{
    if (onClick)
        onClick (e);
}
