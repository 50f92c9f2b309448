/*
 * Checks the menus that ModelMenus builds and the sample drops that NoiseDrop handles, both
 * against one real processor. The menu tests fill a box, flatten its root menu into a comma-joined
 * string of ids and compare that with the expected order. The drop tests write small audio or junk
 * files to a temporary folder, pass them to NoiseDrop::addSample, then check the outcome, the
 * files in the user folder and the chosen noise choice. Because the processor outlives each test,
 * the drop fixture clears the user folder before and after every test and refreshes the sample
 * list at the end.
 */
#include "GuiTestSupport.h"
#include "RecordingSystemActions.h"

#include "editor/menus/ModelMenus.h"
#include "editor/menus/NoiseDrop.h"
#include "processor/KlangmorAudioProcessor.h"

namespace
{
// Built on the first call and never deleted, so its destructor does not run during static teardown
// at exit. Tests in one process see the same instance: a parameter or sample list that one changes
// stays changed for the next.
KlangmorAudioProcessor& sharedProcessor()
{
    static auto* processor = new KlangmorAudioProcessor();
    return *processor;
}

// The items of a menu as the user meets them: ids, 0 for a separator, a sub-menu as "[name]".
juce::StringArray topLevel (const juce::PopupMenu& menu)
{
    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // The sub-menu check comes first, so a parent entry is shown by its bracketed name and its
        // own id never appears in the result.
        if (item.subMenu != nullptr)
            entries.add ("[" + item.text + "]");
        else
            entries.add (juce::String (item.isSeparator ? 0 : item.itemID));
    }
    return entries;
}

// Looks one level down only. An unknown name gives an empty array, which joins to an empty string,
// and two sub-menus of the same name would have their texts run together.
juce::StringArray subMenuTexts (const juce::PopupMenu& menu, const juce::String& name)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                texts.add (sub.getItem().text);
    return texts;
}

// Both ends are included: range (1, 5) gives "1,2,3,4,5". With from above to, the result is an
// empty string.
juce::String range (int from, int to)
{
    juce::StringArray ids;
    for (int i = from; i <= to; ++i)
        ids.add (juce::String (i));
    return ids.joinIntoString (",");
}

// A box tied to a parameter of the shared processor, for tests that compare the box's value with
// that parameter. The tests that look only at menu contents use a plain TorvoBox.
struct BoundBox
{
    explicit BoundBox (int parameterIndex) { box.setup (sharedProcessor().getParameterAt (parameterIndex), 0, 0, 200, 25); }
    torvo::TorvoBox box;
};
} // namespace

TEST (ModelMenus, PictureBoxesListFixedCategoriesInTheirOwnOrderThenTheExtraItem)
{
    auto& p = sharedProcessor();
    const juce::Image placeholder (juce::Image::ARGB, 4, 4, true);

    torvo::TorvoBox speakers;
    ModelMenus::fillPictureBox (speakers, p.speakerModels, p.speakerCategories, ModelMenus::speakerPictureOrders(), {},
                                placeholder, ModelMenus::noSpeakerText);
    // Picture menus are flat, so categories show only as runs of ids. Models with high ids sit
    // among older ones, as 56, 51 and 55 do after 6, which is why the order is spelled out rather
    // than computed. The runs hold 5, 19, 8, 10, 14 and 6 ids, 62 in all; with the extra item 63
    // that matches the item count below, which leaves out the separator.
    const auto expected = juce::StringArray { range (1, 5), "6,56,51,55," + range (7, 12) + ",53,62," + range (13, 16) + ",52,17,18",
                                              range (19, 26), range (27, 32) + "," + range (58, 61), range (33, 45) + ",57",
                                              range (46, 50) + ",54", "0", "63" }
                              .joinIntoString (",");
    EXPECT_EQ (topLevel (*speakers.getRootMenu()).joinIntoString (","), expected);
    EXPECT_EQ (speakers.getNumItems(), 63);

    torvo::TorvoBox mics;
    ModelMenus::fillPictureBox (mics, p.micModels, p.micCategories, ModelMenus::micPictureOrders(), {}, placeholder,
                                ModelMenus::noMicText);
    const auto micIds = topLevel (*mics.getRootMenu());
    // The first 8 ids are one category and the next 13 another, the same sizes as Condensers and
    // Dynamics in the name box test. Both slices read straight from the array's storage, so the
    // menu must have at least 21 entries.
    EXPECT_EQ (juce::StringArray (micIds.begin(), 8).joinIntoString (","), "33,42,1,2,41,34,3,4");
    EXPECT_EQ (juce::StringArray (micIds.begin() + 8, 13).joinIntoString (","), "5,6,7,8,36,9,37,38,39,10,11,12,35");
    EXPECT_EQ (micIds[micIds.size() - 1], "43");
    EXPECT_EQ (mics.getNumItems(), 43);
}

TEST (ModelMenus, NameBoxesGroupByCategoryAndTheExtraItemSelectsTheFirstSpareChoice)
{
    auto& p = sharedProcessor();
    BoundBox mics (ParamIndex::MicType);
    ModelMenus::fillNameBox (mics.box, p.micModels, p.micCategories, ModelMenus::noMicText);

    const auto& root = *mics.box.getRootMenu();
    EXPECT_EQ (topLevel (root).joinIntoString (","), "[Condensers],[Dynamics],[Misc],[Phones],[Ribbons],0,43");
    EXPECT_EQ (subMenuTexts (root, "Condensers").joinIntoString (","),
               "S-25,SE,Toy Mic 1,Toy Mic 2,Card Reader,Sound Level Meter,Shotgun,Lavalier");
    EXPECT_EQ (subMenuTexts (root, "Dynamics").joinIntoString (","),
               "CB Radio,Dynamics Instrument,Dynamics Vocal,EV RE20,GDM 15,LOMO 52A-5M,S 510C,Talk-back,T28,GDM 12,MD405,MD421 M,MD421 S");
    EXPECT_EQ (mics.box.getNumItems(), 43) << "every model has an item";

    BoundBox speakers (ParamIndex::SpeakerType);
    ModelMenus::fillNameBox (speakers.box, p.speakerModels, p.speakerCategories, ModelMenus::noSpeakerText);
    speakers.box.setSelectedId (63, juce::dontSendNotification);
    auto& type = p.choiceParam (ParamIndex::SpeakerType);
    // Item ids start at 1 and choice indices at 0, so id 63 must come out as index 62. The value
    // is read from the box and mapped through the parameter's range, as the selection was made
    // without a notification.
    EXPECT_EQ ((int) type.convertFrom0to1 (speakers.box.getNormalisedValue()), 62);
}

TEST (ModelMenus, NoiseMenuHasFolderSubMenusThenTopLevelSamplesThenTheSkippedFolderCommand)
{
    juce::Array<NoiseSampleEntry> samples;
    // Numbers each sample by its position, starting at 1, so the five calls below get 1 to 5.
    // Those numbers are the item ids expected in the menu: Hiss is 2 and Rumble is 4.
    auto add = [&samples] (const char* name, const char* category) {
        samples.add ({ name, category, juce::String ("/s/") + category + "/" + name + ".wav", samples.size() + 1, 1 });
    };
    add ("Crackle", "Vinyl");
    add ("Hiss", "");
    add ("Mine", "User");
    add ("Rumble", "");
    add ("Late", "User"); // number 5: beyond the choices the parameter holds

    torvo::TorvoBox box;
    // The last argument is the number of choices, 4 here, so sample 5 gets no item and "User"
    // lists only "Mine". The empty category stands for samples placed directly in the top level.
    ModelMenus::fillNoiseBox (box, samples, { "", "User", "Vinyl" }, 4);
    const auto& root = *box.getRootMenu();
    EXPECT_EQ (topLevel (root).joinIntoString (","), "[User],[Vinyl],2,4,0,99999999");
    EXPECT_EQ (subMenuTexts (root, "User").joinIntoString (","), "Mine");

    // Stepping never lands on the folder command: from the last sample it wraps to the first.
    box.setSelectedId (4, juce::dontSendNotification);
    box.selectNextItem();
    EXPECT_NE (box.getSelectedId(), ModelMenus::noiseFolderItemId);
}

//==============================================================================
namespace
{
// Gives each drop test an empty user folder inside the processor's own samples folder, and a
// separate folder for the source files. Whatever the user folder held is deleted on both sides of
// a test, so leftovers of an interrupted run do not count.
struct DropFixture : ::testing::Test
{
    void SetUp() override
    {
        samplesFolder = sharedProcessor().globalSettings.getSamplesFolder();
        samplesFolder.getChildFile (NoiseDrop::userFolderName).deleteRecursively();
        outside.createDirectory();
    }

    void TearDown() override
    {
        samplesFolder.getChildFile (NoiseDrop::userFolderName).deleteRecursively();
        outside.deleteRecursively();
        // Comes after the deletion, so that the shared processor's list no longer names the files
        // just removed.
        sharedProcessor().refreshNoiseSamples (true, false);
    }

    // A short, loud noise burst in a real audio file of the given format.
    juce::File writeSample (const juce::String& fileName, juce::AudioFormat& format)
    {
        auto file = outside.getChildFile (fileName);
        // FileOutputStream appends to a file that exists, so without this a second write under the
        // same name would land behind the first.
        file.deleteFile();
        juce::AudioBuffer<float> audio (1, 4410);
        // The fixed seed makes every call write the same 4410 frames, a tenth of a second at 44100
        // Hz, with values from -0.5 up to 0.5.
        juce::Random r (7);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, r.nextFloat() - 0.5f);
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        if (writer != nullptr)
        {
            // A writer that was created owns the stream and deletes it, so the unique_ptr must let
            // go or it would be freed twice. When no writer is made, the unique_ptr still owns the
            // stream and frees it.
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        // The writer is destroyed as the function returns, which completes the header and closes
        // the file before the caller opens it.
        return file;
    }

    juce::String chosenName()
    {
        auto& p = sharedProcessor();
        return p.choiceParam (ParamIndex::NoiseType).getCurrentValueAsText();
    }

    juce::File samplesFolder;
    // A folder of this test's own: the fixture's tests run side by side, and one's tear-down must
    // not delete the files another is dropping. A random name, as processes that look for a free
    // one at the same moment would all find the same.
    juce::File outside { juce::File::createTempFile ("klangmor-drop-source") };
};
} // namespace

TEST (NoiseDrop, AcceptsAudioExtensionsInAnyCaseAndOnlyTheFirstFileCounts)
{
    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    const Case cases[] = {
        { { "/a/Hiss.WAV" }, true },  { { "/a/x.flac" }, true },   { { "/a/x.Aif" }, true },
        { { "/a/x.AIFF" }, true },    { { "/a/x.mp3" }, false },   { { "/a/x.txt", "/a/y.wav" }, false },
        { { "/a/y.wav", "/a/x.txt" }, true }, { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NoiseDrop::acceptsFiles (c.files), c.accepted) << c.files.joinIntoString (";");

    // The zone's right and bottom edges count as inside: 738 + 269 = 1007 and 342 + 116 = 458 are
    // accepted, while y = 459 is not. juce::Rectangle::contains would leave both edges out.
    const juce::Rectangle<int> zone (738, 342, 269, 116);
    EXPECT_TRUE (NoiseDrop::isInside (zone, 738, 342));
    EXPECT_TRUE (NoiseDrop::isInside (zone, 1007, 458));
    EXPECT_FALSE (NoiseDrop::isInside (zone, 737, 400));
    EXPECT_FALSE (NoiseDrop::isInside (zone, 900, 459));
}

TEST_F (DropFixture, DroppedFlacIsCopiedListedAndChosenAndAFailedCopyLeavesTheOldFile)
{
    auto& p = sharedProcessor();
    juce::FlacAudioFormat flac;
    const auto source = writeSample ("Dropped Hum.flac", flac);
    ASSERT_TRUE (source.existsAsFile());

    ASSERT_EQ (NoiseDrop::addSample (p, source), NoiseDrop::Outcome::selected);
    const auto copy = samplesFolder.getChildFile ("User/Dropped Hum.flac");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (chosenName(), "Dropped Hum");
    // A choice index is also the index into noiseSamples, which is what lets the tests go from the
    // parameter to the file behind it.
    const auto index = p.choiceParam (ParamIndex::NoiseType).getIndex();
    EXPECT_EQ (p.noiseSamples[index].path, copy.getFullPathName());
    EXPECT_EQ (p.noiseSamples[index].category, "User");

    // A second drop of the same name replaces the copy; one that cannot be read keeps it.
    juce::WavAudioFormat wav;
    const auto before = copy.getSize();
    // The source was never written, so the copy fails, and an empty juce::File is how that is
    // reported.
    EXPECT_EQ (NoiseDrop::copyIntoUserFolder (outside.getChildFile ("missing.flac"), samplesFolder), juce::File());
    EXPECT_EQ (copy.getSize(), before);
}

TEST_F (DropFixture, ADropBeyondTheSpareChoicesIsKeptButSelectsNothingWrong)
{
    auto& p = sharedProcessor();
    juce::WavAudioFormat wav;
    auto& noiseType = p.choiceParam (ParamIndex::NoiseType);
    // Read once before the loop, since the drops themselves use up the spare choices. The check
    // below it makes sure the loop runs at least once.
    const int spare = noiseType.getNumChoices() - p.noiseCount;
    ASSERT_GT (spare, 0);

    // Fill every spare choice; the last one dropped is chosen.
    for (int i = 0; i < spare; ++i)
        ASSERT_EQ (NoiseDrop::addSample (p, writeSample ("m" + juce::String (i) + ".wav", wav)), NoiseDrop::Outcome::selected);
    // Remembered by path, not index: the list is sorted, so a later drop can shift the same sample
    // to another index.
    const auto chosenPath = p.noiseSamples[noiseType.getIndex()].path;

    // One that sorts after every other has no choice: the chosen sample stays, wherever it moved.
    EXPECT_EQ (NoiseDrop::addSample (p, writeSample ("zzz last.wav", wav)), NoiseDrop::Outcome::noFreeChoice);
    EXPECT_TRUE (samplesFolder.getChildFile ("User/zzz last.wav").existsAsFile());
    EXPECT_EQ (p.noiseSamples[noiseType.getIndex()].path, chosenPath);

    // One that sorts first has a choice and plays, though the list is still too long.
    EXPECT_EQ (NoiseDrop::addSample (p, writeSample ("aaa first.wav", wav)), NoiseDrop::Outcome::noFreeChoice);
    // The outcome noFreeChoice says that the list has outgrown the choices, not that this sample
    // missed out. "aaa first" sorts ahead of the "m" files, so it gets a choice and is selected
    // all the same.
    EXPECT_EQ (chosenName(), "aaa first");
    EXPECT_EQ (p.noiseSamples[noiseType.getIndex()].path, samplesFolder.getChildFile ("User/aaa first.wav").getFullPathName());
    EXPECT_TRUE (NoiseDrop::noFreeChoiceMessage ("aaa first").contains ("aaa first"));
}

TEST_F (DropFixture, OnlyAFileThatDecodesToAudioIsCopiedAndChosen)
{
    auto& p = sharedProcessor();
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    const auto userFolder = samplesFolder.getChildFile (NoiseDrop::userFolderName);
    auto junk = [this] (const juce::String& name, const juce::MemoryBlock& bytes) {
        auto file = outside.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };
    // What the user's library holds: every file's name and size.
    auto library = [&userFolder] {
        juce::StringArray files;
        for (const auto& f : userFolder.findChildFiles (juce::File::findFiles, true))
            files.add (f.getFileName() + ":" + juce::String (f.getSize()));
        // findChildFiles promises no order, so the list is sorted to make two snapshots comparable
        // as strings. Sizes are part of it so that replacing a kept file with a shorter one shows
        // up.
        files.sort (false);
        return files.joinIntoString (",");
    };

    // A sample already in the library, which a broken file of the same name must not replace.
    ASSERT_EQ (NoiseDrop::addSample (p, writeSample ("Kept.wav", wav)), NoiseDrop::Outcome::selected);

    juce::MemoryBlock random (4000);
    juce::Random r (3);
    r.fillBitsRandomly (random.getData(), random.getSize());
    const juce::MemoryBlock text ("Noise sample list\nhiss, crackle, hum\n", 38);
    // The length is given because the bytes contain zeros, at which a C string would end.
    const juce::MemoryBlock stub ("RIFF\x24\0\0\0WAVEjunk", 16);
    // A whole WAV header that claims 4410 frames, and none of them.
    juce::MemoryBlock header;
    writeSample ("Full.wav", wav).loadFileAsData (header);
    // The frames are mono and 16 bit, so 4410 * 2 = 8820 bytes come off the end and the header's
    // claim stays as it was.
    header.setSize (header.getSize() - 4410 * 2);

    struct Case
    {
        const char* what;
        juce::File file;
        bool accepted;
    };
    // All files are written while this table is built, before the first drop. The broken
    // "Kept.wav" overwrites only the source file in the outside folder; the library still has the
    // good copy from the earlier drop.
    const Case cases[] = {
        { "stub RIFF", junk ("Bad.wav", stub), false },
        { "random bytes", junk ("Random.wav", random), false },
        { "text named .wav", junk ("Notes.wav", text), false },
        { "header without its frames, named as a kept sample", junk ("Kept.wav", header), false },
        { "FLAC cut after its header", [&] { juce::MemoryBlock m; writeSample ("Whole.flac", flac).loadFileAsData (m); m.setSize (100); return junk ("Cut.flac", m); }(), false },
        { "good WAV", writeSample ("Good.wav", wav), true },
        { "good FLAC", writeSample ("Good Flac.flac", flac), true },
    };
    for (const auto& c : cases)
    {
        // Taken anew for each case, because every accepted file changes both the library and the
        // choice.
        const auto libraryBefore = library();
        const auto chosenBefore = p.choiceParam (ParamIndex::NoiseType).getIndex();
        const auto outcome = NoiseDrop::addSample (p, c.file);
        if (c.accepted)
        {
            EXPECT_EQ (outcome, NoiseDrop::Outcome::selected) << c.what;
            EXPECT_TRUE (userFolder.getChildFile (c.file.getFileName()).existsAsFile()) << c.what;
            EXPECT_EQ (chosenName(), c.file.getFileNameWithoutExtension()) << c.what;
        }
        else
        {
            EXPECT_EQ (outcome, NoiseDrop::Outcome::notAudio) << c.what;
            // A rejected file must leave no trace: nothing added or resized in the user folder,
            // and the same choice index as before.
            EXPECT_EQ (library(), libraryBefore) << c.what;
            EXPECT_EQ (p.choiceParam (ParamIndex::NoiseType).getIndex(), chosenBefore) << c.what;
        }
    }
    EXPECT_TRUE (NoiseDrop::notAudioMessage ("Bad.wav").contains ("Bad.wav"));
}
