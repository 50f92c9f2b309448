/*
 * Checks how a folder on disk becomes a list of samples and choices, and how such lists are
 * exchanged under a running reader. The scan tests fill temporary folders with text files that
 * carry audio extensions, so their results rest on names and folders, not on content. The library
 * test builds two lists of different length the same way and swaps them in from the test thread
 * while a second thread visits entries.
 */
#include <gtest/gtest.h>

#include "processor/NoiseSamples.h"

#include <atomic>
#include <thread>

namespace
{
// Owns a folder on disk for the length of a scope. createTempFile only picks an unused name, so
// the constructor has to create the directory. Don't copy it: the copy's destructor would delete
// the folder under the original.
struct TempFolder
{
    TempFolder() : folder (juce::File::createTempFile ("klangmor-noise")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File touch (const juce::String& relativePath) const
    {
        auto f = folder.getChildFile (relativePath);
        // Made first, so that a nested path such as "User/deep/d.Wav" finds its folders.
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("not decoded by the scan");
        return f;
    }

    juce::File folder;
};

juce::StringArray namesOf (const NoiseSampleList& list)
{
    juce::StringArray names;
    for (const auto& e : list.samples)
        names.add (e.name);
    return names;
}
} // namespace

TEST (NoiseSampleList, AudioFilesSortNaturallyByNameWithTheirFoldersAsCategories)
{
    TempFolder t;
    t.touch ("b10.wav");
    t.touch ("b2.wav");
    t.touch ("Sub/a.wav");
    t.touch ("User/c.WAV");
    t.touch ("User/deep/d.Wav");
    t.touch ("notes.txt");
    t.touch ("loop.aiff");
    t.touch ("hum.FLAC");
    t.touch ("tone.aif");
    t.touch ("wav");

    const auto list = buildNoiseSampleList (t.folder, true, 0);

    // Eight of the ten files remain: "notes.txt" and the extensionless "wav" drop out, while the
    // case of an extension doesn't matter. Digits compare as numbers, so b2 comes before b10, and
    // the folder plays no part in the order: "a" from Sub leads.
    EXPECT_EQ (namesOf (list).joinIntoString (","), "a,b2,b10,c,d,hum,loop,tone");
    // The empty text before the first comma is the category of files directly in the scanned
    // folder. A nested file takes its innermost folder, "deep" and not "User", and the sort
    // ignores case, or "deep" would come last.
    EXPECT_EQ (list.categories.joinIntoString (","), ",deep,Sub,User");

    ASSERT_EQ (list.count(), 8);
    EXPECT_EQ (list.samples[0].category, "Sub");
    EXPECT_EQ (list.samples[1].category, "");
    EXPECT_EQ (list.samples[4].category, "deep");
    EXPECT_EQ (list.samples[2].path, t.folder.getChildFile ("b10.wav").getFullPathName());
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ (list.samples[i].number, i + 1);

    // 8 files + 20 spare places = 28: the names take indexes 0 to 7, "none" takes 8 to 27.
    EXPECT_EQ (list.choiceCount, 28);
    ASSERT_EQ (list.choices.size(), 28);
    EXPECT_EQ (list.choices[7], "tone");
    EXPECT_EQ (list.choices[8], "none");
    EXPECT_EQ (list.choices[27], "none");
}

TEST (NoiseSampleList, ChoiceCountIsFixedOnceAndOnlyPaddedLater)
{
    TempFolder t;
    const auto missing = t.folder.getChildFile ("missing");

    // givenCount counts only when fix is false: the second row passes 99 and still gets 3 + 20 =
    // 23. expectedChoices is the larger of files and expectedCount, so 25 means three names and 22
    // times "none".
    struct Case { int files; bool fix; int givenCount; int expectedCount; int expectedChoices; };
    const Case cases[] = {
        { 0, true, 0, 20, 20 },  // an empty folder still offers 20 "none"
        { 3, true, 99, 23, 23 },
        { 3, false, 25, 25, 25 }, // a rescan keeps the parameter's range
        { 3, false, 2, 2, 3 },    // more files than choices: the names are kept, nothing is cut
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files);
        TempFolder f;
        for (int i = 0; i < c.files; ++i)
            f.touch ("n" + juce::String (i) + ".wav");
        const auto list = buildNoiseSampleList (f.folder, c.fix, c.givenCount);
        EXPECT_EQ (list.count(), c.files);
        EXPECT_EQ (list.choiceCount, c.expectedCount);
        EXPECT_EQ (list.choices.size(), c.expectedChoices);
    }

    // A folder that doesn't exist gives the same result as an empty one.
    const auto none = buildNoiseSampleList (missing, true, 0);
    EXPECT_EQ (none.count(), 0);
    EXPECT_EQ (none.choices.size(), 20);
}

TEST (NoiseSampleLibrary, RescansSwapInWhileAnotherThreadReadsEntries)
{
    TempFolder small, large;
    small.touch ("a.wav");
    for (int i = 0; i < 8; ++i)
        large.touch ("x" + juce::String (i) + ".wav");
    const auto smallList = buildNoiseSampleList (small.folder, true, 0);
    const auto largeList = buildNoiseSampleList (large.folder, true, 0);

    NoiseSampleLibrary library;
    EXPECT_FALSE (library.visitEntry (0, [] (const NoiseSampleEntry&) {}));

    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 }, reads { 0 };
    // An entry's number is its index + 1 in both lists, so a visit may meet either list but not a
    // mixture. Indexes -1, 8 and 9 lie outside both, and 1 to 7 exist only in the large one, so
    // the visits also run past the end of the small list.
    std::thread reader ([&] {
        while (! stop.load())
            for (int index = -1; index < 10; ++index)
                if (library.visitEntry (index, [&] (const NoiseSampleEntry& e) {
                        if (! e.path.endsWith (".wav") || e.number != index + 1)
                            ++badReads;
                    }))
                    ++reads;
    });

    // No other thread swaps, so the generation must end exactly 500 higher, one for each swap.
    const auto first = library.getGeneration();
    for (int i = 0; i < 500; ++i)
    {
        library.swapIn (i % 2 == 0 ? largeList : smallList);
        if (i % 50 == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // Must come before the join, or the reader would loop forever. The last swap, i = 499, is odd
    // and leaves the small list in place, hence the count of 1 and the name "a" below.
    stop = true;
    reader.join();

    EXPECT_EQ (badReads.load(), 0);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (library.getGeneration(), first + 500);
    EXPECT_EQ (library.getCount(), 1);
    EXPECT_EQ (library.current().samples[0].name, "a");
}
