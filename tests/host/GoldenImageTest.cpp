// The golden-image comparison that screenshot tests rest on: what it lets through, what it
// catches, and what it leaves behind for a person to look at.

#include "GoldenImage.h"

#include <gtest/gtest.h>

using namespace klangmor::testhost;

namespace
{
    // A small picture with edges, text-like detail and a gradient, like a piece of an editor.
    juce::Image makePicture()
    {
        juce::Image image (juce::Image::RGB, 100, 60, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkgrey, 0, 0, juce::Colours::lightblue, 100, 60, false));
        g.fillAll();
        g.setColour (juce::Colours::orange);
        g.fillEllipse (10, 10, 30, 30);
        g.setColour (juce::Colours::white);
        g.fillRect (50, 20, 40, 4);
        return image;
    }

    juce::Image withPixels (juce::Image image, int count, int levels)
    {
        image = image.createCopy();

        // Distinct pixels spread over the picture (7919 is prime to the pixel count), each moved by
        // exactly `levels` in red, away from the nearer end of the range.
        const auto total = image.getWidth() * image.getHeight();

        for (int i = 0; i < count; ++i)
        {
            const auto p = (int) (((long) i * 7919) % total);
            const auto x = p % image.getWidth(), y = p / image.getWidth();
            const auto c = image.getPixelAt (x, y);
            const auto red = c.getRed() < 128 ? c.getRed() + levels : c.getRed() - levels;
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) red, c.getGreen(), c.getBlue()));
        }

        return image;
    }
}

TEST (GoldenImage, AcceptsSmallDriftAndCatchesRealChanges)
{
    const auto golden = makePicture();
    const auto total = golden.getWidth() * golden.getHeight(); // 6000 pixels

    struct Case
    {
        const char* what;
        juce::Image actual;
        bool matches;
    };

    const Case cases[] {
        { "the same picture", golden.createCopy(), true },
        { "every pixel a few levels off", withPixels (golden, total, 10), true },
        { "a few pixels far off, under the share allowed", withPixels (golden, 10, 120), true },
        { "many pixels far off", withPixels (golden, total / 50, 120), false },
        { "a widget missing", [&] { auto i = golden.createCopy(); juce::Graphics g (i); g.setColour (juce::Colours::black); g.fillRect (5, 5, 40, 40); return i; }(), false },
        { "another size", golden.rescaled (50, 30), false },
        { "no picture at all", juce::Image(), false },
    };

    // Failed comparisons leave their pictures in the working folder: a scratch one here.
    const auto folder = juce::File::createTempFile ("golden");
    folder.createDirectory();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    const auto goldenFile = folder.getChildFile ("picture.png");
    ASSERT_TRUE (savePng (golden, goldenFile));

    for (const auto& c : cases)
        EXPECT_EQ ((bool) matchesGolden (c.actual, goldenFile), c.matches) << c.what;

    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

TEST (GoldenImage, CountsTheDifferenceAndMapsIt)
{
    const auto golden = makePicture();
    const auto difference = compareImages (withPixels (golden, 30, 100), golden, 24);

    ASSERT_TRUE (difference.sameSize);
    EXPECT_EQ (difference.differingPixels, 30);
    EXPECT_NEAR (difference.differingFraction, 30.0 / 6000.0, 1e-12);
    EXPECT_EQ (difference.largestChannelDifference, 100);
    EXPECT_EQ (difference.map.getPixelAt (0, 0), juce::Colours::red) << "the first changed pixel is marked";
    EXPECT_NE (difference.map.getPixelAt (1, 1), juce::Colour (juce::Colours::red));
}

TEST (GoldenImage, AMissingGoldenFailsAndLeavesTheScreenshotToReview)
{
    const auto folder = juce::File::createTempFile ("golden");
    folder.createDirectory();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    const auto result = matchesGolden (makePicture(), folder.getChildFile ("absent.png"));
    EXPECT_FALSE (result);
    EXPECT_NE (std::string (result.message()).find ("no golden image"), std::string::npos) << result.message();
    EXPECT_TRUE (loadPng (folder.getChildFile ("golden-output/absent-actual.png")).isValid());
    EXPECT_FALSE (folder.getChildFile ("absent.png").exists()) << "a golden image is only written when asked for";

    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}
