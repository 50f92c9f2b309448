#include "GuiTestSupport.h"
#include "ResidentMemory.h"

#include "editor/menus/ModelMenus.h"
#include "processor/KlangmorAudioProcessor.h"


using testsupport::residentKilobytes;

// This program builds its first processor here, so the shared picture cache starts empty.
TEST (ModelPictures, AnInstanceWithoutEditorDecodesNoPictureAndTheMenusDecodeThemOnce)
{
    const double start = residentKilobytes();
    auto processor = std::make_unique<KlangmorAudioProcessor>();
    const double withoutEditor = residentKilobytes();
    juce::SharedResourcePointer<IRCatalogue::ModelPictureCache> cache;
    EXPECT_EQ (cache->getDecodedCount(), 0);

    const auto speakers = ModelMenus::picturesOf (processor->speakerModels);
    const auto mics = ModelMenus::picturesOf (processor->micModels);
    const double withPictures = residentKilobytes();
    EXPECT_EQ (cache->getDecodedCount(), 91);
    for (const auto* list : { &speakers, &mics })
        for (const auto& picture : *list)
            EXPECT_EQ (picture.getWidth(), 750);

    // A second instance reuses what the first decoded.
    KlangmorAudioProcessor second;
    (void) ModelMenus::picturesOf (second.speakerModels);
    EXPECT_EQ (cache->getDecodedCount(), 91);

    std::printf ("  resident memory: an instance without editor %.0f kB, its 91 model pictures %.0f kB more\n",
                 withoutEditor - start, withPictures - withoutEditor);
}
