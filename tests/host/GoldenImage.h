#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace klangmor::testhost
{

// How far a screenshot may stray from its golden image: font hinting, gradients and antialiasing
// move a few levels here and there between machines, a broken widget moves many pixels a lot.
struct ImageTolerance
{
    int channelLevels = 24;        // a pixel differs when any channel moves by more than this
    double differingFraction = 0.002; // the share of differing pixels still accepted
};

struct ImageDifference
{
    bool sameSize = false;
    int differingPixels = 0;
    double differingFraction = 1.0;
    int largestChannelDifference = 255;
    juce::Image map; // differing pixels in red over a dimmed copy of the expected image
};

ImageDifference compareImages (const juce::Image& actual, const juce::Image& expected, int channelLevels);

// Compares a screenshot with the golden PNG file. When it fails (or no golden file exists) the
// actual image and the difference map are written beside the build's test output, named after
// the golden file, so the change can be looked at; with KLANGMOR_UPDATE_GOLDEN=1 in the environment
// the actual image becomes the golden file instead.
::testing::AssertionResult matchesGolden (const juce::Image& actual, const juce::File& golden,
                                          ImageTolerance tolerance = {});

// Colours on a 3-pixel grid: a blank or half-painted window shows a handful, an editor hundreds.
int countColours (const juce::Image& image);

juce::Image loadPng (const juce::File& file);
bool savePng (const juce::Image& image, const juce::File& file);

} // namespace klangmor::testhost
