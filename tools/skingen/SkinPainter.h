#pragma once

// Paints every skin picture by its file name (the names and sizes of toolkit/skin/SkinAssets.h):
// a dark theme whose lit states are blue. Everything is computed, with no fonts and no random
// source but a fixed seed, so every build writes the same bytes. Build-time tool code.

#include <juce_graphics/juce_graphics.h>

#include "tools/skingen/SvgWriter.h"

namespace klangmor::skingen
{
// An ARGB picture of the given size; invalid when the name is not one of the skin's.
juce::Image paintPicture (const juce::String& file, int width, int height);

// The fill layers of a vector icon; empty when the name is not one of the skin's.
std::vector<SvgLayer> vectorIcon (const juce::String& file);

// The window background at twice the 1030 x 460 design size.
juce::Image paintBackground (int width, int height);

// One knob filmstrip: frames of frameSize x frameSize stacked vertically.
juce::Image paintKnobStrip (int frameSize, int frames);
} // namespace klangmor::skingen
