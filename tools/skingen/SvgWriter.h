#pragma once

// Writes filled paths as an SVG document that JUCE's Drawable::createFromSVG reads back into the
// same shape: absolute commands only, non-zero fill rule, one path element per fill colour.
// Build-time tool code.

#include <juce_graphics/juce_graphics.h>

namespace klangmor::skingen
{
struct SvgLayer
{
    juce::Path path;
    juce::Colour fill;
};

juce::String pathData (const juce::Path& path);
juce::String svgDocument (int viewWidth, int viewHeight, const std::vector<SvgLayer>& layers);
} // namespace klangmor::skingen
