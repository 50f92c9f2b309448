#include "EditorTestSupport.h"
#include "ResidentMemory.h"

#include "editor/menus/ModelMenus.h"
#include "files/EmbeddedFiles.h"
#include "toolkit/skin/SharedData.h"

using testsupport::residentKilobytes;

namespace
{
// The picture as decoded straight from its embedded PNG.
juce::Image referencePicture (const juce::String& file)
{
    const auto png = findEmbeddedFile (file);
    return juce::ImageFileFormat::loadFrom (png.data, (size_t) png.size);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (a.getWidth() * pa.pixelStride)) != 0)
            return false;
    return true;
}

// Shows one model in a picture box through its parameter, as the window's refresh does, and
// paints the box as the screen would.
void show (torvo::TorvoBox& box, int modelNumber)
{
    auto* parameter = box.getParameter();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) (modelNumber - 1)));
    box.syncFromParameter();
    (void) guitest::snapshot (box);
}
} // namespace

// This program builds its first processor here, so the shared picture cache starts empty.
class ModelPictures : public editortest::OpenEditorFixture
{
protected:
    void SetUp() override
    {
        GUITEST_REQUIRE_DISPLAY();
        start = residentKilobytes();
        processor = std::make_unique<KlangmorAudioProcessor>();
        withoutEditor = residentKilobytes();
        EXPECT_EQ (cache->getDecodeCount(), 0) << "an instance without an editor decodes no picture";
        editor = std::make_unique<KlangmorProcessorEditor> (*processor);
        window = editor->getPluginWindow();
        host = std::make_unique<guitest::TestWindow> (*editor);
        guitest::pumpMessages (200);
    }

    torvo::TorvoBox& speakerBox() { return window->getBody().box (layout::Box::speakerPicture); }

    juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> cache;
    double start = 0.0, withoutEditor = 0.0;
};

TEST_F (ModelPictures, TheEditorDecodesWhatItShowsAndEveryStepShowsThatModelsPixels)
{
    // Filling the boxes hands out every picture, the editor's first frames decode the two shown.
    EXPECT_EQ (cache->getRequestedCount(), 91);
    EXPECT_EQ (cache->getDecodeCount(), 2);
    EXPECT_EQ (cache->getHeldCount(), 2);
    const double opened = residentKilobytes();

    const auto speakers = ModelMenus::picturesOf (processor->speakerModels);
    const auto mics = ModelMenus::picturesOf (processor->micModels);
    for (const auto* list : { &speakers, &mics })
        for (const auto& picture : *list)
        {
            EXPECT_EQ (picture.getWidth(), 750);
            EXPECT_EQ (picture.getHeight(), 340);
        }
    EXPECT_EQ (cache->getDecodeCount(), 2) << "handing out pictures decodes nothing";

    // Every model of the box in turn: the box shows that model's own picture, pixel for pixel,
    // and only the most recent few stay decoded.
    auto& box = speakerBox();
    for (int number = 1; number <= IRCatalogue::speakerModelCount; ++number)
    {
        show (box, number);
        ASSERT_TRUE (samePixels (box.getItemImage().getImage(), referencePicture (IRCatalogue::speakerPictureFile (number - 1))))
            << processor->speakerModels[number - 1].name;
        EXPECT_LE (cache->getHeldCount(), IRCatalogue::ModelPictureCache::maxHeldPictures);
    }
    const double afterRound = residentKilobytes();

    // A step back to a model just shown decodes nothing.
    const int decodes = cache->getDecodeCount();
    show (box, IRCatalogue::speakerModelCount - 1);
    EXPECT_EQ (cache->getDecodeCount(), decodes);

    // The extra item shows the skin's placeholder.
    show (box, IRCatalogue::speakerModelCount + 1);
    auto& skin = *processor->sharedData;
    EXPECT_TRUE (samePixels (box.getItemImage().getImage(), skin.copyOf (skin.noPicture)));

    std::printf ("  resident memory: an instance without editor %.0f kB, the editor opened %.0f kB more, "
                 "after showing every loudspeaker %.0f kB more\n",
                 withoutEditor - start, opened - withoutEditor, afterRound - opened);
}

// The pointer entering a picture box (its chevrons show then), and every step it takes, have the
// pictures beside the selection decoded ahead, so no step draws a picture it has to decode first.
TEST_F (ModelPictures, HoverAndStepsDecodeThePicturesBesideTheSelectionAhead)
{
    // A model in the middle of the list, so both its neighbours are models.
    auto& box = speakerBox();
    show (box, 30);
    const int before = cache->getDecodeCount();

    host->moveTo (editor->getLocalPoint (&box, box.getLocalBounds().getCentre()));
    ASSERT_TRUE (guitest::pumpUntil ([&] { return cache->getDecodeCount() == before + 2; }, 5000))
        << "the pictures either side of the one shown";

    box.selectNextItem();
    (void) guitest::snapshot (box);
    EXPECT_EQ (cache->getDecodeCount(), before + 2) << "drawn from the pixels decoded ahead";
    ASSERT_TRUE (guitest::pumpUntil ([&] { return cache->getDecodeCount() == before + 3; }, 5000))
        << "the picture after it (the one before it is held)";
    EXPECT_LE (cache->getHeldCount(), IRCatalogue::ModelPictureCache::maxHeldPictures);
}

// Another instance's editor shows the same pixels without decoding them again, and a skin
// re-render gives the boxes the re-rendered placeholder and the same model pictures.
TEST_F (ModelPictures, AreSharedByInstancesAndKeptThroughASkinRerender)
{
    const auto shown = speakerBox().getItemImage().getImage();
    const int decodes = cache->getDecodeCount();
    {
        KlangmorAudioProcessor second;
        KlangmorProcessorEditor secondEditor (second);
        guitest::TestWindow secondHost (secondEditor);
        guitest::pumpMessages (200);
        auto& secondBox = secondEditor.getPluginWindow()->getBody().box (layout::Box::speakerPicture);
        EXPECT_EQ (secondBox.getItemImage().getImage().getPixelData(), shown.getPixelData());
        EXPECT_EQ (cache->getDecodeCount(), decodes);
    }

    auto& skin = *processor->sharedData;
    const auto placeholderBefore = skin.copyOf (skin.noPicture);
    processor->brightness = 0.2f;
    window->refreshSkinBrightnessContrast();
    ASSERT_TRUE (guitest::pumpUntil ([&] { return ! window->getLoadingOverlay().isVisible(); }, 10000));
    guitest::pumpMessages (100);

    auto& box = speakerBox();
    EXPECT_EQ (box.getItemImage().getImage().getPixelData(), shown.getPixelData());
    EXPECT_TRUE (samePixels (box.getItemImage().getImage(), referencePicture (IRCatalogue::speakerPictureFile (0))));
    show (box, IRCatalogue::speakerModelCount + 1);
    const auto placeholder = box.getItemImage().getImage();
    EXPECT_TRUE (samePixels (placeholder, skin.copyOf (skin.noPicture)));
    EXPECT_FALSE (samePixels (placeholder, placeholderBefore)) << "the placeholder is re-rendered with the skin";

    processor->brightness = 0.0f;
    skin.setBrightnessContrast (0.0f, 0.0f, {});
}
