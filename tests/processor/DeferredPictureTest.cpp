#include "processor/DeferredPicture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A small picture with a different colour in every pixel, as PNG bytes.
juce::MemoryBlock makePng (juce::Image::PixelFormat format, int width, int height, int seed)
{
    juce::Image image (format, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7 + seed), (juce::uint8) (y * 13 + seed),
                                                  (juce::uint8) (x * y + seed), (juce::uint8) (format == juce::Image::ARGB ? 40 + x : 255)));
    juce::MemoryOutputStream out;
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    return out.getMemoryBlock();
}

juce::Image decodedDirectly (const juce::MemoryBlock& png)
{
    return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// A picture is as its PNG says, and decodes only when its pixels are first read: by a reader, by
// drawing it, or by copying it.
TEST (DeferredPicture, DecodesOnFirstReadToThePixelsOfItsPng)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        std::function<void (const juce::Image&)> firstRead;
    };
    const Case cases[] {
        { "read, with alpha", juce::Image::ARGB, [] (const juce::Image& p) { (void) p.getPixelAt (1, 1); } },
        { "read, opaque", juce::Image::RGB, [] (const juce::Image& p) { (void) p.getPixelAt (1, 1); } },
        { "drawn", juce::Image::ARGB, [] (const juce::Image& p) {
              juce::Image target (juce::Image::ARGB, 40, 40, true);
              juce::Graphics g (target);
              g.drawImageAt (p, 0, 0);
          } },
        { "copied", juce::Image::RGB, [] (const juce::Image& p) { (void) p.createCopy(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto png = makePng (c.format, 23, 11, 5);
        klangmor::DecodedPictureSet set (4);
        const auto picture = set.makePicture (png.getData(), png.getSize());
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (picture.getWidth(), 23);
        EXPECT_EQ (picture.getHeight(), 11);
        EXPECT_EQ (picture.getFormat(), c.format);
        EXPECT_EQ (set.getDecodeCount(), 0);

        c.firstRead (picture);
        EXPECT_EQ (set.getDecodeCount(), 1);
        EXPECT_EQ (set.getHeldCount(), 1);
        EXPECT_TRUE (samePixels (picture, decodedDirectly (png)));
        EXPECT_TRUE (samePixels (picture.createCopy(), decodedDirectly (png)));
        EXPECT_EQ (set.getDecodeCount(), 1) << "held pixels are read again without a decode";
    }
}

// Only the most recently read pictures stay decoded; a dropped one decodes again to the same
// pixels, and a reader that holds pixels keeps them through the drop.
TEST (DeferredPicture, HoldsTheMostRecentlyReadAndReadersKeepTheirPixels)
{
    klangmor::DecodedPictureSet set (2);
    std::vector<juce::MemoryBlock> pngs;
    std::vector<juce::Image> pictures;
    for (int i = 0; i < 5; ++i)
    {
        pngs.push_back (makePng (juce::Image::ARGB, 16, 9, 20 * i));
        pictures.push_back (set.makePicture (pngs.back().getData(), pngs.back().getSize()));
    }

    const juce::Image::BitmapData held (pictures[0], juce::Image::BitmapData::readOnly);
    const auto expected = decodedDirectly (pngs[0]);
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i < 5; ++i)
        {
            EXPECT_TRUE (samePixels (pictures[(size_t) i], decodedDirectly (pngs[(size_t) i])));
            EXPECT_LE (set.getHeldCount(), 2);
        }
    EXPECT_EQ (set.getDecodeCount(), 1 + 8);

    // The reader taken before the drops still reads picture 0's pixels.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ (held.getPixelColour (x, y), expected.getPixelAt (x, y));
    EXPECT_TRUE (samePixels (pictures[0], expected));
}

// What is drawn onto a picture stays: written pixels are never dropped and decoded afresh.
TEST (DeferredPicture, KeepsWhatIsDrawnOntoIt)
{
    klangmor::DecodedPictureSet set (1);
    const auto a = makePng (juce::Image::RGB, 8, 8, 1), b = makePng (juce::Image::RGB, 8, 8, 2);
    auto drawnOn = set.makePicture (a.getData(), a.getSize());
    const auto other = set.makePicture (b.getData(), b.getSize());
    {
        juce::Graphics g (drawnOn);
        g.fillAll (juce::Colours::red);
    }
    (void) other.getPixelAt (0, 0);
    EXPECT_EQ (drawnOn.getPixelAt (3, 3), juce::Colours::red);
    drawnOn.setPixelAt (2, 2, juce::Colours::blue);
    (void) other.getPixelAt (0, 0);
    EXPECT_EQ (drawnOn.getPixelAt (2, 2), juce::Colours::blue);
}

// A decode ahead runs on the set's thread and leaves the pixels held, so the first read decodes
// nothing; a picture already held, and an image of another kind, are left alone.
TEST (DeferredPicture, DecodesAheadOnItsOwnThread)
{
    klangmor::DecodedPictureSet set (4);
    const auto png = makePng (juce::Image::RGB, 21, 13, 9), other = makePng (juce::Image::ARGB, 5, 5, 1);
    const auto picture = set.makePicture (png.getData(), png.getSize());
    const auto held = set.makePicture (other.getData(), other.getSize());
    (void) held.getPixelAt (0, 0);
    ASSERT_EQ (set.getDecodeCount(), 1);

    set.decodeAhead (held);
    set.decodeAhead (juce::Image (juce::Image::RGB, 4, 4, true));
    set.decodeAhead (picture);
    for (int waited = 0; set.getDecodeCount() < 2 && waited < 5000; waited += 5)
        juce::Thread::sleep (5);
    EXPECT_EQ (set.getDecodeCount(), 2);
    EXPECT_EQ (set.getHeldCount(), 2);

    EXPECT_TRUE (samePixels (picture, decodedDirectly (png)));
    juce::Thread::sleep (50);
    EXPECT_EQ (set.getDecodeCount(), 2) << "the read found the pixels decoded ahead, and nothing else was decoded";
}

// Bytes that do not start as a PNG, or end inside its header, give no picture at all rather than
// one that fails when it is drawn.
TEST (DeferredPicture, BytesWithoutAPngHeaderGiveNoPicture)
{
    klangmor::DecodedPictureSet set (2);
    const char notPng[] = "RIFF....WAVEfmt this is not a picture at all";
    EXPECT_FALSE (set.makePicture (notPng, sizeof (notPng)).isValid());
    EXPECT_FALSE (set.makePicture (nullptr, 0).isValid());

    const auto png = makePng (juce::Image::ARGB, 12, 6, 3);
    EXPECT_FALSE (set.makePicture (png.getData(), 20).isValid());
    EXPECT_TRUE (set.makePicture (png.getData(), png.getSize()).isValid());
    EXPECT_EQ (set.getDecodeCount(), 0);
}

// Paints on two threads at once (the message thread and a GPU painting thread) share the set.
TEST (DeferredPicture, TwoThreadsReadingAtOnceSeeTheirOwnPixels)
{
    klangmor::DecodedPictureSet set (2);
    std::vector<juce::MemoryBlock> pngs;
    std::vector<juce::Image> pictures, expected;
    for (int i = 0; i < 5; ++i)
    {
        pngs.push_back (makePng (juce::Image::ARGB, 24, 24, 30 * i));
        pictures.push_back (set.makePicture (pngs.back().getData(), pngs.back().getSize()));
        expected.push_back (decodedDirectly (pngs.back()));
    }

    std::atomic<int> wrong { 0 };
    auto reader = [&] (int offset) {
        for (int n = 0; n < 200; ++n)
        {
            const auto i = (size_t) ((n + offset) % 5);
            const juce::Image::BitmapData pixels (pictures[i], juce::Image::BitmapData::readOnly);
            if (pixels.getPixelColour (7, 11) != expected[i].getPixelAt (7, 11))
                ++wrong;
        }
    };
    std::thread other (reader, 2);
    reader (0);
    other.join();
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_LE (set.getHeldCount(), 2);
}
