/*
 * Reads, writes and compares PNG screenshots pixel by pixel and turns the outcome into a gtest
 * result. matchesGolden drives the rest: it loads the golden file, has compareImages measure the
 * drift and build a map, then judges the numbers against the tolerance and saves pictures on
 * failure. Failures to read travel as invalid images rather than errors, so validity is checked
 * before sizes or pixels are used. The only state kept between calls is the files on disk.
 */
#include "GoldenImage.h"

#include <cstdlib>
#include <set>

namespace klangmor::testhost
{

// Reads every third pixel in both directions, so a 1030x460 image costs 344 x 154 reads; detail
// lying between grid points is not counted. A null image gives 0.
int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

// A file that cannot be opened or decoded comes back as an invalid image, which callers detect
// with isValid().
juce::Image loadPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    return stream.openedOk() ? juce::PNGImageFormat().decodeImage (stream) : juce::Image();
}

bool savePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A JUCE FileOutputStream on an existing file appends, so without the delete the new PNG would
    // land behind the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

ImageDifference compareImages (const juce::Image& actual, const juce::Image& expected, int channelLevels)
{
    // The defaults describe the worst case. An invalid image or a size mismatch returns them
    // unchanged, with a fraction of 1.0 but differingPixels still 0 and no map, so check sameSize
    // before trusting the pixel count.
    ImageDifference result;

    if (! actual.isValid() || ! expected.isValid() || actual.getBounds() != expected.getBounds())
        return result;

    result.sameSize = true;
    // Starts from 0 because the default of 255 would win every std::max below.
    result.largestChannelDifference = 0;
    // The map is not cleared on creation; the loop writes each of its pixels.
    result.map = juce::Image (juce::Image::RGB, expected.getWidth(), expected.getHeight(), false);

    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (result.map, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < expected.getHeight(); ++y)
    {
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            // Compared as seen: over black, as an opaque window shows them.
            const auto pa = a.getPixelColour (x, y), pe = e.getPixelColour (x, y);
            const auto ca = juce::Colours::black.overlaidWith (pa), ce = juce::Colours::black.overlaidWith (pe);
            // The largest single channel counts, not the sum: a shift of 20 in red, green and blue
            // together is a difference of 20, which passes at 24 levels.
            const auto difference = std::max ({ std::abs (ca.getRed() - ce.getRed()),
                                                std::abs (ca.getGreen() - ce.getGreen()),
                                                std::abs (ca.getBlue() - ce.getBlue()) });

            result.largestChannelDifference = std::max (result.largestChannelDifference, difference);

            if (difference > channelLevels)
            {
                ++result.differingPixels;
                m.setPixelColour (x, y, juce::Colours::red);
            }
            else
            {
                m.setPixelColour (x, y, ce.withMultipliedBrightness (0.35f));
            }
        }
    }

    // With 30 changed pixels in a 100x60 picture this gives 0.005.
    result.differingFraction = (double) result.differingPixels / ((double) expected.getWidth() * expected.getHeight());
    return result;
}

::testing::AssertionResult matchesGolden (const juce::Image& actual, const juce::File& golden, ImageTolerance tolerance)
{
    if (! actual.isValid())
        return ::testing::AssertionFailure() << "no screenshot to compare with " << golden.getFullPathName();

    // Runs before the golden file is loaded, so it can create a missing one. Only the exact value
    // 1 updates; anything else compares as usual.
    if (const auto* update = std::getenv ("KLANGMOR_UPDATE_GOLDEN"); update != nullptr && juce::String (update) == "1")
    {
        if (! savePng (actual, golden))
            return ::testing::AssertionFailure() << "cannot write " << golden.getFullPathName();

        return ::testing::AssertionSuccess() << "updated " << golden.getFullPathName();
    }

    // Relative to the working directory at the time of the call; savePng creates the folder when
    // the first picture is written.
    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("golden-output");
    const auto actualFile = outputFolder.getChildFile (golden.getFileNameWithoutExtension() + "-actual.png");
    const auto expected = loadPng (golden);

    if (! expected.isValid())
    {
        savePng (actual, actualFile);
        return ::testing::AssertionFailure() << "no golden image at " << golden.getFullPathName() << "; the screenshot is in "
                                             << actualFile.getFullPathName() << " (review it, then run with KLANGMOR_UPDATE_GOLDEN=1)";
    }

    const auto difference = compareImages (actual, expected, tolerance.channelLevels);

    if (! difference.sameSize)
    {
        savePng (actual, actualFile);
        return ::testing::AssertionFailure() << "the screenshot is " << actual.getWidth() << "x" << actual.getHeight()
                                             << ", the golden image " << expected.getWidth() << "x" << expected.getHeight()
                                             << "; see " << actualFile.getFullPathName();
    }

    // A share equal to the tolerance still passes. At 0.002, a 1030x460 picture (473800 pixels)
    // may have 947 differing pixels, and 948 fail.
    if (difference.differingFraction > tolerance.differingFraction)
    {
        const auto mapFile = outputFolder.getChildFile (golden.getFileNameWithoutExtension() + "-difference.png");
        savePng (actual, actualFile);
        savePng (difference.map, mapFile);
        return ::testing::AssertionFailure() << difference.differingPixels << " pixels ("
                                             << difference.differingFraction * 100.0 << " %) differ from "
                                             << golden.getFullPathName() << " by more than " << tolerance.channelLevels
                                             << " levels; see " << actualFile.getFullPathName() << " and " << mapFile.getFullPathName();
    }

    return ::testing::AssertionSuccess();
}

} // namespace klangmor::testhost
