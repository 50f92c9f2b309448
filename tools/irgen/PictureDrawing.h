#pragma once

// Drawing of the model pictures from resources/pictures.csv. Build-time tool code: the generator
// calls it on its main thread, without a display (juce::Graphics renders into a software image).

#include <juce_graphics/juce_graphics.h>

namespace klangmor::irgen
{

struct PictureRow
{
    juce::String file;
    juce::String kind;
    int variant = 0;
    juce::Colour body;
    juce::Colour accent;
    juce::String label;
};

// The fonts come from files so that the glyphs, and with them the PNG bytes, do not depend on
// the fonts installed on the build machine.
struct PictureFonts
{
    juce::File regular;
    juce::File bold;
};

constexpr int pictureWidth = 750;
constexpr int pictureHeight = 340;

std::vector<PictureRow> readPictureTable (const juce::String& path);

// A 750 x 340 ARGB image with a transparent background.
juce::Image drawPicture (const PictureRow& row, const PictureFonts& fonts);

} // namespace klangmor::irgen
