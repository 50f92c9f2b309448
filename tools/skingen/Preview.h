#pragma once

#include <juce_graphics/juce_graphics.h>

namespace klangmor::skingen
{
// A contact sheet of the pictures in a generated folder, for looking at the skin as a whole.
// Developer aid (klangmor_skingen --preview); the build never calls it.
juce::Image previewSheet (const juce::File& folder);

// The background with the widgets' pictures and the captions where the window's layout puts them.
juce::Image previewWindow (const juce::File& folder);
} // namespace klangmor::skingen
