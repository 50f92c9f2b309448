#include <gtest/gtest.h>

#include "toolkit/skin/SharedData.h"

namespace
{
juce::Image filled (juce::Image::PixelFormat format, juce::Colour colour)
{
    juce::Image image (format, 4, 3, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (SharedDataFormula, ContrastFactorAndChannelValues)
{
    struct Case
    {
        float brightness, contrast, factor;
        juce::uint8 in, out;
    };
    const Case cases[] = {
        { 0.0f,  0.1f, 1.0809f, 100,  97 },   // (100 − 128) × 1.0809 + 128 = 97.7
        { 0.0f, -0.1f, 0.9251f, 100, 102 },   // 102.1
        { 0.1f,  0.0f, 1.0f,    100, 112 },   // + 12.8
        { 0.5f,  0.0f, 1.0f,    200, 255 },   // saturates
        { -0.5f, 0.0f, 1.0f,     50,   0 },   // stops at 0
        { 0.1f,  0.1f, 1.0809f, 250, 255 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "b " << c.brightness << " c " << c.contrast);
        EXPECT_NEAR (SharedData::contrastFactor (c.contrast), c.factor, 1.0e-4f);
        const auto out = SharedData::applyBrightnessContrast (filled (juce::Image::RGB, juce::Colour::greyLevel (c.in / 255.0f)),
                                                              c.brightness, c.contrast);
        const auto pixel = out.getPixelAt (2, 1);
        EXPECT_EQ (pixel.getRed(), c.out);
        EXPECT_EQ (pixel.getGreen(), c.out);
        EXPECT_EQ (pixel.getBlue(), c.out);
    }
}

TEST (SharedDataFormula, ContrastIsLimitedInTheStore)
{
    // At 2.59 the denominator is zero; past it the factor turns negative.
    EXPECT_EQ (SharedData::limitContrast (2.59f), SharedData::contrastLimit);
    EXPECT_EQ (SharedData::limitContrast (-9.0f), -SharedData::contrastLimit);
    EXPECT_EQ (SharedData::limitContrast (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    const auto source = filled (juce::Image::RGB, juce::Colour (0xff204060));
    const auto huge = SharedData::applyBrightnessContrast (source, 0.0f, 3.0f);
    const auto limit = SharedData::applyBrightnessContrast (source, 0.0f, SharedData::contrastLimit);
    EXPECT_EQ (huge.getPixelAt (0, 0).getARGB(), limit.getPixelAt (0, 0).getARGB());
}

TEST (SharedDataFormula, AlphaStaysAndTransparentStaysTransparent)
{
    auto image = filled (juce::Image::ARGB, juce::Colours::transparentBlack);
    image.setPixelAt (1, 1, juce::Colour ((juce::uint8) 100, 100, 100, (juce::uint8) 128));
    const auto out = SharedData::applyBrightnessContrast (image, 0.1f, 0.0f);

    EXPECT_EQ (out.getPixelAt (0, 0).getARGB(), 0u);
    const auto half = out.getPixelAt (1, 1);
    EXPECT_EQ (half.getAlpha(), 128);
    // Adjusted on the unpremultiplied value: the stored 100 reads back as 99 at this alpha, the
    // formula makes it 111, and that is premultiplied again. On the premultiplied value (50) the
    // result would read back far brighter.
    auto expected = filled (juce::Image::ARGB, juce::Colours::transparentBlack);
    expected.setPixelAt (0, 0, juce::Colour ((juce::uint8) 111, 111, 111, (juce::uint8) 128));
    EXPECT_EQ (half.getARGB(), expected.getPixelAt (0, 0).getARGB());
    // The given image is left alone.
    EXPECT_NEAR (image.getPixelAt (1, 1).getRed(), 100, 1);
}

TEST (SharedDataStore, TwoPointersShareOneInstanceAndTheLastReleaseDestroysIt)
{
    SharedData* first = nullptr;
    {
        juce::SharedResourcePointer<SharedData> a;
        juce::SharedResourcePointer<SharedData> b;
        EXPECT_EQ (&*a, &*b);
        EXPECT_EQ (a.getReferenceCount(), 2);
        first = &*a;
    }
    juce::SharedResourcePointer<SharedData> c;
    EXPECT_EQ (c.getReferenceCount(), 1);
    juce::ignoreUnused (first);
}
