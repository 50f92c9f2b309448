#include "processor/NoiseSamples.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
// Free choices kept after the files found at start-up, so samples dropped later can be chosen
// without changing the parameter's range inside a running host.
constexpr int spareChoices = 20;

// A samples folder set to the root of a large drive must not stall the editor for minutes or
// build a choice list no menu can show; a real noise library is a few dozen files.
constexpr int maxListedSamples = 4096;
constexpr int maxScannedFiles = 200000;
} // namespace

NoiseSampleList buildNoiseSampleList (const juce::File& samplesFolder, bool fixChoiceCount, int choiceCount)
{
    std::vector<juce::File> found;

    if (samplesFolder.isDirectory())
    {
        int scanned = 0;
        // The wildcard match of the directory walk follows the file system's case rule, so the
        // extension is tested here instead: "Hiss.WAV" counts as well.
        for (const auto& entry : juce::RangedDirectoryIterator (samplesFolder, true, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            if (++scanned > maxScannedFiles || (int) found.size() >= maxListedSamples)
                break;

            const auto file = entry.getFile();
            // Every format a drop accepts and the player reads; a dropped FLAC that the list
            // missed would leave "Noise Type" on the wrong sample.
            if (file.hasFileExtension ("wav;flac;aif;aiff"))
                found.push_back (file);
        }
    }

    // Natural order puts b2 before b10; the full path breaks ties between folders so the order
    // never depends on how the directory walk happened to return them.
    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b) {
        const int byName = a.getFileName().compareNatural (b.getFileName(), false);
        if (byName != 0)
            return byName < 0;
        return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0;
    });

    NoiseSampleList list;
    for (const auto& file : found)
    {
        NoiseSampleEntry entry;
        entry.name = file.getFileNameWithoutExtension();
        entry.category = file.getParentDirectory() == samplesFolder ? juce::String() : file.getParentDirectory().getFileName();
        entry.path = file.getFullPathName();
        entry.number = list.choices.size() + 1;
        const auto stamp = (juce::uint64) entry.path.hashCode64()
                         ^ ((juce::uint64) file.getSize() * 0x9e3779b97f4a7c15ull)
                         ^ ((juce::uint64) file.getLastModificationTime().toMilliseconds() * 0xc2b2ae3d27d4eb4full);
        entry.stamp = stamp != 0 ? stamp : 1;

        if (! list.categories.contains (entry.category, true))
        {
            list.categories.add (entry.category);
            list.categories.sort (true);
        }

        list.choices.add (entry.name);
        list.samples.add (entry);
    }

    list.choiceCount = fixChoiceCount ? list.choices.size() + spareChoices : choiceCount;

    while (list.choices.size() < list.choiceCount)
        list.choices.add ("none");

    return list;
}

//==============================================================================
NoiseSampleLibrary::NoiseSampleLibrary()
    : owned (std::make_unique<NoiseSampleList>())
{
    published.store (owned.get(), std::memory_order_release);
}

NoiseSampleLibrary::~NoiseSampleLibrary() = default;

void NoiseSampleLibrary::swapIn (NoiseSampleList newList)
{
    auto next = std::make_unique<NoiseSampleList> (std::move (newList));
    const int newCount = next->count();

    published.store (next.get(), std::memory_order_seq_cst);
    count.store (newCount, std::memory_order_release);
    generation.fetch_add (1, std::memory_order_acq_rel);

    // A reader that picked up the old list is inside a few instructions of copying one path;
    // waiting here on the message thread is far cheaper than making the reader wait.
    while (readers.load (std::memory_order_seq_cst) != 0)
        std::this_thread::yield();

    owned = std::move (next);
}
