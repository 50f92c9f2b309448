/*
 * Checks the skin's embedded pictures and icons against the tables that describe them, against the
 * editor layout, and against a fresh run of the program that generates them. File names from the
 * tables or the test bodies go through embeddedBytes, and pictures are then decoded by
 * embeddedPicture, so a name that isn't embedded shows up as empty data or an invalid image in the
 * assertions. The tests share no state and can run in any order. The last one needs the generator
 * already built under the binary folder, because it starts it as a child process and compares its
 * output byte for byte.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/layout/DesignLayout.h"
#include "files/EmbeddedFiles.h"
#include "toolkit/skin/SkinAssets.h"

namespace
{
using klangmor::skin::SkinAsset;

juce::MemoryBlock embeddedBytes (const char* file)
{
    const auto found = findEmbeddedFile (file);
    return found.data == nullptr ? juce::MemoryBlock() : juce::MemoryBlock (found.data, (size_t) found.size);
}

juce::Image embeddedPicture (const char* file)
{
    const auto bytes = embeddedBytes (file);
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

// Joins the three picture tables so that the size test and the generator's file count work from
// the same list. Vector icons stay out because they have no pixel frames; the last test adds their
// number separately.
std::vector<SkinAsset> allPictures()
{
    std::vector<SkinAsset> rows;
    for (const auto& a : klangmor::skin::storeImages)  rows.push_back (a);
    for (const auto& a : klangmor::skin::headerImages) rows.push_back (a);
    for (const auto& a : klangmor::skin::widgetImages) rows.push_back (a);
    return rows;
}

// Frames are stacked downwards, so frame k starts at row k * frameHeight: with a height of 38,
// frames 0 and 1 compare row 0 with 38, row 1 with 39 and so on. Only width * pixelStride bytes of
// a row are compared, which keeps any padding at the end of a line out of the result. Both frames
// must lie inside the strip, as nothing here checks the range.
bool sameFrame (const juce::Image& strip, int frameHeight, int a, int b)
{
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < frameHeight; ++y)
        if (std::memcmp (data.getLinePointer (a * frameHeight + y), data.getLinePointer (b * frameHeight + y),
                         (size_t) (data.width * data.pixelStride)) != 0)
            return false;
    return true;
}

juce::File generator()
{
    // Searches subfolders too and takes the first match. If there is none, the empty File returned
    // below fails the caller's existsAsFile check.
    for (const auto& f : juce::RangedDirectoryIterator (juce::File (KLANGMOR_BINARY_DIR "/tools/skingen"), true, "klangmor_skingen"))
        if (f.getFile().existsAsFile() && f.getFile().hasFileExtension (""))
            return f.getFile();
    return {};
}
} // namespace

TEST (SkinAssets, EveryPictureIsEmbeddedAtItsSizeWithDistinctFrames)
{
    EXPECT_EQ (klangmor::skin::storeImageCount, 22);
    EXPECT_EQ (std::size (klangmor::skin::headerImages), 16u);

    for (const auto& row : allPictures())
    {
        SCOPED_TRACE (row.file);
        const auto image = embeddedPicture (row.file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
        // These two must stop the test rather than just report: the frame height below divides by
        // frames, and sameFrame relies on the strip splitting evenly.
        ASSERT_GE (row.frames, 1);
        ASSERT_EQ (row.height % row.frames, 0);

        // Every position of a filmstrip shows something different from its neighbour.
        const int frameHeight = row.height / row.frames;
        // Only neighbours are compared, so three frames give 0 with 1 and 1 with 2. A picture with
        // a single frame skips the loop.
        for (int k = 1; k < row.frames; ++k)
            EXPECT_FALSE (sameFrame (image, frameHeight, k - 1, k)) << "frames " << k - 1 << " and " << k;
    }

    // The layout draws the strips at half size as square knobs and a 50 x 19 switch.
    const auto& big = klangmor::skin::storeImages[1];
    // The rows are picked by position, so reordering storeImages breaks these checks. For the
    // switch, a strip 100 wide with frames 38 high halves to 50 x 19.
    const auto& small = klangmor::skin::storeImages[2];
    const auto& threeWay = klangmor::skin::storeImages[3];
    EXPECT_EQ (big.frames, klangmor::skin::knobFrameCount);
    EXPECT_EQ (big.width / 2, layout::knobWidth (layout::KnobStrip::large));
    EXPECT_EQ (big.height / big.frames / 2, layout::knobHeight (layout::KnobStrip::large));
    EXPECT_EQ (small.width / 2, layout::knobWidth (layout::KnobStrip::small));
    EXPECT_EQ (threeWay.width / 2, layout::knobWidth (layout::KnobStrip::threeWaySwitch));
    EXPECT_EQ (threeWay.height / threeWay.frames / 2, layout::knobHeight (layout::KnobStrip::threeWaySwitch));
}

TEST (SkinAssets, LitAndDarkPicturesDifferAndTransparentCornersStayClear)
{
    // Pairs in the table run dark/lit or lit/dark next to each other.
    const std::pair<const char*, const char*> pairs[] = {
        { "skin_switch_on.png", "skin_switch_off.png" }, { "skin_phase_lit.png", "skin_phase_dark.png" },
        { "skin_power_lit.png", "skin_power_dark.png" }, { "skin_close_lit.png", "skin_close_dark.png" },
        { "skin_back_lit.png", "skin_back_dark.png" }, { "header_bypass_on.png", "header_bypass_off.png" },
        { "routing_close_on.png", "routing_close_off.png" },
    };
    for (auto [lit, dark] : pairs)
    {
        SCOPED_TRACE (lit);
        const auto a = embeddedPicture (lit), b = embeddedPicture (dark);
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        // More than a twentieth of the pixels must change: a 40 x 40 button has 1600, so at least
        // 81. A lit picture that fails to load has no pixels and fails too, since 0 is not greater
        // than 0.
        EXPECT_GT (differing, a.getWidth() * a.getHeight() / 20);
        // Buttons are drawn over the background: their corners are see-through.
        EXPECT_EQ (a.getPixelAt (0, 0).getAlpha(), 0);
    }
    EXPECT_EQ (embeddedPicture ("skin_background.png").getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_EQ (embeddedPicture ("skin_no_picture.png").getPixelAt (0, 0), juce::Colours::white);
}

TEST (SkinAssets, VectorIconsParseToTheirViewBoxInTheirColours)
{
    for (const auto& row : klangmor::skin::vectorIcons)
    {
        SCOPED_TRACE (row.file);
        const auto bytes = embeddedBytes (row.file);
        ASSERT_GT (bytes.getSize(), 0u);
        const auto xml = juce::parseXML (bytes.toString());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + juce::String (row.width) + " " + juce::String (row.height));

        auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_GT (bounds.getWidth(), row.width * 0.5f);
        EXPECT_GT (bounds.getHeight(), row.height * 0.4f);
        // Allows one unit of overhang on each side, so a 24 x 24 icon may reach from -1 to 25.
        EXPECT_TRUE (juce::Rectangle<float> (-1.0f, -1.0f, row.width + 2.0f, row.height + 2.0f).contains (bounds));

        const bool twoColours = juce::String (row.file).startsWith ("routing-");
        if (twoColours)
        {
            // replaceColour returns true only if it found the colour, so each call proves that the
            // colour is used in the icon.
            EXPECT_TRUE (drawable->replaceColour (juce::Colour (0xffffc107), juce::Colours::red));
            EXPECT_TRUE (drawable->replaceColour (juce::Colour (0xff455a64), juce::Colours::red));
        }
        else
        {
            // The widgets recolour their icons by replacing black.
            EXPECT_TRUE (drawable->replaceColour (juce::Colours::black, juce::Colours::red));
            EXPECT_EQ (xml->getNumChildElements(), 1) << "one path";
        }
    }
}

TEST (SkinAssets, TheBackgroundsPanelsSitUnderTheLayoutsSections)
{
    // The design canvas at twice its size: each module's area is framed, so the gap between two
    // neighbouring lower panels is darker than the panels either side of it, and the title bar
    // above a module's area is lighter than the gap.
    const auto background = embeddedPicture ("skin_background.png");
    // Takes layout coordinates and doubles them to reach the picture's pixels, so layout point
    // (10, 20) reads pixel (20, 40).
    auto brightness = [&] (int x, int y) { return background.getPixelAt (x * 2, y * 2).getBrightness(); };

    for (const auto& s : layout::sections)
    {
        if (s.section == layout::Section::speaker || s.section == layout::Section::microphone)
        {
            // The model picture's stage is a recess, darker than the panel round it.
            const auto& r = s.overlay;
            EXPECT_LT (brightness (r.x + 20, r.y + 20), brightness (r.x - 4, r.y + 20));
            continue;
        }
        const auto& r = s.overlay;
        const int middle = r.y + r.height / 2;
        SCOPED_TRACE (r.x);
        // For an area starting at x 100 and 200 wide, the gap is read at 99 and the panel at 106
        // and 294, on the area's middle row.
        EXPECT_LT (brightness (r.x - 1, middle), brightness (r.x + 6, middle));
        EXPECT_LT (brightness (r.x - 1, middle), brightness (r.right() - 6, middle));
        EXPECT_GT (brightness (r.x + r.width / 2, r.y - 14), brightness (r.x - 1, middle));
    }
}

TEST (SkinAssets, TheGeneratorWritesTheSameBytesEveryTime)
{
    const auto program = generator();
    ASSERT_TRUE (program.existsAsFile());
    juce::TemporaryFile folder;
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { program.getFullPathName(), folder.getFile().getFullPathName() }));
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    ASSERT_EQ (child.getExitCode(), 0u);

    int compared = 0;
    for (const auto& f : juce::RangedDirectoryIterator (folder.getFile(), false))
    {
        SCOPED_TRACE (f.getFile().getFileName());
        juce::MemoryBlock written;
        ASSERT_TRUE (f.getFile().loadFileAsData (written));
        // Compares size and content. A file the generator writes under a name that isn't embedded
        // is compared with an empty block, so it fails unless it is empty itself.
        EXPECT_TRUE (written == embeddedBytes (f.getFile().getFileName().toRawUTF8()));
        ++compared;
    }
    // The loop sees only files that were written, so without this count a generator that left some
    // out, or wrote nothing, would pass.
    EXPECT_EQ (compared, (int) (allPictures().size() + std::size (klangmor::skin::vectorIcons)));
    folder.getFile().deleteRecursively();
}
